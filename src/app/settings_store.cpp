#include "settings_store.h"

#include <QSettings>
#include <QString>

namespace velmora::app {

namespace {

QString Key(const char* section, const char* name) {
    return QStringLiteral("%1/%2/%3")
        .arg(QLatin1String(kSettingsRoot), QLatin1String(section), QLatin1String(name));
}

int ReadInt(QSettings& store, const char* section, const char* name, int fallback) {
    bool ok = false;
    const int value = store.value(Key(section, name)).toInt(&ok);
    return ok ? value : fallback;
}

void WriteInt(QSettings& store, const char* section, const char* name, int value) {
    store.setValue(Key(section, name), value);
}

QString RecentKey(size_t index) {
    return Key("Recent File List", QStringLiteral("File%1").arg(index + 1).toLatin1().constData());
}

} // namespace

AppSettings LoadSettings(QSettings& store) {
    AppSettings s;
    s.Cx = ReadInt(store, "WINSIZE", "Cx", kDefaultCx);
    s.Cy = ReadInt(store, "WINSIZE", "Cy", kDefaultCy);
    s.ReadParamInterval =
        ReadInt(store, "READPARAM", "ReadParamInterval", kDefaultReadParamInterval);
    s.EnAutoReadParam = ReadInt(store, "READPARAM", "EnAutoReadParam", kDefaultEnAutoReadParam);
    s.TrendPos = ReadInt(store, "TREND", "TrendPos", kDefaultTrendPos);
    s.MaxN = ApplyMaxNFloor(ReadInt(store, "RECORD", "MaxN", kDefaultMaxN));
    s.DatRecFile = store.value(Key("RECORD", "DatRecFile"), QString()).toString().toStdString();
    s.live.open = ReadInt(store, "LIVE", "Open", s.live.open);
    s.live.window = ReadInt(store, "LIVE", "Window", s.live.window);
    s.live.switches = ReadInt(store, "LIVE", "Switches", s.live.switches);
    s.live.logPath = store.value(Key("LIVE", "LogPath"), QString()).toString().toStdString();
    s.live.logToFile = ReadInt(store, "LIVE", "LogToFile", s.live.logToFile);
    return s;
}

void SaveSettings(QSettings& store, const AppSettings& s, int deviceKind) {
    WriteInt(store, "WINSIZE", "Cx", s.Cx);
    WriteInt(store, "WINSIZE", "Cy", s.Cy);
    WriteInt(store, "READPARAM", "DevType", deviceKind);
    WriteInt(store, "READPARAM", "ReadParamInterval", s.ReadParamInterval);
    WriteInt(store, "READPARAM", "EnAutoReadParam", s.EnAutoReadParam);
    WriteInt(store, "SELCOMM", "Comm", s.Comm);
    WriteInt(store, "RECORD", "MaxN", s.MaxN);
    store.setValue(Key("RECORD", "DatRecFile"), QString::fromStdString(s.DatRecFile));
    WriteInt(store, "TREND", "TrendPos", s.TrendPos);
    WriteInt(store, "LIVE", "Open", s.live.open);
    WriteInt(store, "LIVE", "Window", s.live.window);
    WriteInt(store, "LIVE", "Switches", s.live.switches);
    store.setValue(Key("LIVE", "LogPath"), QString::fromStdString(s.live.logPath));
    WriteInt(store, "LIVE", "LogToFile", s.live.logToFile);
    store.sync();
}

void WriteApplicationLook(QSettings& store) {
    WriteInt(store, "Workspace", "ApplicationLook", kApplicationLook);
}

void LoadRecentFiles(QSettings& store, RecentFileList& list) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < kRecentFileCapacity; ++i)
        paths.push_back(store.value(RecentKey(i), QString()).toString().toStdString());
    list.Assign(paths);
}

void SaveRecentFiles(QSettings& store, const RecentFileList& list) {
    for (size_t i = 0; i < kRecentFileCapacity; ++i) {
        if (i < list.size())
            store.setValue(RecentKey(i), QString::fromStdString(list.entries()[i]));
        else
            store.remove(RecentKey(i));
    }
    store.sync();
}

} // namespace velmora::app
