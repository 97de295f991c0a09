#pragma once
// The script texts the document hands to the map page. Pure: the web view side is
// MapBridge. Numbers are written with a decimal point whatever the locale.

#include "telemetry/TelemetryStore.h"

#include <optional>
#include <string>

namespace tvx::map {

// "var marker = new google.maps.Marker({position: new google.maps.LatLng(%f, %f), map: map}); ..."
std::string markerScript(float latitude, float longitude);

inline constexpr const char* kRemoveMarkerScript = "marker.setMap(null);";
inline constexpr const char* kDelPreviousRouteScript = "line.setMap(null);";
inline constexpr const char* kClearRouteScript = "map.clearOverlays();";

// The route script for a fix list: every 'A' fix in list order, shifted by the region offset
// when the map's tiles are drawn in GCJ-02 (shiftForMap), else as recorded. Empty when no
// fix is valid.
std::optional<std::string> buildRouteScript(const telemetry::GpsInfoList& fixes, bool shiftForMap = false);

} // namespace tvx::map
