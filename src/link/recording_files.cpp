// Saving the downloaded recording as a record file and opening record files.
#include "instrument_link.h"

#include "command_ids.h"

#include "model/file_access.h"
#include "model/record_file.h"

#include <filesystem>

namespace velmora {

bool InstrumentLink::SaveRecordingAs() {
    const std::string initial =
        !frame.recordPath.empty() ? frame.recordPath : Utf8Of(Utf8Path(frame.recDir) / "Untitled");
    // The operator waited for the download: leaving the save dialog without a path is asked
    // about, and Cancel returns to the dialog.
    std::optional<std::string> path = ports_.dialogs.AskSavePath(initial);
    while (!path) {
        if (ports_.dialogs.AskOkCancel(kDiscardDownloadQuestion))
            return false;
        path = ports_.dialogs.AskSavePath(initial);
    }
    if (!ports_.dialogs.WriteRecording(state.DeviceKind, *frame.recordBuffer, *path)) {
        ReportError(ports_.messages, "File:%s\nCan not be saved!", path->c_str());
        return false;
    }
    frame.recordPath = *path;
    ports_.frame.NoteRecordPath(*path);
    return true;
}

bool InstrumentLink::OpenRecording(const std::string& path) {
    RecordBuffer& raw = *frame.recordBuffer;
    std::string reason;
    const int kind = ReadRecordFile(raw, path, &reason);
    if (kind == 0) {
        // The description's message, then why (a missing file, not a record file, truncated).
        ReportError(ports_.messages, "File:%s\nCan not be opened!\n%s", path.c_str(),
                    reason.c_str());
        return false;
    }
    DecodeRecording(raw, frame.recordSet, kind);
    frame.recordPath = path;
    ports_.frame.NoteRecordPath(path);
    frame.recordLoaded = true;
    ports_.frame.SetWaitCursor(true);
    if (ports_.records.RecordViewExists())
        ports_.records.LoadRecording(frame.recordSet);
    ports_.frame.SetWaitCursor(false);
    if (!ports_.frame.RecordViewActive())
        ports_.frame.SwitchView(command_id::kShowRecordView);
    return true;
}

} // namespace velmora
