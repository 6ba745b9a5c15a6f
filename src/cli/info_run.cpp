#include "info_run.h"

#include "json_text.h"
#include "recording_json.h"

#include "model/device_kind.h"
#include "model/operator_messages.h"
#include "model/param_text.h"
#include "model/record_file.h"
#include "model/text_clean.h"
#include "model/text_util.h"
#include "model/value_format.h"
#include "model/wall_clock.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string_view>

namespace velmora::cli {

namespace {

struct ChannelColumn {
    size_t slot;
    const char* title;
};

constexpr ChannelColumn kColumns[] = {
    {kSlotTemperature, "Temp(C)"}, {kSlotHumidity, "RH(%)"}, {kSlotPressure, "Pressure"},
    {kSlotDiffPressure, "DiffP"},  {kSlotNoise, "Noise"},    {kSlotFlow, "Flow"},
    {kSlotCo2, "CO2(ppm)"},
};

// A text from the file as it may go to a terminal: valid UTF-8, and every control character
// (C0, DEL and C1, which a terminal would obey: a colour, a cleared screen, a title) written
// as an escape, "\x1B" or "\u0085".
std::string TerminalText(std::string_view text) {
    const std::string clean = CleanText(text, ControlText::Keep);
    std::string out;
    out.reserve(clean.size());
    for (size_t i = 0; i < clean.size(); ++i) {
        const auto c = static_cast<unsigned char>(clean[i]);
        if (c < 0x20 || c == 0x7F) {
            out += FormatText("\\x%02X", c);
        } else if (c == 0xC2 && i + 1 < clean.size() &&
                   static_cast<unsigned char>(clean[i + 1]) < 0xA0) {
            out += FormatText("\\u%04X", static_cast<unsigned char>(clean[i + 1]));
            ++i;
        } else {
            out += clean[i];
        }
    }
    return out;
}

void PadRight(std::string& text, size_t width) {
    const size_t n = CharCount(text);
    if (n < width)
        text.append(width - n, ' ');
}

std::string HumanText(const RecordSet& set, uint32_t captureTime, const std::string& path,
                      size_t rowsToShow) {
    const ParamBlock params = set.params();
    std::string out;
    out += FormatText("File:          %s\n", TerminalText(path).c_str());
    out +=
        FormatText("Kind:          %d (%s)\n", set.kind, std::string(ModelName(set.kind)).c_str());
    out += FormatText("Capture time:  %s\n", FormatLocalTime(captureTime).c_str());
    // The set may hold only the rows shown; its header holds the whole count.
    const size_t total = params.testRecords();
    out += FormatText("Samples:       %zu\n\n", total);

    ParamText texts;
    FormatParams(&params, set.kind, texts);
    out += "Parameters\n";
    for (int row : ParamRowsForKind(set.kind)) {
        std::string label(ParamLabel(static_cast<size_t>(row)));
        PadRight(label, 20);
        out += "  " + label + TerminalText(texts[static_cast<size_t>(row)]) + "\n";
    }

    const uint8_t mask = ChannelMask(set.kind);
    const size_t shown =
        std::min(rowsToShow == 0 ? total : std::min(rowsToShow, total), set.rowCount());
    if (shown == 0)
        return out;
    out += FormatText("\nSamples (%zu of %zu)\n", shown, total);
    out += "  No.     Time               ";
    for (const auto& c : kColumns) {
        if ((mask >> c.slot) & 1u)
            out += FormatText("%10s", c.title);
    }
    out += "\n";
    LocalZone zone; // read once for all the rows
    for (size_t i = 0; i < shown; ++i) {
        out += FormatText("  %-7zu %s", i + 1,
                          FormatLocalTime(RowCalendarTime(params, i, set.kind, zone)).c_str());
        for (const auto& c : kColumns) {
            if ((mask >> c.slot) & 1u)
                out += FormatText("%10.1f", static_cast<double>(set.rows[i].slot[c.slot]));
        }
        out += "\n";
    }
    return out;
}

} // namespace

int RunInfo(const std::string& path, size_t rows, bool json) {
    auto raw = MakeRecordBuffer();
    std::string reason;
    const int kind = ReadRecordFile(*raw, path, &reason);
    if (kind == 0) {
        std::cerr << FormatMessageText("File:%s\nCan not be opened!", path.c_str())
                  << "\nvelmora-cli info: " << reason << "\n";
        return 1;
    }
    RecordSet set;
    // The text shows the first rows only: a script over many files reads no more than that.
    if (json)
        DecodeRecording(*raw, set, kind);
    else
        DecodeRecordingHead(*raw, set, kind, rows == 0 ? kMaxRecordRows : rows);
    if (json)
        std::cout << JsonText(RecordingJson(set, raw->captureTime())) << "\n";
    else
        std::cout << HumanText(set, raw->captureTime(), path, rows);
    return std::cout.good() ? 0 : 1;
}

} // namespace velmora::cli
