#pragma once
// The two movie readers on any source of bytes: a file, bytes in memory, or (in tests) a
// source whose reads fail.

#include "telemetry/ByteSource.h"
#include "telemetry/Reading.h"

namespace tvx::telemetry {

// A read of the source that fails makes the reading Unreadable with the source's
// lastError(); the MOV reader then leaves state as it was.
TelemetryReading readMovTelemetryFromSource(const ByteSource& source, ReaderState& state);
TelemetryReading readAviTelemetryFromSource(const ByteSource& source);

} // namespace tvx::telemetry
