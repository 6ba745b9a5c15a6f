#include "monitor/metrics_landing_page.h"

#include "monitor/metrics_series.h"

#include "model/program_version.h"
#include "model/reading_log.h"
#include "model/text_util.h"

namespace velmora::monitor {

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const uint32_t c : DecodeUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            if (c >= 0x20 && c != 0x7F)
                AppendUtf8(out, c);
        }
    }
    return out;
}

std::string LandingPage(std::span<const InstrumentSnapshot> instruments) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<title>Velmora monitor</title>\n</head>\n<body>\n<h1>Velmora monitor</h1>\n"
                      "<p>Version ";
    out += EscapeHtml(kProgramVersion);
    out += ". The readings for Prometheus are at <a href=\"/metrics\">/metrics</a>.</p>\n";
    const std::vector<InstrumentSeries> series = SeriesOf(instruments);
    if (series.empty()) {
        out += "<p>No instrument found yet.</p>\n</body>\n</html>\n";
        return out;
    }
    out += "<table>\n<tr><th>Serial number</th><th>Name</th><th>Up</th><th>Last reading</th>"
           "</tr>\n";
    for (const InstrumentSeries& x : series) {
        const InstrumentSnapshot& s = *x.shown;
        out += "<tr><td>";
        out += EscapeHtml(s.id.serial);
        if (x.withPort)
            out += " (port " + EscapeHtml(s.id.port) + ")";
        out += "</td><td>";
        out += EscapeHtml(s.id.name);
        out += "</td><td>";
        out += s.up ? "yes" : "no";
        out += "</td><td>";
        out += x.lastReadingTime ? EscapeHtml(FormatIsoLocalTime(*x.lastReadingTime)) : "none";
        out += "</td></tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    return out;
}

} // namespace velmora::monitor
