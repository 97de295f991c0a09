#pragma once
// The movie readers by file and by bytes in memory. Every byte comes from a bounded
// window of the file; a reader never throws and never reads outside the file. The choice
// of reader by extension is the reader table's (ReaderTable.h).

#include "telemetry/ReaderTable.h"
#include "telemetry/Reading.h"

#include <QByteArray>
#include <QString>

namespace tvx::telemetry {

// MOV: fixes and G-sensor samples from the blocks after the sound chunks.
TelemetryReading readMovTelemetry(const QString& path);
// AVI: fixes through the index.
TelemetryReading readAviTelemetry(const QString& path);

// The same readers on a file held in memory (fuzzing, tests).
TelemetryReading readMovTelemetryFromBytes(const QByteArray& file);
TelemetryReading readAviTelemetryFromBytes(const QByteArray& file);

} // namespace tvx::telemetry
