/*
 * Turns a fix list into drawable track points in one pass, dropping fixes not marked 'A', repeats
 * and positions off the globe, and converting the rest to degrees.
 */
#include "tools/tvx-telemetry/TrackPoints.h"

#include "geo/Conversions.h"

#include <cmath>

namespace tvx::tools {
namespace {
bool samePoint(const telemetry::GPS_NMEA_INFO& a, const telemetry::GPS_NMEA_INFO& b)
{
    return a.sequenceNumber == b.sequenceNumber && a.latitude == b.latitude && a.longitude == b.longitude
           && a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.year == b.year && a.month == b.month
           && a.day == b.day;
}
} // namespace

std::vector<TrackPoint> trackPoints(const telemetry::GpsInfoList& fixes)
{
    std::vector<TrackPoint> points;
    const telemetry::GPS_NMEA_INFO* previous = nullptr;
    for (const telemetry::GPS_NMEA_INFO& fix : fixes) {
        if (fix.status != 'A') {
            continue;
        }
        if (previous != nullptr && samePoint(*previous, fix)) {
            continue;
        }
        const float latitude = geo::convertDegree(fix.latitude, 1);
        const float longitude = geo::convertDegree(fix.longitude, 0);
        // NaN fails both range comparisons, so isfinite has to catch it.
        if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0f
            || std::fabs(longitude) > 180.0f) {
            continue;
        }
        // The point keeps the address of an element of fixes, so that list must outlive the result
        // unchanged.
        points.push_back(TrackPoint{latitude, longitude, &fix});
        // Set only for added points, so a repeat is still caught when skipped fixes lie between.
        previous = &fix;
    }
    return points;
}

} // namespace tvx::tools
