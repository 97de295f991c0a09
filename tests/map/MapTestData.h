#pragma once
// Synthetic drives shared by the map tests in the web engine and in Chromium.

#include "telemetry/TelemetryStore.h"

#include <utility>
#include <vector>

namespace tvx::maptest {

telemetry::GPS_NMEA_INFO fix(char status, double latitudeDegrees, double longitudeDegrees);

// A fix's position as the route script writes it: single precision, with the region
// offset for a map drawn in GCJ-02.
std::pair<double, double> mapPosition(const telemetry::GPS_NMEA_INFO& fix, bool gcj02Map = false);

struct RouteCase {
    const char* name;
    telemetry::GpsInfoList fixes;
    std::size_t firstValid; // index of the fix the map is centred on
    int routeLength;        // route points after it
    bool gcj02Map = false;  // the route drawn for tiles in GCJ-02
};

std::vector<RouteCase> routeCases();

} // namespace tvx::maptest
