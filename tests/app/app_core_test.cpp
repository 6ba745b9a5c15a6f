// The desktop program's decisions that need no screen: enable rules, status pane text and
// lamp, view titles, record file names, folders, the recent-file list and the command line.
#include "app/app_folders.h"
#include "app/command_table.h"
#include "app/recent_files.h"
#include "app/startup_options.h"
#include "app/status_lamp.h"
#include "app/status_pane.h"
#include "app/view_title.h"
#include "app/wait_info_layout.h"
#include "support/scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <cctype>
#include <map>

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

TEST(StatusPaneTest, TextOfEachLinkState) {
    struct Case {
        bool connected, statusValid;
        int selectedIndex;
        const char* text;
    };
    const Case cases[] = {
        {true, true, 0, "Meter:Connected<Connected>"},
        {true, false, 0, "Meter:Connected<Disconnected>"}, // connected, stopped answering
        {false, false, -1, "No device"},
        {false, true, -1, "No device"},
        {false, false, 2, "Meter:Disconnected"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceStatusText(c.connected, c.statusValid, c.selectedIndex, 8), c.text)
            << c.connected << c.statusValid << c.selectedIndex;
}

TEST(StatusPaneTest, ChangeIgnoresLetterCase) {
    StatusPaneText pane;
    EXPECT_TRUE(pane.Update("No device"));
    EXPECT_FALSE(pane.Update("NO DEVICE"));
    EXPECT_EQ(pane.text(), "No device"); // the pane keeps the text it shows
    EXPECT_TRUE(pane.Update("Meter:Disconnected"));
    EXPECT_EQ(pane.text(), "Meter:Disconnected");
}

TEST(StatusLampTest, BlinksGreenAndDarkWhileAnsweringWithAutoRefresh) {
    StatusLamp lamp;
    struct Step {
        int64_t t;
        bool statusValid;
        bool changed;
        int index;
    };
    const Step steps[] = {
        {0, true, true, kLampGreen},
        {499, true, false, kLampGreen},
        {500, true, true, kLampDarkGrey},
        {799, true, false, kLampDarkGrey},
        {800, true, true, kLampGreen},
        {1299, true, false, kLampGreen},
        // A failed status resets both stamps: the next valid one starts a fresh green phase.
        {1300, false, true, kLampDarkGrey},
        {1400, true, true, kLampGreen},
        {1899, true, false, kLampGreen},
        {1900, true, true, kLampDarkGrey},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(lamp.Update(s.statusValid, true, true, s.t), s.changed) << "t=" << s.t;
        EXPECT_EQ(lamp.index(), s.index) << "t=" << s.t;
    }
}

TEST(StatusLampTest, SteadyImagesWithoutBlinking) {
    struct Case {
        bool statusValid, autoRefresh, connected;
        int index;
    };
    const Case cases[] = {
        {true, false, true, kLampDarkGrey},   // answering, refresh off
        {false, true, true, kLampDarkGrey},   // connected, not answering
        {false, true, false, kLampLightGrey}, // not connected
    };
    for (const Case& c : cases) {
        StatusLamp lamp;
        EXPECT_TRUE(lamp.Update(c.statusValid, c.autoRefresh, c.connected, 0));
        EXPECT_EQ(lamp.index(), c.index);
        EXPECT_FALSE(lamp.Update(c.statusValid, c.autoRefresh, c.connected, 10000));
    }
}

TEST(ViewTitleTest, TitleOfTheChosenView) {
    EXPECT_EQ(ViewTitle(0, true, true, "/data/a.VRec"), "Meter");
    EXPECT_EQ(ViewTitle(1, true, false, "/data/a.VRec"), "Record");
    EXPECT_EQ(ViewTitle(1, true, true, "/data/run.1.VRec"), "Record[run.1]");
    EXPECT_EQ(ViewTitle(1, true, true, "/data.d/noext"), "Record[noext]");
    EXPECT_EQ(ViewTitle(1, false, true, "/data/a.VRec"), std::nullopt);
    EXPECT_EQ(ViewTitle(2, true, true, "/data/a.VRec"), std::nullopt);
    EXPECT_EQ(ViewTitle(-1, true, true, "/data/a.VRec"), std::nullopt);
}

TEST(ViewTitleTest, RecordFileNames) {
    EXPECT_TRUE(IsRecordFileName("/x/a.VRec"));
    EXPECT_TRUE(IsRecordFileName("/x/a.vrec"));
    EXPECT_TRUE(IsRecordFileName("a.VREC"));
    EXPECT_FALSE(IsRecordFileName(".VRec"));
    EXPECT_FALSE(IsRecordFileName("/x/a.txt"));
    EXPECT_FALSE(IsRecordFileName("/x/a.VRec.txt"));
}

TEST(CommandTableTest, MenusPerView) {
    const auto fileItems = [](int menuId) { return MenuLayout(menuId).at(0).items; };
    const auto has = [](const std::vector<int>& items, int id) {
        return std::find(items.begin(), items.end(), id) != items.end();
    };
    EXPECT_FALSE(has(fileItems(kMenuMeter), 32795));
    EXPECT_FALSE(has(fileItems(kMenuMeter), 32796));
    EXPECT_TRUE(has(fileItems(kMenuRecord), 32795));
    EXPECT_TRUE(has(fileItems(kMenuRecord), 32796));
    EXPECT_EQ(fileItems(kMenuNoDocument), fileItems(kMenuRecord));
    const std::vector<int> toolbar(ToolbarButtons().begin(), ToolbarButtons().end());
    // "&Live Trend" (32802) follows Query Refresh on the toolbar and the two views in "&View".
    EXPECT_EQ(toolbar, (std::vector<int>{32790, 32789, 0, 57601, 32795, 0, 32776, 32775, 0, 32785,
                                         32788, 32802, 0, 57664, 32801}));
    EXPECT_EQ(MenuLayout(kMenuMeter).at(2).items,
              (std::vector<int>{32799, 32800, 32802, 0, 59392, 59393}));
}

// Within a popup every item has its own access key, so that the key runs the item at once.
TEST(CommandTableTest, AccessKeysAreUniqueWithinEachPopup) {
    for (int menuId : {kMenuNoDocument, kMenuMeter, kMenuRecord}) {
        for (const MenuPopup& popup : MenuLayout(menuId)) {
            std::map<char, std::string> keys;
            for (int item : popup.items) {
                const CommandSpec* command = FindCommand(item);
                if (command == nullptr)
                    continue;
                const std::string text = command->menuText;
                const size_t amp = text.find('&');
                if (amp == std::string::npos || amp + 1 >= text.size())
                    continue;
                const char key = static_cast<char>(std::toupper(text[amp + 1]));
                EXPECT_TRUE(keys.emplace(key, text).second)
                    << popup.title << ": " << text << " and " << keys[key];
            }
        }
    }
}

TEST(CommandTableTest, PromptAndTooltip) {
    const CommandSpec* connect = FindCommand(32790);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(PromptOf(*connect), "Connect to the instrument");
    EXPECT_EQ(TooltipOf(*connect), "Connect");
    const CommandSpec* recent = FindCommand(57618);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(PromptOf(*recent), "Open this document");
    EXPECT_EQ(TooltipOf(*recent), "");
}

TEST(RecentFilesTest, NewestFirstWithoutDuplicatesUpToEight) {
    RecentFileList list;
    for (int i = 1; i <= 9; ++i)
        list.Add("/r/" + std::to_string(i) + ".VRec");
    ASSERT_EQ(list.size(), kRecentFileCapacity);
    EXPECT_EQ(list.entries().front(), "/r/9.VRec");
    EXPECT_EQ(list.entries().back(), "/r/2.VRec");
    list.Add("/r/5.VRec");
    EXPECT_EQ(list.entries().front(), "/r/5.VRec");
    EXPECT_EQ(list.size(), kRecentFileCapacity);
    list.Remove(0);
    EXPECT_EQ(list.entries().front(), "/r/9.VRec");
    list.Remove(99); // out of range: nothing
    EXPECT_EQ(list.size(), kRecentFileCapacity - 1);
    EXPECT_EQ(list.MenuText(0), "&1 /r/9.VRec");
}

TEST(RecentFilesTest, ShortenedToThirtyCharacters) {
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"/home/op/REC/a.VRec", "/home/op/REC/a.VRec"},
        {"/home/operator/records/2026/december/run.VRec", "/home/.../december/run.VRec"},
        {"/home/operator/records/2026/december/a-rather-long-name.VRec", "a-rather-long-name.VRec"},
        {"/home/x/an-extremely-long-record-file-name.VRec", "an-extremely-long-record-fi..."},
    };
    for (const Case& c : cases) {
        const std::string shown = AbbreviatePath(c.path);
        EXPECT_EQ(shown, c.shown) << c.path;
        EXPECT_LE(shown.size(), kRecentNameWidth);
    }
}

