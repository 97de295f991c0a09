#pragma once
// The JSON form of a reading: one object per file, on one line of its own.

#include "tools/tvx-telemetry/FileReading.h"

#include <string>

namespace tvx::tools {

// One decoded fix with every field under its own name.
std::string fixJson(const telemetry::GPS_NMEA_INFO& fix);

// {"file", "reader", "outcome", "fixes", "gsensor", "plotRecordCount", "mapCalls",
//  "routeScript"}, without a line break.
std::string readingJson(const FileReading& fileReading);

} // namespace tvx::tools
