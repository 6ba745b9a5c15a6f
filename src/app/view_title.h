#pragma once
// The document title of the view last chosen: "Meter", "Record", or "Record[name]" once a
// recording is loaded.
#include <optional>
#include <string>
#include <string_view>

namespace velmora::app {

constexpr int kMeterViewIndex = 0;
constexpr int kRecordViewIndex = 1;
constexpr int kLiveViewIndex = 2;

// The file name of a record path without folder and without the part from its last full stop.
std::string RecordNameOfPath(std::string_view path);
// The title, or none when the index is not a view's or that view does not exist.
std::optional<std::string> ViewTitle(int activeViewIndex, bool viewExists, bool recordLoaded,
                                     std::string_view recordPath);

} // namespace velmora::app

namespace velmora::app {

// Whether a file name is a record file's: longer than ".VRec" and ending with it, letter case
// ignored.
bool IsRecordFileName(std::string_view name);
// The name as a record file is saved: ".VRec" appended unless it already ends with it (letter
// case ignored), so that the Open dialog, a drop and the command line find the file again.
std::string WithRecordExtension(std::string_view name);

} // namespace velmora::app
