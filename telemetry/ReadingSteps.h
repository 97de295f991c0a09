#pragma once
// The endings the two readers share: the route or its absence, and the no-telemetry path.

#include "telemetry/Reading.h"

namespace tvx::telemetry {

// Nothing could be read: no list, plot or map is touched.
TelemetryReading unreadableReading(std::string reader, QString errorString);

// No telemetry in the file: the map is reloaded without a route and the fix list empties.
TelemetryReading noTelemetryReading(std::string reader);

// Adds the map calls for the reading's fix list: the route through its 'A' fixes, or a
// cleared map when there is none.
void addRouteCalls(TelemetryReading& reading);

} // namespace tvx::telemetry
