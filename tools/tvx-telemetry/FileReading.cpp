#include "tools/tvx-telemetry/FileReading.h"

#include "telemetry/ReaderTable.h"

#include <QFile>
#include <QFileInfo>

namespace tvx::tools {

const char* outcomeName(telemetry::ReadingOutcome outcome)
{
    switch (outcome) {
    case telemetry::ReadingOutcome::Telemetry: return "telemetry";
    case telemetry::ReadingOutcome::NoTelemetry: return "no-telemetry";
    case telemetry::ReadingOutcome::Unreadable: return "unreadable";
    }
    return "unreadable";
}

const char* mapCallName(map::MapCall call)
{
    switch (call) {
    case map::MapCall::LoadMap: return "loadMap";
    case map::MapCall::ClearRouteAtGMap: return "clearRouteAtGMap";
    case map::MapCall::DelPreviousRouteAtMap: return "delPreviousRouteAtMap";
    case map::MapCall::Wait: return "wait 0.5";
    case map::MapCall::SetRouteAtGMap: return "setRouteAtGMap";
    }
    return "";
}

FileReading readFile(const QString& file)
{
    FileReading result;
    result.file = file;
    result.reading = telemetry::readTelemetryForPath(file);
    if (result.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
        if (result.reading.errorString.isEmpty()) {
            result.reading.errorString = QStringLiteral("the file cannot be read");
        }
        return result;
    }
    // Files of other types are not read by any reader, which would hide a missing or
    // unreadable file behind "no-telemetry".
    if (!telemetry::readerForPath(file)) {
        QFile probe(file);
        if (QFileInfo(file).isDir()) {
            result.reading.outcome = telemetry::ReadingOutcome::Unreadable;
            result.reading.errorString = QStringLiteral("it is a folder");
        } else if (!probe.open(QIODevice::ReadOnly)) {
            result.reading.outcome = telemetry::ReadingOutcome::Unreadable;
            result.reading.errorString = probe.errorString();
        }
    }
    return result;
}

} // namespace tvx::tools
