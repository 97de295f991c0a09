/*
 * Reads movie files in order and writes their telemetry in the chosen form. JSON, CSV and
 * subtitles go out while the loop runs, whereas the GPX, GeoJSON and KML readings are collected
 * and written as one document after it. An unreadable file sets the status to 1 but does not end
 * the loop.
 */
#include "tools/tvx-telemetry/ExtractCommand.h"

#include "tools/tvx-telemetry/CsvWriter.h"
#include "tools/tvx-telemetry/FileReading.h"
#include "tools/tvx-telemetry/GeoJsonWriter.h"
#include "tools/tvx-telemetry/GpxWriter.h"
#include "tools/tvx-telemetry/JsonWriter.h"
#include "tools/tvx-telemetry/KmlWriter.h"
#include "tools/tvx-telemetry/SubtitleWriter.h"
#include "tools/tvx-telemetry/Usage.h"

namespace tvx::tools {

// The comparison is exact: "gpx" is accepted, "GPX" gives nullopt, and the caller has to handle
// that.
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
    if (name == QLatin1String("kml")) {
        return ExportFormat::Kml;
    }
    if (name == QLatin1String("srt")) {
        return ExportFormat::Srt;
    }
    if (name == QLatin1String("ass")) {
        return ExportFormat::Ass;
    }
    return std::nullopt;
}

int runExtractCommand(ExportFormat format, const QStringList& files, QTextStream& out, QTextStream& err,
                      bool milesPerHour, const QList<QByteArray>& localFiles)
{
    if ((format == ExportFormat::Srt || format == ExportFormat::Ass) && files.size() != 1) {
        // A subtitle track belongs to one movie.
        return usageError(err, QStringLiteral("subtitles are made for one file at a time"));
    }
    int status = 0;
    FileReadings whole; // the document forms need every file before they are written
    // Written ahead of the loop, so the header appears once, even if no file yields a row.
    if (format == ExportFormat::Csv) {
        out << QString::fromStdString(csvHeader());
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        // The two lists are paired by position, so the byte names are used only when the lengths
        // agree. With the empty default the name is encoded from the QString.
        FileReading fileReading = localFiles.size() == files.size() ? readFile(file, localFiles[i]) : readFile(file);
        if (fileReading.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
            // Has to come before the switch, which may move fileReading away. The unreadable
            // reading still goes on to the switch, so the JSON form writes an object for it too.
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
        case ExportFormat::Kml:
            // Moved to spare a copy of the fix list; fileReading must not be used after this.
            whole.push_back(std::move(fileReading));
            break;
        case ExportFormat::Srt:
        case ExportFormat::Ass:
            // An unreadable movie gives no subtitle text at all, not an empty track.
            if (fileReading.reading.outcome != telemetry::ReadingOutcome::Unreadable) {
                out << QString::fromStdString(subtitleDocument(
                    fileReading.reading.fixes, format == ExportFormat::Srt ? SubtitleFormat::Srt : SubtitleFormat::Ass,
                    milesPerHour ? SpeedUnit::Mph : SpeedUnit::Kmh));
            }
            break;
        }
        out.flush();
    }
    if (format == ExportFormat::Gpx) {
        out << QString::fromStdString(gpxDocument(whole));
    } else if (format == ExportFormat::GeoJson) {
        out << QString::fromStdString(geoJsonDocument(whole));
    } else if (format == ExportFormat::Kml) {
        out << QString::fromStdString(kmlDocument(whole));
    }
    out.flush();
    return status;
}

} // namespace tvx::tools
