#pragma once
// JSON documents of velmora-cli: built as ordered objects (keys stay in the order they were
// set) and printed compactly.
#include <nlohmann/json.hpp>

#include <string>

namespace velmora::cli {

using Json = nlohmann::ordered_json;

// The compact text of `doc`. Numbers stored as floating point are single-precision values
// widened exactly, so they are printed with nine significant digits ("%.9g"): the shortest
// form that always reads back to the same single-precision value, without the digits of the
// double expansion. A value that is not finite is printed as null; a text that is not valid
// UTF-8 has its bad bytes replaced by U+FFFD.
std::string JsonText(const Json& doc);

} // namespace velmora::cli
