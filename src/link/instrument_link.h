#pragma once
// The instrument link of the main frame: the exchanges with the instrument, the operator
// commands that run them, the download, the connection and its timers, and the saving and
// opening of recordings. Plain C++; everything the operator sees goes through LinkPorts.
//
// The command handlers return whether they did their work. The desktop program ignores the
// result (its handlers tell the operator what the operator needs to know); the command-line
// tool turns a false into exit status 1.
#include "download_plan.h"
#include "frame_state.h"
#include "hid_link.h"
#include "link_clock.h"
#include "operator_ports.h"

#include "device_event.h"
#include "model/instrument_state.h"

#include <string>

namespace velmora {

// Timers of the main frame.
constexpr int kPollTimerId = 1;
constexpr int kPollTimerPeriodMs = 500;
constexpr int kLampTimerId = 2;
constexpr int kLampTimerPeriodMs = 100;
constexpr int kDownloadTimerId = 3;
constexpr int kDownloadTimerPeriodMs = 50;

// The prefix every listed instrument's product string begins with (after upper-casing).
constexpr const char* kInstrumentNamePrefix = "ZELQ4M";
// The word the clock report carries after the clock for kinds 6 to 8.
constexpr uint16_t kTimeAuxWord = 0;

// Asked when the operator leaves "Save Record File" after a download without a path.
constexpr const char* kDiscardDownloadQuestion =
    "The downloaded records have not been saved. Discard them?";

enum class ParamWhich { Current, Record };

class InstrumentLink {
public:
    InstrumentLink(HidDeviceApi& api, LinkClock& clock, InstrumentState& state, FrameState& frame,
                   LinkPorts ports);

    HidLink link;
    InstrumentState& state;
    FrameState& frame;

    // Exchanges. Each begins with EnsureOpen and fails with the device closed, except where
    // noted.
    bool QueryStatus();
    // QueryStatus whose result becomes statusValid, as the commands and the poll keep it.
    bool QueryStatusValid();
    bool ReadParamBlock(ParamWhich which, ParamBlock& destination);
    bool RequestRecordHeader(ParamBlock& destination);
    bool StopRecording();
    // Sets the block's settingTime to now (in the caller's copy), then sends it.
    bool WriteParamBlock(ParamBlock& block);
    // Fails without closing anything when the backend reports the device closed.
    bool SetClock();
    // Requests packet p and copies its k x b sample bytes into `destination`.
    bool FetchPacket(int packet, const DownloadPlan& plan, uint8_t* destination);

    // Operator commands.
    bool OnRefreshQuery();
    bool OnReadParameters();
    bool OnSetParameters();
    bool OnSetTime();
    bool OnStopRecording();
    bool OnDataDownload();
    bool OnRecvTestData();

    // Connection management.
    void EnumerateDevices();
    // Enumerates and selects an instrument: the one with `rechosenPath` when it is attached
    // (an instrument that came back), otherwise the only one or the operator's choice.
    bool SelectDevice(const std::string& rechosenPath = {});
    bool OnConnect();
    void OnDisconnect();
    void OnDeviceChange(const DeviceEvent& event);
    void OnFrameTimer(int timerId);

    // Recordings and record files.
    bool SaveRecordingAs();
    bool OpenRecording(const std::string& path);

    // Runs the handler of a command number; false for a number the link does not handle.
    bool DispatchCommand(int commandId);

    // Renders a block (or none, which empties the list) into a Meter view list.
    void ShowParamList(ParamList which, const ParamBlock* block);

private:
    bool SendBlockChunks(uint8_t reportId, const WireBlock& wire);
    bool ReportRecordControl(uint8_t request, ParamBlock* destination);
    bool TransferPackets(const DownloadPlan& plan);
    void ShowDownloadedRecording(const ParamBlock& header);
    // The Connect command, or the re-plug of the chosen instrument (rechosenPath not empty).
    bool Connect(const std::string& rechosenPath);

    LinkClock& clock_;
    LinkPorts ports_;
};

} // namespace velmora
