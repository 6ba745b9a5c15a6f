#pragma once
// An OLE2 compound document holding one stream, built in memory with libgsf.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The document's bytes; empty when libgsf fails.
std::optional<std::vector<uint8_t>> BuildCompoundFile(const std::string& streamName,
                                                      const std::vector<uint8_t>& stream);

} // namespace velmora
