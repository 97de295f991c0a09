/*
 * Builds a whole GPX document from the readings, skipping unreadable ones. Positions come from the
 * points of trackPoints, while time, speed and course are taken from the fix behind each point. A
 * reading without points still gives a named track with an empty segment.
 */
#include "tools/tvx-telemetry/GpxWriter.h"

#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/TrackPoints.h"

namespace tvx::tools {

namespace {

// GPX's longitude type stops short of 180 (-180 <= lon < 180); the antimeridian is written
// as -180, the same meridian, so a fix on it still gives a valid document.
float gpxLongitude(float longitude)
{
    // A float holds 180 exactly, so the plain comparison is enough: 180 becomes -180 and 179.5
    // stays.
    return longitude == 180.0f ? -180.0f : longitude;
}

} // namespace

std::string gpxDocument(const FileReadings& readings)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The tvx prefix is bound here, and the extension elements below depend on it.
    text += "<gpx version=\"1.1\" creator=\"tvx-telemetry\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:tvx=\"";
    text += kGpxExtensionNamespace;
    text += "\">\n";
    for (const FileReading& fileReading : readings) {
        if (fileReading.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
            continue;
        }
        text += "  <trk>\n";
        // A file name may hold & or <, which would break the XML.
        text += "    <name>" + xmlEscaped(fileReading.file) + "</name>\n";
        text += "    <trkseg>\n";
        for (const TrackPoint& point : trackPoints(fileReading.reading.fixes)) {
            const telemetry::GPS_NMEA_INFO& fix = *point.fix;
            text += "      <trkpt lat=\"" + floatFixedText(point.latitude) + "\" lon=\""
                    + floatFixedText(gpxLongitude(point.longitude)) + "\">";
            // GPX fixes the order of a point's children, with time ahead of extensions. A fix
            // whose fields make no timestamp keeps its point and just lacks the time.
            if (const auto time = utcTimestamp(fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.second)) {
                text += "<time>" + *time + "</time>";
            }
            text += "<extensions><tvx:speedKnots>" + floatFixedText(fix.speedKnots) + "</tvx:speedKnots><tvx:course>"
                    + floatFixedText(fix.course) + "</tvx:course></extensions></trkpt>\n";
        }
        text += "    </trkseg>\n";
        text += "  </trk>\n";
    }
    text += "</gpx>\n";
    return text;
}

} // namespace tvx::tools
