#pragma once
// The telemetry readers, one entry per container. Every file filter of the player, its
// choice of reader and tvx-telemetry's come from this table; adding a container is a
// reader file of its own and one entry here.

#include "telemetry/ByteSource.h"
#include "telemetry/Reading.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <string_view>

namespace tvx::telemetry {

struct TelemetryReader {
    std::string_view name;       // the reading's reader: "mov"
    std::string_view extensions; // lower case, without the dot, separated by spaces
    TelemetryReading (*read)(const ByteSource& source);
};

std::span<const TelemetryReader> telemetryReaders();

// The reader for a file's extension, in any letter case; null when none takes it.
const TelemetryReader* readerForPath(const QString& path);

// Every extension of the table, in table order, lower case and without the dot.
QStringList telemetryExtensions();

// Reads a file with the reader of its extension. A file no reader takes reads nothing:
// reader kNoReader, outcome NoTelemetry, no lists. A file that cannot be opened is
// Unreadable with the reason.
TelemetryReading readTelemetryForPath(const QString& path);
// The same for a path as the system spells it (bytes), which reaches a file whose name is not
// valid UTF-8 and so has no QString that leads back to it.
TelemetryReading readTelemetryForPath(const QByteArray& localPath);

} // namespace tvx::telemetry
