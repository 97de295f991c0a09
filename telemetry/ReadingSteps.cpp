#include "telemetry/ReadingSteps.h"

#include "map/MapScripts.h"

#include <utility>

namespace tvx::telemetry {

TelemetryReading unreadableReading(std::string reader, QString errorString)
{
    TelemetryReading reading;
    reading.reader = std::move(reader);
    reading.outcome = ReadingOutcome::Unreadable;
    reading.errorString = std::move(errorString);
    return reading;
}

TelemetryReading noTelemetryReading(std::string reader)
{
    TelemetryReading reading;
    reading.reader = std::move(reader);
    reading.outcome = ReadingOutcome::NoTelemetry;
    reading.mapCalls = {MapCall::LoadMap, MapCall::ClearRouteAtGMap, MapCall::LoadMap};
    return reading;
}

void addRouteCalls(TelemetryReading& reading)
{
    std::optional<std::string> script;
    if (!reading.fixes.empty()) {
        script = map::buildRouteScript(reading.fixes);
    }
    if (script && !script->empty()) {
        reading.mapCalls.insert(reading.mapCalls.end(),
                                {MapCall::DelPreviousRouteAtMap, MapCall::Wait, MapCall::SetRouteAtGMap});
        reading.routeScript = std::move(script);
    } else {
        reading.mapCalls.insert(reading.mapCalls.end(), {MapCall::ClearRouteAtGMap, MapCall::LoadMap});
    }
}

} // namespace tvx::telemetry
