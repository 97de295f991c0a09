/*
 * Picks the reader by the file name's extension, in either letter case, and hands the caller's
 * ReaderState to the MOV branch alone. Other extensions yield NoTelemetry under kNoReader without
 * the file being opened.
 */
#include "telemetry/Readers.h"

#include <QFileInfo>

namespace tvx::telemetry {

TelemetryReading readTelemetryForPath(const QString& path, ReaderState& state)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension.compare(QLatin1String("mov"), Qt::CaseInsensitive) == 0) {
        return readMovTelemetry(path, state);
    }
    if (extension.compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0) {
        return readAviTelemetry(path);
    }
    TelemetryReading reading;
    reading.reader = kNoReader;
    reading.outcome = ReadingOutcome::NoTelemetry;
    return reading;
}

} // namespace tvx::telemetry
