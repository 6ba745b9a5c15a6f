#pragma once
// A link wired to the simulator, a manual clock and recording ports.
#include "support/recording_ports.h"

#include "link/instrument_link.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"

#include <gtest/gtest.h>

namespace velmora::test {

class LinkFixture : public ::testing::Test {
protected:
    ManualLinkClock clock{1'000'000};
    sim::SimulatedDeviceApi api{clock};
    InstrumentState state;
    FrameState frame;
    RecordingPorts ui;
    InstrumentLink link{api, clock, state, frame, ui.ports()};

    // Attaches one instrument and connects to it; the connect's messages and sleeps are
    // forgotten so that a test sees only its own.
    sim::SimulatedInstrument& ConnectOne(sim::InstrumentConfig config = {}) {
        const int slot = api.Attach(std::move(config));
        api.TakeEvents();
        EXPECT_TRUE(link.OnConnect());
        Forget();
        return api.instrument(slot);
    }
    void Forget() {
        ui.messages.clear();
        ui.listUpdates.clear();
        clock.ClearSleeps();
        for (int i = 0; i < api.slotCount(); ++i)
            api.instrument(i).outputReports.clear();
    }
};

} // namespace velmora::test
