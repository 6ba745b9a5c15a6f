#pragma once
// The alarm flags of a reading, by the Meter view's own rule (reading_text.h): a value at or
// beyond a limit, rounded as the view shows it, is in alarm. A quantity the reading lacks has
// no alarm.
#include "monitor/instrument_snapshot.h"

#include "model/live_reading.h"
#include "model/status_block.h"

namespace velmora::monitor {

AlarmFlags AlarmsOf(const StatusBlock& status, int kind, const LiveReading& reading);

} // namespace velmora::monitor
