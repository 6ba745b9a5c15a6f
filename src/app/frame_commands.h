#pragma once
// Command numbers the main frame carries out itself (the link's are in link/command_ids.h).
namespace velmora::command_id {

constexpr int kExport = 32795;           // "&Export..."
constexpr int kCopyTrend = 32796;        // "&Copy Trend To Clipboard"
constexpr int kHelp = 32801;             // "&Help"
constexpr int kShowLiveView = 32802;     // "&Live Trend": show the Live view
constexpr int kRecentFileFirst = 57616;  // first entry of the recent-file list
constexpr int kRecentFileLast = 57623;   // eighth entry
constexpr int kAbout = 57664;            // "&About..."
constexpr int kExit = 57665;             // "E&xit"
constexpr int kToggleToolBar = 59392;    // "&Tool Bar"
constexpr int kToggleStatusBar = 59393;  // "&Status Bar"
constexpr int kDeviceStatusPane = 31800; // the status bar's device pane

} // namespace velmora::command_id
