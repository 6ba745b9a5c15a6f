#pragma once
// The main frame's commands as data: number, menu text, prompt and the rule that enables it.
// The menus, the toolbar, the actions and the idle-time enable update are all built from it.
#include <span>
#include <string>
#include <vector>

namespace velmora::app {

enum class EnableRule {
    Always,
    NotConnected,
    Connected,
    ConnectedAndStatusValid,
    RecordLoaded,
    RecentEntryExists, // the recent-file entry of this command number
};

// What the enable rules look at.
struct CommandFlags {
    bool connected = false;
    bool statusValid = false;
    bool recordLoaded = false;
    int recentCount = 0;
};

struct CommandSpec {
    int id;
    const char* menuText; // with its mnemonic and shortcut text; empty for internal commands
    const char* prompt;   // "status-bar prompt\ntooltip"; empty when the command has none
    EnableRule rule;
};

std::span<const CommandSpec> Commands();
// The entry of a command number, or null.
const CommandSpec* FindCommand(int id);
bool IsEnabled(const CommandSpec& command, const CommandFlags& flags);

// The part of a prompt before its line break, shown in the status bar, and the part after it,
// shown as the tooltip.
std::string PromptOf(const CommandSpec& command);
std::string TooltipOf(const CommandSpec& command);

// Menus: 127 while no document is active, 309 for the Meter view, 310 for the Record view.
constexpr int kMenuNoDocument = 127;
constexpr int kMenuMeter = 309;
constexpr int kMenuRecord = 310;
// In menus and the toolbar, 0 stands for a separator.
constexpr int kSeparator = 0;

struct MenuPopup {
    const char* title;
    std::vector<int> items;
};

// The popups of a menu, in order; menu 127 for an unknown number.
std::vector<MenuPopup> MenuLayout(int menuId);
// The toolbar's buttons, in order.
std::span<const int> ToolbarButtons();

} // namespace velmora::app
