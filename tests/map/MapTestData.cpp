/*
 * Builds synthetic drives and works out where their fixes belong on the map. fix stores signed
 * degrees times 100 in single precision and mapPosition divides by 100 again, so the two must
 * change together. routeCases pairs lists of such fixes with the index of the first valid one and
 * the number of valid ones after it.
 */
#include "MapTestData.h"

#include "geo/RegionOffset.h"

namespace tvx::maptest {

// The sign stays in the number as well as in the letter: -58.3816 is stored as about -5838.16 with
// 'W'. Zero gets 'N' and 'E'.
telemetry::GPS_NMEA_INFO fix(char status, double latitudeDegrees, double longitudeDegrees)
{
    telemetry::GPS_NMEA_INFO f;
    f.status = status;
    f.latitude = static_cast<float>(latitudeDegrees * 100.0);
    f.longitude = static_cast<float>(longitudeDegrees * 100.0);
    f.nsIndex = latitudeDegrees < 0 ? 'S' : 'N';
    f.ewIndex = longitudeDegrees < 0 ? 'W' : 'E';
    return f;
}

std::pair<double, double> mapPosition(const telemetry::GPS_NMEA_INFO& f, bool gcj02Map)
{
    // Divides as float and widens afterwards, which keeps the single-precision rounding in the
    // result.
    double latitude = static_cast<double>(f.latitude / 100.0f);
    double longitude = static_cast<double>(f.longitude / 100.0f);
    if (gcj02Map)
        geo::applyRegionOffset(latitude, longitude);
    return {latitude, longitude};
}

std::vector<RouteCase> routeCases()
{
    // In the second case fixes 1, 3 and 4 are valid, giving firstValid 1 and routeLength 2.
    // Repeated positions count too: three equal fixes give 2.
    return {
        {"two valid fixes", {fix('A', 48.8566, 2.3522), fix('A', 48.8570, 2.3530)}, 0, 1},
        {"not valid between and at the end",
         {fix('V', 1, 1), fix('A', 48.8566, 2.3522), fix('V', 48.9, 2.4), fix('A', 48.8570, 2.3530),
          fix('A', 48.8575, 2.3541), fix('V', 0, 0)},
         1,
         2},
        {"southern and western",
         {fix('A', -34.6037, -58.3816), fix('A', -34.6040, -58.3820), fix('A', -34.6045, -58.3825)},
         0,
         2},
        {"repeated positions stay",
         {fix('A', 40.4168, -3.7038), fix('A', 40.4168, -3.7038), fix('A', 40.4168, -3.7038)},
         0,
         2},
        {"inside the offset region, GCJ-02 tiles",
         {fix('A', 35.6812, 139.7671), fix('A', 35.6820, 139.7680)},
         0,
         1,
         true},
        {"inside the offset region, WGS-84 tiles", {fix('A', 35.6812, 139.7671), fix('A', 35.6820, 139.7680)}, 0, 1},
        {"one valid fix", {fix('V', 0, 0), fix('A', 51.5074, -0.1278), fix('V', 0, 0)}, 1, 0},
    };
}

} // namespace tvx::maptest
