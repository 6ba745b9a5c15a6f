#include "monitor/metrics_series.h"

#include <algorithm>
#include <string>

namespace velmora::monitor {

namespace {

std::optional<int64_t> ReadingTime(const InstrumentSnapshot& s) {
    return s.last ? std::optional<int64_t>(s.last->time) : std::nullopt;
}

} // namespace

std::vector<InstrumentSeries> SeriesOf(std::span<const InstrumentSnapshot> instruments) {
    std::vector<std::string> serials;
    for (const InstrumentSnapshot& s : instruments)
        if (std::find(serials.begin(), serials.end(), s.id.serial) == serials.end())
            serials.push_back(s.id.serial);

    std::vector<InstrumentSeries> out;
    for (const std::string& serial : serials) {
        std::vector<const InstrumentSnapshot*> group;
        size_t attached = 0;
        for (const InstrumentSnapshot& s : instruments) {
            if (s.id.serial != serial)
                continue;
            group.push_back(&s);
            attached += s.attached ? 1 : 0;
        }
        if (attached >= 2) {
            for (const InstrumentSnapshot* s : group)
                if (s->attached)
                    out.push_back({s, s->pollErrors, ReadingTime(*s), true});
            continue;
        }
        InstrumentSeries series;
        for (const InstrumentSnapshot* s : group) {
            series.pollErrors += s->pollErrors;
            const std::optional<int64_t> t = ReadingTime(*s);
            if (t && (!series.lastReadingTime || *t > *series.lastReadingTime))
                series.lastReadingTime = t;
        }
        // The attached entry; else the one whose reading is newest; else the latest seen.
        const auto byAttached = std::find_if(
            group.begin(), group.end(), [](const InstrumentSnapshot* s) { return s->attached; });
        if (byAttached != group.end()) {
            series.shown = *byAttached;
        } else {
            series.shown = group.back();
            for (const InstrumentSnapshot* s : group)
                if (ReadingTime(*s) && ReadingTime(*s) == series.lastReadingTime)
                    series.shown = s;
        }
        out.push_back(series);
    }
    return out;
}

} // namespace velmora::monitor
