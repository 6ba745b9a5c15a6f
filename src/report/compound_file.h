#pragma once
// An OLE2 compound document holding one stream, written straight into an open file: with
// libgsf on Linux, from our own builder (compound_document.h) on Windows.
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Writes the document with the one stream to the file descriptor, which stays open; false when
// the document cannot be made (libgsf missing, a stream too large) or a write fails.
bool WriteCompoundFile(int fd, const std::string& streamName, const std::vector<uint8_t>& stream);

} // namespace velmora
