#pragma once
// One file named on the command line and what reading it gave.

#include "map/MapPlan.h"
#include "telemetry/Reading.h"

#include <QString>

#include <vector>

namespace tvx::tools {

struct FileReading {
    QString file; // as given on the command line
    telemetry::TelemetryReading reading;
};

using FileReadings = std::vector<FileReading>;

// The outcome as the writers name it: "telemetry", "no-telemetry" or "unreadable".
const char* outcomeName(telemetry::ReadingOutcome outcome);
// The map call as the document names it; the pause is "wait 0.5".
const char* mapCallName(map::MapCall call);

// Reads one file as the document does right after resetting its displays: a fresh
// reader state, the reader chosen by the extension. A file that cannot be opened at all
// is unreadable whatever its extension.
FileReading readFile(const QString& file);
// The same, the file found under localFile, the name as the system gave it (bytes): a name
// that is not valid UTF-8 has no QString that leads back to the file. file is what is shown.
FileReading readFile(const QString& file, const QByteArray& localFile);

} // namespace tvx::tools
