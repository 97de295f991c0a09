#pragma once
// The recorder's own clock for the movie: the date and time of day of its first valid fix,
// and from there the time of day at any moment of the movie. A fix stands for the moment
// at which the tick shows it: fix i (five per second) at i / 5 + 1 seconds of movie time.

#include "telemetry/TelemetryStore.h"

#include <QDateTime>

#include <optional>

namespace tvx::playback {

struct DriveClock {
    QDateTime start;           // the first valid fix's date and time
    double startMovieTime = 0; // the movie time at which that fix is shown
};

// Empty when no fix is valid or none has a date and time (the date object, or else its
// date and time fields read in the local zone, as the readers read them).
std::optional<DriveClock> driveClock(const telemetry::GpsInfoList& fixes);

// The date and time the recorder's clock showed at movieTime (seconds), whole seconds.
QDateTime driveTimeAt(const DriveClock& clock, double movieTime);

} // namespace tvx::playback
