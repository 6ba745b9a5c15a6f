#include "command_table.h"

#include "frame_commands.h"
#include "link/command_ids.h"

#include <array>

namespace velmora::app {

namespace {

namespace id = command_id;
constexpr const char* kRecentPrompt = "Open this document";

constexpr std::array kCommands = {
    CommandSpec{id::kConnect, "&Connect", "Connect to the instrument\nConnect",
                EnableRule::NotConnected},
    CommandSpec{id::kDisconnect, "&Disconnect", "Disconnect to the instrument\nDisconnect",
                EnableRule::Connected},
    CommandSpec{id::kReadParameters, "&Read Parameters",
                "Read Parameters from the instrument, and reafresh the list\nRead Parameters",
                EnableRule::Connected},
    CommandSpec{id::kSetParameters, "&Set Parameters",
                "Set the parameters to the instrument\nSet Parameters",
                EnableRule::ConnectedAndStatusValid},
    CommandSpec{id::kSetTime, "Set &Time", "Set current computer time to the instrument\nSet Time",
                EnableRule::Connected},
    CommandSpec{id::kDataDownload, "Data Do&wnload", // D is Disconnect's key
                "Download test data from from the instrument\nDownload Data",
                EnableRule::Connected},
    CommandSpec{id::kRefreshQuery, "",
                "Query information from the instrument and refresh the display\nQuery Refresh",
                EnableRule::Connected},
    CommandSpec{id::kStopRecording, "", "", EnableRule::Always},
    CommandSpec{id::kRecvTestData, "", "", EnableRule::Always},
    CommandSpec{id::kFileOpen, "&Open...\tCtrl+O", "Open a data record file\nOpen",
                EnableRule::Always},
    CommandSpec{id::kExport, "&Export...", "Export to Excel or Text file\nExport",
                EnableRule::RecordLoaded},
    CommandSpec{id::kCopyTrend, "&Copy Trend To Clipboard", "", EnableRule::RecordLoaded},
    CommandSpec{id::kRecentFileFirst + 0, "Recent File", kRecentPrompt,
                EnableRule::RecentEntryExists},
    CommandSpec{id::kRecentFileFirst + 1, "", kRecentPrompt, EnableRule::RecentEntryExists},
    CommandSpec{id::kRecentFileFirst + 2, "", kRecentPrompt, EnableRule::RecentEntryExists},
    CommandSpec{id::kRecentFileFirst + 3, "", kRecentPrompt, EnableRule::RecentEntryExists},
    CommandSpec{id::kRecentFileFirst + 4, "", kRecentPrompt, EnableRule::RecentEntryExists},
    CommandSpec{id::kRecentFileFirst + 5, "", kRecentPrompt, EnableRule::RecentEntryExists},
    CommandSpec{id::kRecentFileFirst + 6, "", kRecentPrompt, EnableRule::RecentEntryExists},
    CommandSpec{id::kRecentFileFirst + 7, "", kRecentPrompt, EnableRule::RecentEntryExists},
    CommandSpec{id::kExit, "E&xit", "Quit the application; prompts to save documents\nExit",
                EnableRule::Always},
    CommandSpec{id::kShowMeterView, "&Meter View", "", EnableRule::Always},
    CommandSpec{id::kShowRecordView, "&Record View", "", EnableRule::Always},
    CommandSpec{id::kShowLiveView, "&Live Trend",
                "Show the live trend of the connected instrument\nLive Trend", EnableRule::Always},
    CommandSpec{id::kToggleToolBar, "&Tool Bar", "Show or hide the tool bar\nToggle Tool Bar",
                EnableRule::Always},
    CommandSpec{id::kToggleStatusBar, "&Status Bar",
                "Show or hide the status bar\nToggle Status Bar", EnableRule::Always},
    CommandSpec{id::kHelp, "&Help", "", EnableRule::Always},
    CommandSpec{id::kAbout, "&About...",
                "Display program information, version number and copyright\nAbout",
                EnableRule::Always},
};

constexpr std::array kToolbar = {
    id::kConnect,      id::kDisconnect,   kSeparator,         id::kFileOpen, id::kExport,
    kSeparator,        id::kDataDownload, id::kSetParameters, kSeparator,    id::kSetTime,
    id::kRefreshQuery, id::kShowLiveView, kSeparator,         id::kAbout,   id::kHelp,
};

} // namespace

std::span<const CommandSpec> Commands() {
    return kCommands;
}

const CommandSpec* FindCommand(int commandId) {
    for (const CommandSpec& c : kCommands)
        if (c.id == commandId)
            return &c;
    return nullptr;
}

bool IsEnabled(const CommandSpec& command, const CommandFlags& flags) {
    switch (command.rule) {
    case EnableRule::Always:
        return true;
    case EnableRule::NotConnected:
        return !flags.connected;
    case EnableRule::Connected:
        return flags.connected;
    case EnableRule::ConnectedAndStatusValid:
        return flags.connected && flags.statusValid;
    case EnableRule::RecordLoaded:
        return flags.recordLoaded;
    case EnableRule::RecentEntryExists:
        return command.id - id::kRecentFileFirst < flags.recentCount;
    }
    return false;
}

std::string PromptOf(const CommandSpec& command) {
    const std::string prompt = command.prompt;
    return prompt.substr(0, prompt.find('\n'));
}

std::string TooltipOf(const CommandSpec& command) {
    const std::string prompt = command.prompt;
    const size_t br = prompt.find('\n');
    return br == std::string::npos ? std::string() : prompt.substr(br + 1);
}

std::vector<MenuPopup> MenuLayout(int menuId) {
    std::vector<int> file = {id::kFileOpen};
    if (menuId != kMenuMeter) {
        file.push_back(id::kExport);
        file.push_back(id::kCopyTrend);
    }
    file.insert(file.end(), {kSeparator, id::kRecentFileFirst, kSeparator, id::kExit});
    return {
        {"&File", file},
        {"&Communication",
         {id::kConnect, id::kDisconnect, kSeparator, id::kReadParameters, id::kSetParameters,
          id::kSetTime, kSeparator, id::kDataDownload}},
        {"&View",
         {id::kShowMeterView, id::kShowRecordView, id::kShowLiveView, kSeparator,
          id::kToggleToolBar, id::kToggleStatusBar}},
        {"&Help", {id::kHelp, id::kAbout}},
    };
}

std::span<const int> ToolbarButtons() {
    return kToolbar;
}

} // namespace velmora::app
