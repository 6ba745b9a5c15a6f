// The settings in the per-user store: first-run defaults, the round trip, the MaxN floor, the
// values written but never read, and the recent-file list.
#include "app/settings_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora::app {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, FirstRunDefaults) {
    QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
    const AppSettings s = LoadSettings(store);
    EXPECT_EQ(s.Cx, 1000);
    EXPECT_EQ(s.Cy, 700);
    EXPECT_EQ(s.EnAutoReadParam, 1);
    EXPECT_EQ(s.ReadParamInterval, 1);
    EXPECT_EQ(s.TrendPos, 1);
    EXPECT_EQ(s.MaxN, 432000);
    EXPECT_EQ(s.DatRecFile, "");
}

TEST_F(SettingsStoreTest, RoundTripUnderTheProgramsSections) {
    AppSettings written;
    written.Cx = 1280;
    written.Cy = 777;
    written.ReadParamInterval = 7;
    written.EnAutoReadParam = 0;
    written.TrendPos = 0;
    written.MaxN = 20000;
    written.DatRecFile = "/home/op/REC/run.1.VRec";
    {
        QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
        SaveSettings(store, written, 8);
        WriteApplicationLook(store);
    }
    QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
    const AppSettings read = LoadSettings(store);
    EXPECT_EQ(read.Cx, 1280);
    EXPECT_EQ(read.Cy, 777);
    EXPECT_EQ(read.ReadParamInterval, 7);
    EXPECT_EQ(read.EnAutoReadParam, 0);
    EXPECT_EQ(read.TrendPos, 0);
    EXPECT_EQ(read.MaxN, 20000);
    EXPECT_EQ(read.DatRecFile, "/home/op/REC/run.1.VRec");

    const QString root = QStringLiteral("Velmora Communication Tool/");
    EXPECT_EQ(store.value(root + "WINSIZE/Cx").toInt(), 1280);
    EXPECT_EQ(store.value(root + "READPARAM/DevType").toInt(), 8); // written, never read
    EXPECT_EQ(store.value(root + "SELCOMM/Comm").toInt(), 0);
    EXPECT_EQ(store.value(root + "Workspace/ApplicationLook").toInt(), 215);
    EXPECT_EQ(store.value(root + "RECORD/DatRecFile").toString(),
              QStringLiteral("/home/op/REC/run.1.VRec"));
}

// The Live view keeps its own section: open or closed, time window, switches and log file.
TEST_F(SettingsStoreTest, LiveSectionRoundTrip) {
    {
        QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
        const AppSettings first = LoadSettings(store);
        EXPECT_EQ(first.live.open, 0);
        EXPECT_EQ(first.live.window, 1);
        EXPECT_EQ(first.live.switches, 0x1F);
        AppSettings written;
        written.live = {1, 3, 0x05, "/home/op/live.csv", 1};
        SaveSettings(store, written, 8);
    }
    QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
    const LiveSettings read = LoadSettings(store).live;
    EXPECT_EQ(read.open, 1);
    EXPECT_EQ(read.window, 3);
    EXPECT_EQ(read.switches, 0x05);
    EXPECT_EQ(read.logPath, "/home/op/live.csv");
    EXPECT_EQ(read.logToFile, 1);
    EXPECT_EQ(store.value("Velmora Communication Tool/LIVE/LogPath").toString(),
              QStringLiteral("/home/op/live.csv"));
}

TEST_F(SettingsStoreTest, SmallMaxNIsRaisedAndWrittenBackRaised) {
    {
        QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
        store.setValue("Velmora Communication Tool/RECORD/MaxN", 100);
    }
    QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
    const AppSettings read = LoadSettings(store);
    EXPECT_EQ(read.MaxN, 14400);
    SaveSettings(store, read, 6);
    EXPECT_EQ(store.value("Velmora Communication Tool/RECORD/MaxN").toInt(), 14400);
}

TEST_F(SettingsStoreTest, RecentFileListRoundTrip) {
    RecentFileList list;
    list.Add("/r/old.VRec");
    list.Add("/r/new.VRec");
    {
        QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
        store.setValue("Velmora Communication Tool/Recent File List/File3", "/r/stale.VRec");
        SaveRecentFiles(store, list);
    }
    QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(store.value("Velmora Communication Tool/Recent File List/File1").toString(),
              QStringLiteral("/r/new.VRec"));
    RecentFileList read;
    LoadRecentFiles(store, read);
    EXPECT_EQ(read.entries(), (std::vector<std::string>{"/r/new.VRec", "/r/old.VRec"}));
}

} // namespace
} // namespace velmora::app
