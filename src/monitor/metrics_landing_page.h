#pragma once
// The page the metrics endpoint answers at "/": a small HTML page for a person who opens the
// monitor's address in a browser, with a link to /metrics and one table row per instrument
// series (serial number, test name, up, the time of its last reading in the PC's local time).
#include "monitor/instrument_snapshot.h"

#include <span>
#include <string>
#include <string_view>

namespace velmora::monitor {

constexpr const char* kLandingPageContentType = "text/html; charset=utf-8";

std::string LandingPage(std::span<const InstrumentSnapshot> instruments);

// A text as HTML element content or attribute value: &, <, >, " and ' as references, control
// characters left out, bytes that are not UTF-8 as U+FFFD.
std::string EscapeHtml(std::string_view text);

} // namespace velmora::monitor
