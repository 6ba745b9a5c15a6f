// The Meter view driven by the link and the simulated instrument: the automatic poll fills
// the face, an unplugged instrument dims it, a re-plug brings it back, a reading beyond the
// temperature high limit turns red, and the Disconnect command dims it and disables the
// buttons.
#include "views/meter/meter_readout.h"
#include "views/meter/tarso_view.h"

#include "link/instrument_link.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"
#include "model/param_block.h"
#include "support/recording_ports.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace velmora {
namespace {

// Forwards the link's Meter-view calls to the view, which needs the link to exist first.
class MeterForward final : public MeterViewPort {
public:
    MeterViewPort* target = nullptr;
    bool MeterViewExists() override { return target && target->MeterViewExists(); }
    void ShowParams(ParamList which, const ParamText& texts, int kind) override {
        if (target)
            target->ShowParams(which, texts, kind);
    }
    void UpdataControl() override {
        if (target)
            target->UpdataControl();
    }
    void RefreshDisp() override {
        if (target)
            target->RefreshDisp();
    }
    void InvalidateWithErase() override {
        if (target)
            target->InvalidateWithErase();
    }
};

class MeterLinkTest : public ::testing::Test {
protected:
    MeterLinkTest() {
        frame.EnAutoReadParam = true;
        slot = api.Attach();
        api.TakeEvents();
        view = std::make_unique<CTarsoView>(state, frame, link.link);
        forward.target = view.get();
        view->resize(900, 560);
        view->show();
    }

    void Poll() {
        clock.Advance(1000);
        link.OnFrameTimer(kPollTimerId);
    }

    void Save(const char* name) {
        QApplication::processEvents();
        QDir().mkpath(VELMORA_TEST_OUTPUT_DIR "/meter");
        EXPECT_TRUE(view->grab().save(QString(VELMORA_TEST_OUTPUT_DIR "/meter/") + name));
    }

    ColourRef Colour(int item) { return MeterItemColour(view->readout()->grid(), item); }
    std::string Text(int item) { return MeterItemText(view->readout()->grid(), item); }

    ManualLinkClock clock{1'000'000};
    sim::SimulatedDeviceApi api{clock};
    InstrumentState state;
    FrameState frame;
    test::RecordingPorts ui;
    MeterForward forward;
    InstrumentLink link{api, clock, state, frame, LinkPorts{ui, ui, forward, ui, ui, ui}};
    int slot = 0;
    std::unique_ptr<CTarsoView> view;
};

TEST_F(MeterLinkTest, PollUnplugReplugHighLimitAndDisconnect) {
    ASSERT_TRUE(link.OnConnect());
    // The connect read the current settings into the upper list.
    EXPECT_EQ(view->paramList(ParamList::Settings)->rowCount(), 15);
    EXPECT_TRUE(view->button(meter_control::kSetParam)->isEnabled());

    Poll();
    ASSERT_TRUE(state.statusValid);
    const std::string co2 = Text(kItemCo2);
    EXPECT_FALSE(co2.empty());
    EXPECT_EQ(Colour(kItemCo2), kMeterLive);
    Save("meter_link_live.png");

    // Unplugged: the link stays connected, the poll fails, the digits stay and dim.
    api.Unplug(slot);
    for (const DeviceEvent& event : api.TakeEvents())
        link.OnDeviceChange(event);
    Poll();
    EXPECT_TRUE(link.link.connected);
    EXPECT_FALSE(state.statusValid);
    EXPECT_EQ(Text(kItemCo2), co2);
    EXPECT_EQ(Colour(kItemCo2), kMeterNotConnected);
    Save("meter_link_unplugged.png");

    // Plugged back and a limit below the reading: live again, temperature in red.
    api.instrument(slot).currentParams.setU16(param_offset::tempHighLimit, (20 + 40) * 10);
    api.Plug(slot);
    for (const DeviceEvent& event : api.TakeEvents())
        link.OnDeviceChange(event);
    Poll();
    ASSERT_TRUE(state.statusValid);
    EXPECT_EQ(Colour(kItemCo2), kMeterLive);
    EXPECT_EQ(Colour(kItemTemperature), RgbColour(255, 0, 0));
    EXPECT_EQ(Colour(kItemHumidity), kMeterLive);
    Save("meter_link_high_limit.png");

    // Disconnected: dimmed, except that an alarm keeps its colour.
    link.OnDisconnect();
    EXPECT_EQ(Colour(kItemCo2), kMeterNotConnected);
    EXPECT_EQ(Colour(kItemTemperature), RgbColour(255, 0, 0));
    EXPECT_FALSE(view->button(meter_control::kSetParam)->isEnabled());
    EXPECT_TRUE(view->autoRefreshBox()->isEnabled());
}

} // namespace
} // namespace velmora
