#pragma once
// The endings the two readers share: unreadable, and no telemetry.

#include "telemetry/Reading.h"

namespace tvx::telemetry {

// Nothing could be read: no list, plot or map is touched.
TelemetryReading unreadableReading(std::string reader, QString errorString);

// No telemetry in the file: the fix list empties.
TelemetryReading noTelemetryReading(std::string reader);

} // namespace tvx::telemetry