TEST(StartupOptionsTest, SimulateAndFile) {
    std::string error;
    const auto plain = ParseStartupOptions({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->simulate, 0);
    const auto one = ParseStartupOptions({"--simulate", "a.VRec"}, error);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->simulate, 1);
    EXPECT_EQ(one->file, "a.VRec");
    const auto two = ParseStartupOptions({"--simulate=2"}, error);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->simulate, 2);
    for (const char* bad : {"--simulate=0", "--simulate=x", "--simulate=9", "--frobnicate"})
        EXPECT_FALSE(ParseStartupOptions({bad}, error)) << bad;
    EXPECT_FALSE(ParseStartupOptions({"a.VRec", "b.VRec"}, error));
}

TEST(StartupOptionsTest, HelpVersionAndNamesAfterDashes) {
    std::string error;
    const auto dashed = ParseStartupOptions({"--", "-name.VRec"}, error);
    ASSERT_TRUE(dashed) << error;
    EXPECT_EQ(dashed->file, "-name.VRec");
    const auto late = ParseStartupOptions({"--simulate", "--", "--help"}, error);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->file, "--help");
    EXPECT_FALSE(late->help);
    EXPECT_FALSE(ParseStartupOptions({"-name.VRec"}, error));
    const auto asked = ParseStartupOptions({"--help", "--version"}, error);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->help);
    EXPECT_TRUE(asked->version);
    EXPECT_NE(StartupUsage().find("--simulate"), std::string::npos);
}

