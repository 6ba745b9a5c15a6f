#pragma once
// Command numbers of the main frame and its views. They are the interface between the views,
// the menus and the link, so they keep their numbers.
namespace velmora::command_id {

constexpr int kSetParameters = 32775;  // "&Set Parameters"
constexpr int kDataDownload = 32776;   // "&Data Download"
constexpr int kUpdataControl = 32779;  // sent to the Meter view: enable state and readout
constexpr int kRefreshDisp = 32783;    // sent to the Meter view: readout only
constexpr int kSetTime = 32785;        // "Set &Time"
constexpr int kRecvTestData = 32787;   // internal: run the confirmed download
constexpr int kRefreshQuery = 32788;   // "RefreshQuery"
constexpr int kDisconnect = 32789;     // "&Disconnect"
constexpr int kConnect = 32790;        // "&Connect"
constexpr int kReadParameters = 32793; // "&Read Parameters"
constexpr int kStopRecording = 32798;  // button "Stop Recording"
constexpr int kShowMeterView = 32799;  // switch to the Meter view
constexpr int kShowRecordView = 32800; // switch to the Record view
constexpr int kFileOpen = 57601;       // "&Open...\tCtrl+O"

} // namespace velmora::command_id
