#pragma once
// A password read from a file that holds it alone, as the monitor's outputs take their secrets
// (from a file or the environment, never from the command line).
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::monitor {

// Reads the password of `service` ("MQTT", "InfluxDB") from the file at `path`; a trailing line
// break is not part of it. False with a message naming the file and the reason (missing,
// unreadable, not a regular file, empty, longer than `maxLength`); the message never holds any
// of the file's content.
bool ReadPasswordFile(const std::string& path, std::string_view service, size_t maxLength,
                      std::string& password, std::string& error);

} // namespace velmora::monitor
