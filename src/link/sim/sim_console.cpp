#include "sim_console.h"

#include "model/param_block.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace velmora::sim {

namespace {

// Temperatures are kept as tenths of a degree above -40 degrees Celsius.
constexpr double kTemperatureOffset = 40.0;
constexpr double kTemperatureMin = -40.0;
constexpr double kTemperatureMax = 125.0;
constexpr int kMaxStatusCode = 255;

std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseDouble(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

} // namespace

bool ApplyConsoleCommand(SimulatedDeviceApi& api, std::string_view line, std::string& error) {
    const std::vector<std::string> words = Words(line);
    if (words.empty())
        return true;
    const std::string& command = words[0];
    const bool plugging = command == "unplug" || command == "plug" || command == "replug";
    const size_t expected = plugging ? 2 : 3;
    if (!plugging && command != "temp-high-limit" && command != "temp-low-limit" &&
        command != "status-code") {
        error = "unknown command: " + command;
        return false;
    }
    if (words.size() != expected) {
        error = command + " takes " + std::to_string(expected - 1) + " values";
        return false;
    }
    int number = 0;
    if (!ParseInt(words[1], number) || number < 1 || number > api.slotCount()) {
        error = "no instrument " + words[1];
        return false;
    }
    const int slot = number - 1;
    if (command == "unplug") {
        api.Unplug(slot);
        return true;
    }
    if (command == "plug") {
        api.Plug(slot);
        return true;
    }
    if (command == "replug") {
        api.Replug(slot);
        return true;
    }
    if (command == "status-code") {
        int code = 0;
        if (!ParseInt(words[2], code) || code < 0 || code > kMaxStatusCode) {
            error = "a status code is 0 to 255";
            return false;
        }
        api.instrument(slot).statusCode = static_cast<uint8_t>(code);
        return true;
    }
    double celsius = 0;
    if (!ParseDouble(words[2], celsius) || celsius < kTemperatureMin || celsius > kTemperatureMax) {
        error = "a temperature limit is -40 to 125 degrees Celsius";
        return false;
    }
    const auto raw = static_cast<uint16_t>(std::lround((celsius + kTemperatureOffset) * 10.0));
    api.instrument(slot).currentParams.setU16(
        command == "temp-high-limit" ? param_offset::tempHighLimit : param_offset::tempLowLimit,
        raw);
    return true;
}

} // namespace velmora::sim
