#pragma once
// The operator ports on a terminal: messages and questions on standard error and standard
// input, the device choice from --device, the parameter edits from set-params, the save path
// from -o and a progress bar on standard error.
#include "instrument_options.h"

#include "link/operator_ports.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

class TerminalPorts final : public MessagePort,
                            public OperatorDialogs,
                            public MeterViewPort,
                            public RecordViewPort,
                            public ProgressPort,
                            public FramePort {
public:
    // `errIsTerminal`: the progress bar is redrawn in place only on a terminal; otherwise the
    // transfer writes one line when it starts and one when it ends.
    TerminalPorts(const InstrumentOptions& options, std::istream& in, std::ostream& err,
                  bool errIsTerminal);

    LinkPorts ports() { return LinkPorts{*this, *this, *this, *this, *this, *this}; }

    // Applies set-params edits to the dialog's copy; false cancels.
    std::function<bool(ParamBlock&)> editor;
    // Warnings shown so far; a failing command with none prints its own message.
    int warnings = 0;
    // Commands posted by the link, in order; the caller runs them.
    std::vector<int> posted;

    void ShowMessage(MessageKind kind, const std::string& text) override;

    bool AskOkCancel(const std::string& text) override;
    int ChooseDevice(const std::vector<std::string>& names, int preselected) override;
    bool EditParameters(ParamBlock& block, int kind) override;
    std::optional<std::string> AskSavePath(const std::string& initialPath) override;
    // The record file to the -o path, or to the standard output for "-".
    bool WriteRecording(int kind, RecordBuffer& raw, const std::string& path) override;

    bool MeterViewExists() override { return false; }
    void ShowParams(ParamList, const ParamText&, int) override {}
    void UpdataControl() override {}
    void RefreshDisp() override {}
    void InvalidateWithErase() override {}

    bool RecordViewExists() override { return true; }
    void LoadRecording(const RecordSet&) override {}

    void CenterOverFrame() override {}
    void SetLineCount(int) override {}
    void SetLine(int index, std::string_view text) override;
    void BeginWait(int range) override;
    void Show() override {}
    void SetPosition(int position) override;
    void MarkFinished() override;

    void EnableFrame(bool) override {}
    void StartTimer(int, int) override {}
    void KillTimer(int) override {}
    void PostCommand(int commandId) override { posted.push_back(commandId); }
    void SwitchView(int) override {}
    bool RecordViewActive() override { return true; }
    void SetStatusLamp() override {}
    void SetWaitCursor(bool) override {}
    void NoteRecordPath(const std::string&) override {}

private:
    void DrawBar();

    const InstrumentOptions& options_;
    std::istream& in_;
    std::ostream& err_;
    std::string progressText_;
    int range_ = 0;
    int position_ = 0;
    int drawnPercent_ = -1;
    bool barShown_ = false;
    bool errIsTerminal_ = false;
    bool startShown_ = false;
};

} // namespace velmora::cli
