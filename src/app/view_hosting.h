#pragma once
// How the main frame gets its two views. The program's views come from their own libraries
// when those are part of the build; a view that is not part of the build stays out (its tab
// never appears). Tests hand the frame views of their own.
#include "app_settings.h"

#include "link/frame_state.h"
#include "link/hid_link.h"
#include "link/link_clock.h"
#include "link/operator_ports.h"
#include "model/instrument_state.h"

#include <functional>
#include <memory>

class QWidget;

namespace velmora::app {

// What a view works on.
struct ViewContext {
    InstrumentState& state;
    FrameState& frame;
    const HidLink& link;
    LinkClock& clock;
};

// How a view talks back to the frame.
struct ViewHooks {
    std::function<void(int)> command;         // a button's command number, run as the menu's
    std::function<void()> autoRefreshChanged; // the frame then sets its lamp
    std::function<void()> summaryChanged;     // the frame then updates the view title
};

struct HostedMeterView {
    QWidget* widget = nullptr;
    MeterViewPort* port = nullptr;
};

struct HostedRecordView {
    QWidget* widget = nullptr;
    RecordViewPort* port = nullptr;
    std::function<void()> exportRecords; // command 32795
    std::function<void()> copyTrend;     // command 32796
    // The arrangement of list and trend (the TrendPos setting): given before the view is first
    // shown, read back when the settings are stored.
    std::function<int()> trendPos;
    std::function<void(int)> setTrendPos;
};

// The Live view: it hears the link's refresh messages as the Meter view does.
struct HostedLiveView {
    QWidget* widget = nullptr;
    ReadingListener* port = nullptr;
    // Before the operator's Connect (an unsaved trace is offered for saving).
    std::function<void()> beforeConnect;
    // Its settings section; `open` belongs to the frame.
    std::function<LiveSettings()> settings;
    std::function<void(const LiveSettings&)> applySettings;
};

class ViewFactory {
public:
    virtual ~ViewFactory() = default;
    // A view with no parent yet, or an empty one when the view is not available.
    virtual HostedMeterView MakeMeterView(const ViewContext& context, const ViewHooks& hooks) = 0;
    virtual HostedRecordView MakeRecordView(const ViewContext& context, const ViewHooks& hooks) = 0;
    // The Live view; none unless the factory has one.
    virtual HostedLiveView MakeLiveView(const ViewContext&, const ViewHooks&) { return {}; }
};

// The views built into this program.
std::unique_ptr<ViewFactory> MakeBuiltInViews();

} // namespace velmora::app
