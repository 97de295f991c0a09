#pragma once
// The points of a file's track as the exports draw it: the valid fixes at their
// recorded (unshifted) positions, in list order.

#include "telemetry/TelemetryStore.h"

#include <vector>

namespace tvx::tools {

struct TrackPoint {
    float latitude = 0.0f;  // degrees
    float longitude = 0.0f; // degrees
    const telemetry::GPS_NMEA_INFO* fix = nullptr;
};

// Only 'A' fixes; a fix that merely repeats the point before it (the readers' stand-in
// for a stale or damaged record) adds no point, and a position off the globe is left
// out, since no track format can hold it.
std::vector<TrackPoint> trackPoints(const telemetry::GpsInfoList& fixes);

} // namespace tvx::tools
