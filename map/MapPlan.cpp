/*
 * Sorts a reading into a map left alone, reloaded, redrawn or cleared, and lists the calls for it
 * in order.
 */
#include "map/MapPlan.h"

#include "map/MapScripts.h"

namespace tvx::map {

MapPlan mapPlanForReading(const telemetry::TelemetryReading& reading, bool shiftForMap)
{
    MapPlan plan;
    if (!reading.replacesLists())
        return plan;
    if (reading.outcome == telemetry::ReadingOutcome::NoTelemetry) {
        plan.calls = {MapCall::LoadMap, MapCall::ClearRouteAtGMap, MapCall::LoadMap};
        return plan;
    }
    std::optional<std::string> script;
    if (!reading.fixes.empty())
        script = buildRouteScript(reading.fixes, shiftForMap);
    if (script && !script->empty()) {
        plan.calls = {MapCall::DelPreviousRouteAtMap, MapCall::Wait, MapCall::SetRouteAtGMap};
        plan.routeScript = std::move(script);
    } else {
        // Reached for an empty fix list and also for one without an 'A' fix, where
        // buildRouteScript returns nullopt.
        plan.calls = {MapCall::ClearRouteAtGMap, MapCall::LoadMap};
    }
    return plan;
}

} // namespace tvx::map
