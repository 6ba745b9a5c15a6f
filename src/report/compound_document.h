#pragma once
// The bytes of an OLE2 compound document (version 3, 512-byte sectors) that holds one stream,
// as the Excel 97-2003 workbook needs it. Every byte is set from the stream and the layout
// alone, so the same stream always gives the same document and nothing else ever gets in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The longest stream name the document's directory holds, in characters.
constexpr size_t kCompoundStreamNameMax = 31;

// The document with the one stream, named streamName (printable ASCII, at most
// kCompoundStreamNameMax characters). Nothing when the name does not fit or the stream is
// larger than the format's 32-bit sizes allow.
std::optional<std::vector<uint8_t>> BuildCompoundDocument(const std::string& streamName,
                                                          const std::vector<uint8_t>& stream);

} // namespace velmora
