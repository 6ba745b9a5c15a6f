// The program's own views, each when its library is part of the build.
#include "view_hosting.h"

#ifdef VELMORA_HAVE_METER_VIEW
#include "views/meter/tarso_view.h"
#endif
#ifdef VELMORA_HAVE_RECORD_VIEW
#include "views/record/data_view.h"
#endif
#ifdef VELMORA_HAVE_LIVE_VIEW
#include "views/live/live_view.h"
#endif

#include <QObject>
#include <QScrollArea>

namespace velmora::app {

namespace {

class BuiltInViews final : public ViewFactory {
public:
    HostedMeterView MakeMeterView([[maybe_unused]] const ViewContext& context,
                                  [[maybe_unused]] const ViewHooks& hooks) override {
#ifdef VELMORA_HAVE_METER_VIEW
        auto* view = new CTarsoView(context.state, context.frame, context.link);
        QObject::connect(view, &CTarsoView::commandRequested, view, hooks.command);
        QObject::connect(view, &CTarsoView::autoRefreshChanged, view, hooks.autoRefreshChanged);
        return HostedMeterView{view, view};
#else
        return {};
#endif
    }

    HostedRecordView MakeRecordView([[maybe_unused]] const ViewContext& context,
                                    [[maybe_unused]] const ViewHooks& hooks) override {
#ifdef VELMORA_HAVE_RECORD_VIEW
        auto* view = new CDataView(context.frame, context.state);
        QObject::connect(view, &CDataView::summaryChanged, view, hooks.summaryChanged);
        return HostedRecordView{HostInScrollArea(view),
                                view,
                                [view] { view->OnExport(); },
                                [view] { view->CopyTrend(); },
                                [view] { return view->TrendPos(); },
                                [view](int pos) { view->SetTrendPos(pos); }};
#else
        return {};
#endif
    }

    HostedLiveView MakeLiveView([[maybe_unused]] const ViewContext& context,
                                [[maybe_unused]] const ViewHooks& hooks) override {
#ifdef VELMORA_HAVE_LIVE_VIEW
        auto* view = new live::CLiveView(context.state, context.link, context.clock);
        return HostedLiveView{view, view, [view] { view->BeforeConnect(); },
                              [view] {
                                  const live::LiveViewSettings s = view->Settings();
                                  LiveSettings out;
                                  out.window = s.window;
                                  out.switches = s.switches;
                                  out.logPath = s.logPath;
                                  out.logToFile = s.logToFile ? 1 : 0;
                                  return out;
                              },
                              [view](const LiveSettings& in) {
                                  live::LiveViewSettings s;
                                  s.window = in.window;
                                  s.switches = in.switches;
                                  s.logPath = in.logPath;
                                  s.logToFile = in.logToFile != 0;
                                  view->ApplySettings(s);
                              }};
#else
        return {};
#endif
    }
};

} // namespace

std::unique_ptr<ViewFactory> MakeBuiltInViews() {
    return std::make_unique<BuiltInViews>();
}

} // namespace velmora::app
