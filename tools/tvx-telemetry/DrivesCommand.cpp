#include "tools/tvx-telemetry/DrivesCommand.h"

#include "drives/CardScan.h"
#include "drives/DriveGrouping.h"
#include "tools/tvx-telemetry/FileReading.h"
#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/TrackPoints.h"
#include "tools/tvx-telemetry/Usage.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <string>
#include <vector>

namespace tvx::tools {
namespace {

using drives::ClipSummary;
using drives::Drive;
using drives::DriveClip;

enum class DrivesFormat {
    Json,
    Gpx,
    GeoJson
};

std::string isoUtc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toStdString();
}

// Distances and speeds to a tenth, times to a hundredth: finer digits are noise of
// the receiver, and stable texts make the output comparable between runs.
std::string rounded(double value, int decimals)
{
    return doubleFixedText(std::isfinite(value) ? value : 0.0, decimals);
}

std::string driveJson(const Drive& drive, const std::vector<ClipSummary>& clips)
{
    std::string text = "{\"start\":\"" + isoUtc(drive.startMs) + "\",\"end\":\"" + isoUtc(drive.endMs) + "\"";
    text += ",\"durationSeconds\":" + rounded(drive.durationSeconds, 2);
    text += ",\"distanceMeters\":" + rounded(drive.distanceMeters, 1);
    text += ",\"movingSeconds\":" + rounded(drive.movingSeconds, 1);
    text += ",\"maxSpeedKmh\":" + rounded(drive.maxSpeedKmh, 1);
    text += ",\"averageSpeedKmh\":" + rounded(drive.averageSpeedKmh(), 1);
    text += ",\"clips\":[";
    for (std::size_t i = 0; i < drive.clips.size(); ++i) {
        const DriveClip& c = drive.clips[i];
        const ClipSummary& clip = clips[std::size_t(c.clip)];
        text += i ? "," : "";
        text += "{\"file\":" + jsonString(clip.path);
        text += ",\"start\":\"" + isoUtc(c.startMs) + "\"";
        text += ",\"offsetSeconds\":" + rounded(c.offsetSeconds, 2);
        text += ",\"durationSeconds\":" + rounded(c.durationSeconds, 2);
        text += ",\"telemetry\":" + std::string(clip.state == drives::ClipState::Telemetry ? "true" : "false");
        text += ",\"placedByFileTime\":" + std::string(c.placedByFileTime ? "true" : "false");
        text += ",\"clockSuspect\":" + std::string(c.clockSuspect ? "true" : "false");
        text += "}";
    }
    text += "]}\n";
    return text;
}

// The valid points of one clip, read again: the scan keeps summaries, not fixes.
std::vector<TrackPoint> clipPoints(const QString& path, telemetry::GpsInfoList& keep)
{
    keep = readFile(path).reading.fixes;
    return trackPoints(keep);
}

std::string gpxDocumentOfDrives(const std::vector<Drive>& drives, const std::vector<ClipSummary>& clips)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<gpx version=\"1.1\" creator=\"tvx-telemetry\" "
                       "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (const Drive& drive : drives) {
        text += "  <trk>\n    <name>" + isoUtc(drive.startMs) + "</name>\n";
        for (const DriveClip& c : drive.clips) {
            telemetry::GpsInfoList fixes;
            const auto points = clipPoints(clips[std::size_t(c.clip)].path, fixes);
            text += "    <trkseg>\n";
            for (const TrackPoint& p : points) {
                const auto& fix = *p.fix;
                const float lng = p.longitude == 180.0f ? -180.0f : p.longitude;
                text += "      <trkpt lat=\"" + floatFixedText(p.latitude) + "\" lon=\"" + floatFixedText(lng) + "\">";
                if (const auto time = utcTimestamp(fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.second)) {
                    text += "<time>" + *time + "</time>";
                }
                text += "</trkpt>\n";
            }
            text += "    </trkseg>\n";
        }
        text += "  </trk>\n";
    }
    text += "</gpx>\n";
    return text;
}

