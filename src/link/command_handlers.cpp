// The operator's commands on the instrument: refresh, read and set parameters, set the clock,
// stop recording.
#include "instrument_link.h"

namespace velmora {

void InstrumentLink::ShowParamList(ParamList which, const ParamBlock* block) {
    ParamText texts;
    FormatParams(block, state.DeviceKind, texts);
    ports_.meter.ShowParams(which, texts, state.DeviceKind);
}

bool InstrumentLink::OnRefreshQuery() {
    if (!link.connected)
        return false;
    return QueryStatusValid();
}

bool InstrumentLink::OnReadParameters() {
    if (!link.connected)
        return false;
    if (!QueryStatusValid())
        return false;
    const uint8_t f = state.currentStatus.stateBits();
    if (f == 0) {
        ReportError(ports_.messages, "Instrument has no parameters, \nit may be a new device!");
        return false;
    }
    if (f == kStateHoldsParams)
        ShowParamList(ParamList::Record, nullptr);
    else if (f == kStateHoldsRecording)
        ShowParamList(ParamList::Settings, nullptr);

    if (f & kStateHoldsParams) {
        if (!ReadParamBlock(ParamWhich::Current, state.currentParams))
            return false;
        ShowParamList(ParamList::Settings, &state.currentParams);
    }
    if (f & kStateHoldsRecording) {
        if (!ReadParamBlock(ParamWhich::Record, state.recordParams))
            return false;
        ShowParamList(ParamList::Record, &state.recordParams);
    }
    return true;
}

bool InstrumentLink::OnSetParameters() {
    if (!link.connected)
        return false;
    ParamBlock copy = state.currentParams;
    bool written = false;
    if (ports_.dialogs.EditParameters(copy, state.DeviceKind) && WriteParamBlock(copy)) {
        written = true;
        state.currentParams = copy;
        ShowParamList(ParamList::Settings, &state.currentParams);
        if (copy.startMode() != 0) {
            state.recordParams = state.currentParams;
            ShowParamList(ParamList::Record, &state.recordParams);
            ReportInfo(ports_.messages, "The meter is recording data...");
        } else {
            ReportInfo(ports_.messages,
                       "To recording data,you must press the button on the meter.");
        }
    }
    frame.pollingEnabled = true;
    return written;
}

bool InstrumentLink::OnSetTime() {
    if (!link.connected)
        return false;
    if (!QueryStatus())
        return false;
    if (state.currentStatus.sampling()) {
        ReportError(ports_.messages,
                    "The instrument is doing sampling work,\ncan not set the time!");
        return false;
    }
    if (SetClock()) {
        ReportInfo(ports_.messages, "Set the time OK");
        return true;
    }
    ReportError(ports_.messages, "Communication failure,can not set the time!");
    return false;
}

bool InstrumentLink::OnStopRecording() {
    if (!link.connected)
        return false;
    if (!QueryStatusValid()) {
        frame.pollingEnabled = true;
        return false;
    }
    if (!state.currentStatus.holdsRecording() || !state.currentStatus.sampling()) {
        ReportError(ports_.messages, "The instrument is not recording,\nyou do not need to stop!");
        frame.pollingEnabled = true;
        return false;
    }
    if (!ports_.dialogs.AskOkCancel("Are you sure to stop recording?")) {
        frame.pollingEnabled = true;
        return false;
    }
    const bool stopped = StopRecording();
    frame.pollingEnabled = true;
    return stopped;
}

} // namespace velmora
