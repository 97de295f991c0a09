#include "playback/DriveClock.h"

#include "telemetry/FixDecoding.h"

#include <algorithm>
#include <cmath>

namespace tvx::playback {

namespace {
constexpr double kFixesPerSecond = 5.0;
}

std::optional<DriveClock> driveClock(const telemetry::GpsInfoList& fixes)
{
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const telemetry::GPS_NMEA_INFO& fix = fixes[i];
        if (fix.status != 'A')
            continue;
        // The AVI reader leaves the date object empty; its date and time fields are there.
        const QDateTime when = fix.dateTime.isValid() ? fix.dateTime
                                                      : telemetry::fixDateTime(fix.year, fix.month, fix.day, fix.hour,
                                                                               fix.minute, fix.second);
        if (when.isValid())
            return DriveClock{when, double(i) / kFixesPerSecond + 1.0};
    }
    return std::nullopt;
}

QDateTime driveTimeAt(const DriveClock& clock, double movieTime)
{
    if (!std::isfinite(movieTime))
        movieTime = clock.startMovieTime;
    // The fixes carry whole seconds; so does the clock shown from them.
    const double offset = std::floor(movieTime - clock.startMovieTime + 1e-9);
    return clock.start.addSecs(qint64(std::clamp(offset, -1e9, 1e9)));
}

} // namespace tvx::playback
