#pragma once
// What the map page is asked to do for a reading: its calls in order and the route script.
// Pure: the readers only return data, and MapBridge performs the plan on the page.

#include "telemetry/Reading.h"

#include <optional>
#include <string>
#include <vector>

namespace tvx::map {

// Wait is the half-second pause between removing the old line and sending the new route
// (a timer, never a sleep).
enum class MapCall {
    LoadMap,
    ClearRouteAtGMap,
    DelPreviousRouteAtMap,
    Wait,
    SetRouteAtGMap, // with routeScript
};

struct MapPlan {
    std::vector<MapCall> calls;
    std::optional<std::string> routeScript;
};

// A reading with fixes: the route through its 'A' fixes, or a cleared map when there is
// none. No telemetry in the file: the map is reloaded without a route. A file that could
// not be read, or that no reader takes: the map is not touched (no calls). shiftForMap as
// for buildRouteScript.
MapPlan mapPlanForReading(const telemetry::TelemetryReading& reading, bool shiftForMap = false);

} // namespace tvx::map
