/*
 * Builds the GPX and GeoJSON text of grouped drives in pieces: the header, then one track or
 * feature per drive, then the footer. readClipFixes supplies the fixes as one list per clip, and
 * both forms pass each list through trackPoints to get the points to draw. GPX keeps the clips
 * apart, while GeoJSON joins them into a single line.
 */
#include "tools/tvx-telemetry/DriveRouteWriter.h"

#include "tools/tvx-telemetry/FileReading.h"
#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/TrackPoints.h"

#include <QDateTime>

#include <cmath>

namespace tvx::tools {
namespace {

std::string isoUtc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toStdString();
}

std::string rounded(double value, int decimals)
{
    // NaN and infinity have no JSON form and would spoil the whole document, so they are written
    // as 0.
    return doubleFixedText(std::isfinite(value) ? value : 0.0, decimals);
}

} // namespace

std::string driveName(const drives::Drive& drive)
{
    return isoUtc(drive.startMs);
}

std::string gpxHeaderOfDrives()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"tvx-telemetry\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
}

std::string gpxTrackOfDrive(const drives::Drive& drive, const ClipFixes& clips)
{
    std::string text = "  <trk>\n    <name>" + driveName(drive) + "</name>\n";
    // A clip without points still gets its segment, an empty one, so segments and clips match one
    // to one.
    for (const telemetry::GpsInfoList& fixes : clips) {
        text += "    <trkseg>\n";
        for (const TrackPoint& p : trackPoints(fixes)) {
            const auto& fix = *p.fix;
            // GPX's longitude stops short of 180: the same meridian is written as -180.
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
    return text;
}

std::string gpxFooterOfDrives()
{
    return "</gpx>\n";
}

std::string geoJsonHeaderOfDrives()
{
    return "{\"type\":\"FeatureCollection\",\"features\":[";
}

std::string geoJsonFeatureOfDrive(const drives::Drive& drive, const ClipFixes& clips, std::size_t index)
{
    std::string coordinates;
    // Counts across clips, so the comma is also right where one clip ends: after a clip of 2
    // points, the next clip's first point sees 2 and gets its comma.
    std::size_t count = 0;
    for (const telemetry::GpsInfoList& fixes : clips) {
        for (const TrackPoint& p : trackPoints(fixes)) {
            coordinates += count++ ? "," : "";
            coordinates += "[" + floatFixedText(p.longitude) + "," + floatFixedText(p.latitude) + "]";
        }
    }
    std::string text = index ? ",\n" : "\n";
    text += "{\"type\":\"Feature\",\"properties\":{\"start\":\"" + isoUtc(drive.startMs) + "\",\"end\":\""
            + isoUtc(drive.endMs) + "\",\"clips\":" + std::to_string(drive.clips.size())
            + ",\"distanceMeters\":" + rounded(drive.distanceMeters, 1)
            + ",\"maxSpeedKmh\":" + rounded(drive.maxSpeedKmh, 1) + "},\"geometry\":";
    // A LineString needs at least two positions. Both branches also close the feature, so the
    // braces balance either way.
    text += count < 2 ? std::string("null}") : "{\"type\":\"LineString\",\"coordinates\":[" + coordinates + "]}}";
    return text;
}

std::string geoJsonFooterOfDrives()
{
    return "\n]}\n";
}

ClipFixes readClipFixes(const std::vector<QString>& paths)
{
    ClipFixes clips;
    clips.reserve(paths.size());
    for (const QString& path : paths) {
        // An unreadable file adds an empty entry and is not skipped, so entry i belongs to
        // paths[i].
        clips.push_back(readFile(path).reading.fixes);
    }
    return clips;
}

} // namespace tvx::tools
