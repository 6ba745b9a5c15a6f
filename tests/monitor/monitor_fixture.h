#pragma once
// Simulated instruments on a manual clock, with the poller over them.
#include "monitor/instrument_poller.h"

#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::monitor::test {

class MonitorFixture : public ::testing::Test {
protected:
    MonitorFixture() { clock.KeepSleeps(false); }

    // Attaches instruments 1 to n as `--simulate=n` does.
    void AttachNumbered(int n) {
        for (int i = 1; i <= n; ++i) {
            sim::InstrumentConfig config = sim::NumberedInstrumentConfig(i);
            config.keepReports = false;
            api.Attach(config);
        }
    }
    // One poll after the simulator's plug events have reached the poller, a second later.
    void Poll() {
        poller.NoteDeviceEvents(api.TakeEvents());
        poller.PollAll();
        clock.Advance(1000);
    }
    std::vector<MonitorEventKind> EventKinds() {
        std::vector<MonitorEventKind> kinds;
        for (const MonitorEvent& e : poller.TakeEvents())
            kinds.push_back(e.kind);
        return kinds;
    }

    ManualLinkClock clock{1'000'000};
    sim::SimulatedDeviceApi api{clock};
    InstrumentPoller poller{api, clock};
};

} // namespace velmora::monitor::test
