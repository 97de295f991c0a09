#include "drives/ClipSummary.h"

#include "telemetry/VectorState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvx::drives {
namespace {

constexpr double kEarthRadiusMeters = 6371008.8;
constexpr double kKnotsToKmh = 1.852;
// A step faster than this between two fixes 0.2 s apart is a glitch of the receiver,
// not a drive, and adds no distance.
constexpr double kMaxPlausibleKmh = 400.0;

bool onGlobe(double lat, double lng)
{
    return std::isfinite(lat) && std::isfinite(lng) && std::abs(lat) <= 90.0 && std::abs(lng) <= 180.0
           && !(lat == 0.0 && lng == 0.0);
}

} // namespace

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The great-circle step with the cosines of both latitudes given: along a route each
// latitude's cosine serves two steps. The same operations in the same order as
// distanceMeters, so the same metres to the last bit.
double stepMeters(double lat1, double cosLat1, double lng1, double lat2, double cosLat2, double lng2)
{
    const double dLat = (lat2 - lat1) * kRadiansPerDegree;
    const double dLng = (lng2 - lng1) * kRadiansPerDegree;
    const double sinLat = std::sin(dLat / 2);
    const double sinLng = std::sin(dLng / 2);
    const double a = sinLat * sinLat + cosLat1 * cosLat2 * sinLng * sinLng;
    return 2.0 * kEarthRadiusMeters * std::asin(std::min(1.0, std::sqrt(a)));
}

} // namespace

double distanceMeters(double lat1, double lng1, double lat2, double lng2)
{
    return stepMeters(lat1, std::cos(lat1 * kRadiansPerDegree), lng1, lat2, std::cos(lat2 * kRadiansPerDegree), lng2);
}

ClipSummary summarizeClip(const FoundMovie& file, const telemetry::GpsInfoList& fixes, bool hasTelemetry,
                          std::optional<double> containerSeconds)
{
    // The reading was made with dates; the sums below are SSE (see clearUpperVectorState).
    telemetry::clearUpperVectorState();
    ClipSummary clip;
    clip.path = file.path;
    clip.size = file.size;
    clip.modifiedMs = file.modifiedMs;
    clip.fixCount = int(fixes.size());
    clip.durationSeconds = containerSeconds.value_or(double(fixes.size()) / kFixesPerSecond);
    clip.state = hasTelemetry ? ClipState::NoFix : ClipState::NoTelemetry;

    const telemetry::GPS_NMEA_INFO* previous = nullptr;
    std::size_t previousIndex = 0;
    double previousLat = 0.0;
    double previousLng = 0.0;
    double previousCos = 0.0;
    std::optional<std::size_t> firstTimed;
    std::optional<std::size_t> lastTimed;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const auto& fix = fixes[i];
        if (fix.status != 'A') {
            continue;
        }
        const double lat = fix.latitude / 100.0;
        const double lng = fix.longitude / 100.0;
        if (!onGlobe(lat, lng)) {
            continue;
        }
        ++clip.validFixCount;
        const double kmh = double(fix.speedKnots) * kKnotsToKmh;
        if (std::isfinite(kmh) && kmh <= kMaxPlausibleKmh) {
            clip.maxSpeedKmh = std::max(clip.maxSpeedKmh, kmh);
            if (kmh >= kMovingSpeedKmh) {
                clip.movingSeconds += 1.0 / kFixesPerSecond;
            }
        }
        if (fix.dateTime.isValid()) {
            // Turning a local date into an instant costs microseconds: only the first
            // and the last are needed.
            if (!firstTimed) {
                firstTimed = i;
            }
            lastTimed = i;
        }
        // Fixes are 0.2 s apart; stand-ins repeat a point and add nothing (the step between
        // one point and itself is exactly 0 m, so it is not worked out).
        const bool samePoint = previous && lat == previousLat && lng == previousLng;
        const double cosLat = samePoint ? previousCos : std::cos(lat * kRadiansPerDegree);
        if (previous && !samePoint) {
            const double step = stepMeters(previousLat, previousCos, previousLng, lat, cosLat, lng);
            const double seconds = double(i - previousIndex) / kFixesPerSecond;
            if (step * 3.6 <= kMaxPlausibleKmh * seconds) {
                clip.distanceMeters += step;
            }
        }
        previous = &fix;
        previousIndex = i;
        previousLat = lat;
        previousLng = lng;
        previousCos = cosLat;
    }
    if (firstTimed) {
        // Group k of five fixes stands for movie second k + 1 and carries that second's
        // time of day, so the movie began k + 1 seconds before it.
        const qint64 group = qint64(*firstTimed) / qint64(kFixesPerSecond);
        clip.clockStartMs = fixes[*firstTimed].dateTime.toMSecsSinceEpoch() - (group + 1) * 1000;
        clip.lastFixMs = fixes[*lastTimed].dateTime.toMSecsSinceEpoch();
    }
    if (clip.validFixCount > 0) {
        clip.state = ClipState::Telemetry;
    }
    return clip;
}

ClipSummary unreadableClip(const FoundMovie& file, const QString& reason)
{
    ClipSummary clip;
    clip.path = file.path;
    clip.size = file.size;
    clip.modifiedMs = file.modifiedMs;
    clip.state = ClipState::Unreadable;
    clip.reason = reason;
    return clip;
}

} // namespace tvx::drives
