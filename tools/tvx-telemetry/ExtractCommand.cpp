#include "tools/tvx-telemetry/ExtractCommand.h"

#include "tools/tvx-telemetry/CsvWriter.h"
#include "tools/tvx-telemetry/FileReading.h"
#include "tools/tvx-telemetry/GeoJsonWriter.h"
#include "tools/tvx-telemetry/GpxWriter.h"
#include "tools/tvx-telemetry/JsonWriter.h"
#include "tools/tvx-telemetry/Usage.h"

namespace tvx::tools {

std::optional<ExportFormat> parseExportFormat(const QString& name)
{
    if (name == QLatin1String("json")) {
        return ExportFormat::Json;
    }
    if (name == QLatin1String("csv")) {
        return ExportFormat::Csv;
    }
    if (name == QLatin1String("gpx")) {
        return ExportFormat::Gpx;
    }
    if (name == QLatin1String("geojson")) {
        return ExportFormat::GeoJson;
    }
    return std::nullopt;
}

int runExtractCommand(ExportFormat format, const QStringList& files, QTextStream& out,
                      QTextStream& err)
{
    int status = 0;
    FileReadings whole;  // the document forms need every file before they are written
    if (format == ExportFormat::Csv) {
        out << QString::fromStdString(csvHeader());
    }
    for (const QString& file : files) {
        FileReading fileReading = readFile(file);
        if (fileReading.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
            reportUnreadable(err, fileReading);
            status = 1;
        }
        switch (format) {
        case ExportFormat::Json:
            out << QString::fromStdString(readingJson(fileReading)) << '\n';
            break;
        case ExportFormat::Csv:
            out << QString::fromStdString(csvRows(fileReading));
            break;
        case ExportFormat::Gpx:
        case ExportFormat::GeoJson:
            whole.push_back(std::move(fileReading));
            break;
        }
        out.flush();
    }
    if (format == ExportFormat::Gpx) {
        out << QString::fromStdString(gpxDocument(whole));
    } else if (format == ExportFormat::GeoJson) {
        out << QString::fromStdString(geoJsonDocument(whole));
    }
    out.flush();
    return status;
}

} // namespace tvx::tools