TEST(StartupOptionsTest, DisplayProblem) {
    const struct {
        const char* platform;
        const char* display;
        const char* wayland;
        bool problem;
    } cases[] = {
        {"", "", "", true},           {"", ":0", "", false},
        {"", "", "wayland-0", false}, {"xcb", "", "wayland-0", true},
        {"xcb", ":99", "", false},    {"wayland", ":0", "", true},
        {"offscreen", "", "", false}, {"vnc", "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayProblem(c.platform, c.display, c.wayland).has_value(), c.problem)
            << c.platform << "|" << c.display << "|" << c.wayland;
}

TEST(WaitLayoutTest, LinesAndRules) {
    const WaitLayout two = LayoutWaitLines(60, 2);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lines[0].top, 4);
    EXPECT_EQ(two.lines[0].height, 25);
    EXPECT_EQ(two.lines[1].top, 35);
    EXPECT_EQ(two.upperRule, 31);
    EXPECT_EQ(two.lowerRule, 32);
    const WaitLayout odd = LayoutWaitLines(61, 2); // remainder 1: first line at 0 + 4
    EXPECT_EQ(odd.lines[0].top, 4);
    EXPECT_EQ(LayoutWaitLines(60, 1).lines[0].height, 50);
    EXPECT_TRUE(LayoutWaitLines(60, 0).lines.empty());
    EXPECT_TRUE(LayoutWaitLines(60, 3).lines.empty());
}

TEST(WaitLayoutTest, GradientWraps) {
    EXPECT_EQ(WaitGradientRow(0), (Rgb{255, 255, 255}));
    EXPECT_EQ(WaitGradientRow(127), (Rgb{1, 128, 255}));
    EXPECT_EQ(WaitGradientRow(128), (Rgb{255, 127, 255}));
    EXPECT_EQ(WaitGradientRow(300), (Rgb{167, 211, 255}));
}

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        fs::create_directories(root / "prog");
        fs::create_directories(root / "user");
    }
    testing::ScratchDir scratch{"velmora-folders"};
    const fs::path root = scratch.path();
};

TEST_F(FoldersTest, RecFolderBesideTheProgramIsCreated) {
    const AppFolders f =
        ChooseFolders((root / "prog" / "velmora").string(), (root / "user").string());
    EXPECT_EQ(f.appDir, (root / "prog").string());
    EXPECT_EQ(f.recDir, (root / "prog" / "REC").string());
    EXPECT_FALSE(f.perUser);
    EXPECT_TRUE(fs::is_directory(root / "prog" / "REC"));
}

TEST_F(FoldersTest, PerUserFolderWhenRecBesideTheProgramIsUnusable) {
    // A file named REC where the folder should be.
    std::ofstream(root / "prog" / "REC") << "not a folder";
    AppFolders f = ChooseFolders((root / "prog" / "velmora").string(), (root / "user").string());
    EXPECT_TRUE(f.perUser);
    EXPECT_EQ(f.recDir, (root / "user" / "REC").string());
    EXPECT_TRUE(fs::is_directory(root / "user" / "REC"));

    // A folder where nothing can be created, whoever runs the test.
    f = ChooseFolders("/proc/velmora-nowhere/velmora", (root / "user").string());
    EXPECT_EQ(f.appDir, "/proc/velmora-nowhere");
    EXPECT_TRUE(f.perUser);
    EXPECT_EQ(f.recDir, (root / "user" / "REC").string());
    EXPECT_FALSE(FolderIsWritable("/proc"));
}

TEST(AppDirTest, ProgramInTheRootFolderKeepsTheSeparator) {
    EXPECT_EQ(AppDirOfProgram("/velmora"), "/");
    EXPECT_EQ(AppDirOfProgram("/opt/velmora/bin/velmora"), "/opt/velmora/bin");
}

TEST(AppDirTest, HelpIsTheHelpFileThenTheManualBesideOrInstalled) {
    const testing::ScratchDir scratch("velmora-help");
    const std::filesystem::path root = scratch.path();
    const std::filesystem::path bin = root / "bin";
    std::filesystem::create_directories(bin);
    EXPECT_FALSE(FindHelpFile(bin.string()));

    const std::filesystem::path installed = root / "share/doc/velmora/manual/index.html";
    std::filesystem::create_directories(installed.parent_path());
    std::ofstream(installed) << "<html></html>";
    EXPECT_EQ(FindHelpFile(bin.string()), installed.lexically_normal().string());

    std::filesystem::create_directories(bin / "manual");
    std::ofstream(bin / "manual/index.html") << "<html></html>";
    EXPECT_EQ(FindHelpFile(bin.string()), (bin / "manual/index.html").lexically_normal().string());

    std::ofstream(bin / "Help.mht") << "help";
    EXPECT_EQ(FindHelpFile(bin.string()), (bin / "Help.mht").lexically_normal().string());
}

} // namespace
} // namespace velmora::app
