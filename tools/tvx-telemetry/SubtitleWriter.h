#pragma once
// The telemetry as a subtitle track, so that any player shows it over the movie: one cue
// per valid fix, for the fifth of a second that fix stands for, with the time of day,
// the speed, the position and the heading.

#include "telemetry/TelemetryStore.h"

#include <string>

namespace tvx::tools {

enum class SubtitleFormat {
    Srt,
    Ass
};
enum class SpeedUnit {
    Kmh,
    Mph
};

// The text of one cue: "09:30:01  42 km/h  N 35°40'48.12\"  E 139°45'58.20\"  87°".
std::string cueText(const telemetry::GPS_NMEA_INFO& fix, SpeedUnit unit);

// A whole subtitle file; nothing but the header when there is no valid fix.
std::string subtitleDocument(const telemetry::GpsInfoList& fixes, SubtitleFormat format, SpeedUnit unit);

} // namespace tvx::tools
