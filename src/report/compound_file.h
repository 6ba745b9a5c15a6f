#pragma once
// An OLE2 compound document holding one stream, written with libgsf straight into an open file.
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Writes the document with the one stream to the file descriptor, which stays open; false when
// libgsf or a write fails.
bool WriteCompoundFile(int fd, const std::string& streamName, const std::vector<uint8_t>& stream);

} // namespace velmora
