// What the map is asked to do for each kind of reading, in order.

#include "map/MapPlan.h"
#include "map/MapScripts.h"

#include <gtest/gtest.h>

namespace {

using tvx::map::MapCall;
using tvx::map::mapPlanForReading;
using tvx::telemetry::GPS_NMEA_INFO;
using tvx::telemetry::ReadingOutcome;
using tvx::telemetry::TelemetryReading;

// Positions are stored as degrees times 100, so 13950 is 139.5 east. Status A marks a valid fix; V
// marks one that the route must skip.
GPS_NMEA_INFO fix(char status, float latitude)
{
    GPS_NMEA_INFO f;
    f.status = status;
    f.latitude = latitude;
    f.longitude = 13950.0f;
    return f;
}

// A reading with at least one valid fix gets the route calls, and only then a script. Telemetry
// without a valid fix clears the route and loads the map.
TEST(MapPlan, EachKindOfReading)
{
    struct Case {
        const char* name;
        // The reader decides too: with NoTelemetry, a named reader still leads to three calls,
        // while kNoReader leads to none.
        const char* reader;
        ReadingOutcome outcome;
        std::vector<GPS_NMEA_INFO> fixes;
        std::vector<MapCall> calls;
        bool route;
    };
    // The old route goes first, and the wait stands between its removal and the new route.
    const std::vector<MapCall> route{MapCall::DelPreviousRouteAtMap, MapCall::Wait, MapCall::SetRouteAtGMap};
    const std::vector<Case> cases{
        {"valid fixes",
         "mov",
         ReadingOutcome::Telemetry,
         {fix('V', 3500), fix('A', 3501), fix('A', 3502)},
         route,
         true},
        {"one valid fix still centres the map", "avi", ReadingOutcome::Telemetry, {fix('A', 3501)}, route, true},
        {"no valid fix",
         "mov",
         ReadingOutcome::Telemetry,
         {fix('V', 3500), fix('V', 3501)},
         {MapCall::ClearRouteAtGMap, MapCall::LoadMap},
         false},
        {"no fix at all", "avi", ReadingOutcome::Telemetry, {}, {MapCall::ClearRouteAtGMap, MapCall::LoadMap}, false},
        {"no telemetry",
         "mov",
         ReadingOutcome::NoTelemetry,
         {},
         {MapCall::LoadMap, MapCall::ClearRouteAtGMap, MapCall::LoadMap},
         false},
        {"unreadable", "avi", ReadingOutcome::Unreadable, {}, {}, false},
        {"no reader for the file", tvx::telemetry::kNoReader, ReadingOutcome::NoTelemetry, {}, {}, false},
    };
    for (const Case& c : cases) {
        TelemetryReading reading;
        reading.reader = c.reader;
        reading.outcome = c.outcome;
        reading.fixes = c.fixes;
        const tvx::map::MapPlan plan = mapPlanForReading(reading);
        EXPECT_EQ(plan.calls, c.calls) << c.name;
        // Checked in both directions, so a plan without a route must not carry a script.
        EXPECT_EQ(plan.routeScript.has_value(), c.route) << c.name;
        if (c.route) {
            // The script has to be the one built without the shift for GCJ-02 maps, the default of
            // buildRouteScript.
            EXPECT_EQ(plan.routeScript, tvx::map::buildRouteScript(reading.fixes)) << c.name;
        }
    }
}

} // namespace
