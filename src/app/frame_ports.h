#pragma once
// The link's frame and view ports on the main frame: the frame's timers, posted commands and
// view switching, and the two views, which may not exist (yet, or in this build).
#include "main_frame.h"

namespace velmora::app {

class CMainFrame::Ports final : public MeterViewPort, public RecordViewPort, public FramePort {
public:
    Ports(CMainFrame& frame) : frame_(frame) {}

    LinkPorts linkPorts() {
        return LinkPorts{frame_.messages_, frame_.dialogs_, *this, *this, *frame_.waitInfo_, *this};
    }

    // MeterViewPort
    bool MeterViewExists() override { return frame_.meterView_.port != nullptr; }
    void ShowParams(ParamList which, const ParamText& texts, int kind) override {
        if (auto* port = frame_.meterView_.port)
            port->ShowParams(which, texts, kind);
    }
    void UpdataControl() override {
        if (auto* port = frame_.meterView_.port)
            port->UpdataControl();
        if (auto* live = frame_.liveView_.port)
            live->UpdataControl();
    }
    void RefreshDisp() override {
        if (auto* port = frame_.meterView_.port)
            port->RefreshDisp();
        if (auto* live = frame_.liveView_.port)
            live->RefreshDisp();
    }
    void InvalidateWithErase() override {
        if (auto* port = frame_.meterView_.port)
            port->InvalidateWithErase();
    }

    // RecordViewPort
    bool RecordViewExists() override { return frame_.recordView_.port != nullptr; }
    void LoadRecording(const RecordSet& set) override {
        if (auto* port = frame_.recordView_.port)
            port->LoadRecording(set);
    }

    // FramePort
    void EnableFrame(bool enabled) override { frame_.EnableFrame(enabled); }
    void StartTimer(int timerId, int periodMs) override { frame_.StartTimer(timerId, periodMs); }
    void KillTimer(int timerId) override { frame_.KillTimer(timerId); }
    void PostCommand(int commandId) override { frame_.PostCommand(commandId); }
    void SwitchView(int viewCommandId) override { frame_.SwitchView(viewCommandId); }
    bool RecordViewActive() override { return frame_.RecordViewActive(); }
    void SetStatusLamp() override { frame_.SetStatusLamp(); }
    void SetWaitCursor(bool on) override { frame_.SetWaitCursor(on); }
    void NoteRecordPath(const std::string& path) override { frame_.NoteRecordPath(path); }

private:
    CMainFrame& frame_;
};

} // namespace velmora::app
