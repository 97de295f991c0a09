#pragma once
// The movie readers on any source of bytes: a file, bytes in memory, or (in tests) a
// source whose reads fail. These are the reader table's entries.

#include "telemetry/ByteSource.h"
#include "telemetry/Reading.h"

namespace tvx::telemetry {

// A read of the source that fails makes the reading Unreadable with the source's
// lastError().
TelemetryReading readMovTelemetryFromSource(const ByteSource& source);
TelemetryReading readAviTelemetryFromSource(const ByteSource& source);

} // namespace tvx::telemetry