std::string geoJsonOfDrives(const std::vector<Drive>& drives, const std::vector<ClipSummary>& clips)
{
    std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (std::size_t d = 0; d < drives.size(); ++d) {
        const Drive& drive = drives[d];
        std::string coordinates;
        std::size_t count = 0;
        for (const DriveClip& c : drive.clips) {
            telemetry::GpsInfoList fixes;
            for (const TrackPoint& p : clipPoints(clips[std::size_t(c.clip)].path, fixes)) {
                coordinates += count++ ? "," : "";
                coordinates += "[" + floatFixedText(p.longitude) + "," + floatFixedText(p.latitude) + "]";
            }
        }
        text += d ? ",\n" : "\n";
        text += "{\"type\":\"Feature\",\"properties\":{\"start\":\"" + isoUtc(drive.startMs) + "\",\"end\":\""
                + isoUtc(drive.endMs) + "\",\"clips\":" + std::to_string(drive.clips.size())
                + ",\"distanceMeters\":" + rounded(drive.distanceMeters, 1)
                + ",\"maxSpeedKmh\":" + rounded(drive.maxSpeedKmh, 1) + "},\"geometry\":";
        text += count < 2 ? std::string("null}") : "{\"type\":\"LineString\",\"coordinates\":[" + coordinates + "]}}";
    }
    text += "\n]}\n";
    return text;
}

} // namespace

int runDrivesCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    DrivesFormat format = DrivesFormat::Json;
    double gap = drives::kDefaultDriveGapSeconds;
    QStringList roots;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        if (word == QLatin1String("--format") && i + 1 < args.size()) {
            const QString name = args[++i];
            if (name == QLatin1String("json")) {
                format = DrivesFormat::Json;
            } else if (name == QLatin1String("gpx")) {
                format = DrivesFormat::Gpx;
            } else if (name == QLatin1String("geojson")) {
                format = DrivesFormat::GeoJson;
            } else {
                return usageError(err, QStringLiteral("unknown drives format %1").arg(name));
            }
        } else if (word == QLatin1String("--gap") && i + 1 < args.size()) {
            const auto seconds = parseNumber(args[++i]);
            if (!seconds || *seconds < 0) {
                return usageError(err, QStringLiteral("--gap needs seconds, 0 or more"));
            }
            gap = *seconds;
        } else if (word.startsWith(QLatin1Char('-'))) {
            return usageError(err, QStringLiteral("unknown option %1").arg(word));
        } else {
            roots << word;
        }
    }
    if (roots.isEmpty()) {
        return usageError(err, QStringLiteral("drives needs a folder"));
    }

    drives::CardScanOptions options;
    options.suffixes = {QStringLiteral("mov"), QStringLiteral("avi")};
    std::atomic_bool cancel{false};
    const drives::CardScanResult scan = drives::scanCard(roots, options, cancel);
    const drives::Grouping grouping = drives::groupIntoDrives(scan.clips, gap);

    int status = 0;
    for (const drives::ScanProblem& problem : scan.problems) {
        err << "tvx-telemetry: " << problem.path << ": " << problem.reason << '\n';
        status = 1;
    }
    for (int index : grouping.unreadable) {
        const ClipSummary& clip = scan.clips[std::size_t(index)];
        err << "tvx-telemetry: " << clip.path << ": " << clip.reason << '\n';
        status = 1;
    }
    if (!scan.message.isEmpty()) {
        err << "tvx-telemetry: " << scan.message << '\n';
        status = 1;
    }
    err.flush();

    std::string text;
    switch (format) {
    case DrivesFormat::Json:
        for (const Drive& drive : grouping.drives) {
            text += driveJson(drive, scan.clips);
        }
        break;
    case DrivesFormat::Gpx:
        text = gpxDocumentOfDrives(grouping.drives, scan.clips);
        break;
    case DrivesFormat::GeoJson:
        text = geoJsonOfDrives(grouping.drives, scan.clips);
        break;
    }
    out << QString::fromStdString(text);
    out.flush();
    return status;
}

} // namespace tvx::tools
