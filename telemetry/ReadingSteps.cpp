/*
 * Builds the two readings that end without data. Both leave fixes and gsensor at their defaults,
 * so publishing the second empties the fix list while publishing the first changes nothing.
 */
#include "telemetry/ReadingSteps.h"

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
    return reading;
}

} // namespace tvx::telemetry
