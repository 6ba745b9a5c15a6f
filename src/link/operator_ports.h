#pragma once
// What the link needs from the operator's side. The desktop program implements these ports
// with its message boxes, dialogs, views, progress window and main frame; the command-line
// tool implements them on the terminal and the tests record every call.
#include "model/operator_messages.h"
#include "model/param_block.h"
#include "model/param_text.h"
#include "model/record_file.h"
#include "model/record_set.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Questions and dialogs; each returns when the operator has answered.
class OperatorDialogs {
public:
    virtual ~OperatorDialogs() = default;
    // A question with OK and Cancel; true on OK.
    virtual bool AskOkCancel(const std::string& text) = 0;
    // The "Select Device" choice: the names in list order with one preselected; returns the
    // chosen position, or -1 when the operator cancels.
    virtual int ChooseDevice(const std::vector<std::string>& names, int preselected) = 0;
    // The "Set Parameters" dialog on a copy of the block; true when the operator confirms.
    virtual bool EditParameters(ParamBlock& block, int kind) = 0;
    // The "Save Record File" dialog; the chosen path, or none when the operator cancels.
    virtual std::optional<std::string> AskSavePath(const std::string& initialPath) = 0;
    // Writes the recording to the chosen path. The record file is written there safely; a
    // port whose paths name something else (the command-line tool's "-" for its standard
    // output) writes the same bytes there.
    virtual bool WriteRecording(int kind, RecordBuffer& raw, const std::string& path) {
        return WriteRecordFile(kind, raw, path);
    }
};

// The Meter view's two parameter lists and its readout.
enum class ParamList { Settings = 0, Record = 1 };

class MeterViewPort {
public:
    virtual ~MeterViewPort() = default;
    virtual bool MeterViewExists() = 0;
    // Fills a list with the kind's rows and these texts (empty texts empty the list).
    virtual void ShowParams(ParamList which, const ParamText& texts, int kind) = 0;
    // Enable state of the buttons and the readout.
    virtual void UpdataControl() = 0;
    // The readout only.
    virtual void RefreshDisp() = 0;
    // Redraws the whole view, background included.
    virtual void InvalidateWithErase() = 0;
};

// A view that follows the readings without showing the parameters (the Live view): the frame
// hands it the two messages of the Meter view's port that concern it.
class ReadingListener {
public:
    virtual ~ReadingListener() = default;
    // The link state after a query or a change of connection (the Meter view's enable update).
    virtual void UpdataControl() = 0;
    // A reading after a successful status query.
    virtual void RefreshDisp() = 0;
};

class RecordViewPort {
public:
    virtual ~RecordViewPort() = default;
    virtual bool RecordViewExists() = 0;
    // Hands over the decoded recording; the view keeps a reference and never owns it.
    virtual void LoadRecording(const RecordSet& set) = 0;
};

// The progress window shown during the download.
class ProgressPort {
public:
    virtual ~ProgressPort() = default;
    // Places the window over the main frame.
    virtual void CenterOverFrame() = 0;
    // Number of text lines (0 to 2) and the text of one line.
    virtual void SetLineCount(int count) = 0;
    virtual void SetLine(int index, std::string_view text) = 0;
    // Starts a wait over 0..range: position 0, not finished.
    virtual void BeginWait(int range) = 0;
    // Shows and paints the window and gives it the focus.
    virtual void Show() = 0;
    // Sets the position, repaints the lines and moves the bar.
    virtual void SetPosition(int position) = 0;
    // The operation is over; the window hides itself at its next tick.
    virtual void MarkFinished() = 0;
};

// The main frame: its enable state, its timers and posted commands, the views, the lamp.
class FramePort {
public:
    virtual ~FramePort() = default;
    virtual void EnableFrame(bool enabled) = 0;
    virtual void StartTimer(int timerId, int periodMs) = 0;
    virtual void KillTimer(int timerId) = 0;
    // Queues a command that runs after the current one has returned to the event loop.
    virtual void PostCommand(int commandId) = 0;
    // Switches to the Meter view (32799) or the Record view (32800).
    virtual void SwitchView(int viewCommandId) = 0;
    virtual bool RecordViewActive() = 0;
    virtual void SetStatusLamp() = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // A recording was saved or opened at this path: the recent-file list and the remembered
    // last record path follow it.
    virtual void NoteRecordPath(const std::string& path) = 0;
};

// Every port the link talks through.
struct LinkPorts {
    MessagePort& messages;
    OperatorDialogs& dialogs;
    MeterViewPort& meter;
    RecordViewPort& records;
    ProgressPort& progress;
    FramePort& frame;
};

} // namespace velmora
