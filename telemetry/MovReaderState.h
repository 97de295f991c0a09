#pragma once
// The MOV reader's state that outlives one block. Each reading starts from the state a
// display reset leaves; only the reader and its tests see it.

#include "telemetry/ByteSource.h"
#include "telemetry/Reading.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tvx::telemetry {

struct ReaderState {
    int32_t previousSequenceNumber = -1;
    QDateTime previousDateTime = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
};

// From a given state, which the reading advances; a read of the source that fails makes
// the reading Unreadable and leaves state as it was.
TelemetryReading readMovTelemetryFromSource(const ByteSource& source, ReaderState& state);
TelemetryReading readMovTelemetryFromBytes(const QByteArray& file, ReaderState& state);
TelemetryReading readMovTelemetry(const QString& path, ReaderState& state);

} // namespace tvx::telemetry
