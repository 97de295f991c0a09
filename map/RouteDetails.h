#pragma once
// What the map page is told about a route beside the route script: each valid fix with its
// time of day and speed in the user's unit (the hover's text, the click's fix), the speed
// bands that colour the line with their legend, and the driving events as markers. Handed
// to the page as one call whose argument is JSON, so no text in it can become script.
// Pure: MapBridge hands the script over, the document fills the input.

#include "telemetry/TelemetryStore.h"

#include <functional>
#include <string>
#include <vector>

namespace tvx::map {

// Speeds from `from` (in the unit shown) up to the next band's from; the last has no end.
struct SpeedBand {
    double from = 0.0;
    std::string colour; // "#rrggbb"
    std::string label;  // the legend's text, "50–80"
};

// The bands of a unit, slowest first: town, main road, highway speeds, each with a colour
// that stays apart from the others and from the map's own colours.
std::vector<SpeedBand> speedBands(bool milesPerHour);

// The band a speed falls in (0 for a speed below every band).
int speedBandOf(const std::vector<SpeedBand>& bands, double speed);

struct RouteEventMark {
    std::size_t fixIndex = 0; // where it is drawn; a fix without a valid position is skipped
    std::string kind;         // "harsh-braking", ...
    std::string text;         // the tooltip, "Harsh braking · 09:30:14 · 0.52 g"
};

struct RouteDetailsInput {
    int routeId = 0;         // told back by the page with a chosen fix
    bool bySpeed = true;     // colour by speed bands, else the route's own colour
    bool shiftForMap = false; // as for buildRouteScript
    std::string speedUnit;   // "km/h", the legend's title
    std::vector<SpeedBand> bands;
    // Of a valid fix: its speed in the unit shown, the texts of the hover.
    std::function<double(std::size_t fixIndex)> speed;
    std::function<std::string(std::size_t fixIndex)> speedText;
    std::function<std::string(std::size_t fixIndex)> timeOfDay;
    std::vector<RouteEventMark> events;
};

// "tvxShowRouteDetails({...});" for the fixes the route script drew, or empty when no fix
// is valid. Every 'A' fix in list order.
std::string routeDetailsScript(const telemetry::GpsInfoList& fixes, const RouteDetailsInput& input);

} // namespace tvx::map
