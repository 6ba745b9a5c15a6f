#pragma once
// The settings in the per-user store: QSettings("Kelbrin", "RM410_ENU"), one group per section
// under "Velmora Communication Tool".
#include "app_settings.h"
#include "recent_files.h"

class QSettings;

namespace velmora::app {

constexpr const char* kSettingsOrganization = "Kelbrin";
constexpr const char* kSettingsApplication = "RM410_ENU";
constexpr const char* kSettingsRoot = "Velmora Communication Tool";

// Reads every value the program reads, with its default when absent; applies the MaxN floor.
AppSettings LoadSettings(QSettings& store);
// Writes the nine values written at exit, in their order; DevType from the device kind.
void SaveSettings(QSettings& store, const AppSettings& settings, int deviceKind);
// The look value written at every start.
void WriteApplicationLook(QSettings& store);
// The recent-file list: File1 to File8.
void LoadRecentFiles(QSettings& store, RecentFileList& list);
void SaveRecentFiles(QSettings& store, const RecentFileList& list);

} // namespace velmora::app
