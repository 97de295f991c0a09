#pragma once
// The two movie readers and the choice between them. Every byte comes from a bounded
// window of the file; a reader never throws and never reads outside the file.

#include "telemetry/Reading.h"

#include <QByteArray>
#include <QString>

namespace tvx::telemetry {

// MOV: fixes and G-sensor samples from the blocks after the sound chunks.
TelemetryReading readMovTelemetry(const QString& path, ReaderState& state);
// AVI: fixes through the index.
TelemetryReading readAviTelemetry(const QString& path);

// The same readers on a file held in memory (fuzzing, tests).
TelemetryReading readMovTelemetryFromBytes(const QByteArray& file, ReaderState& state);
TelemetryReading readAviTelemetryFromBytes(const QByteArray& file);

// By extension, in any letter case: "mov" and "avi" choose their reader; any other
// file reads nothing (reader "none", outcome NoTelemetry; it replaces no list and asks
// nothing of the map).
TelemetryReading readTelemetryForPath(const QString& path, ReaderState& state);

} // namespace tvx::telemetry
