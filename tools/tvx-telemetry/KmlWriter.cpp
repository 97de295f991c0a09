/*
 * Turns a list of readings into one KML document held in a string. Each reading that is not
 * Unreadable has its fixes reduced to positions by trackPoints, and the number of positions that
 * come back, not the number of fixes, decides between a line, a single point and a bare name.
 */
#include "tools/tvx-telemetry/KmlWriter.h"

#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/TrackPoints.h"

namespace tvx::tools {

std::string kmlDocument(const FileReadings& readings)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
    for (const FileReading& fileReading : readings) {
        if (fileReading.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
            continue;
        }
        const std::vector<TrackPoint> points = trackPoints(fileReading.reading.fixes);
        text += "  <Placemark>\n    <name>" + xmlEscaped(fileReading.file) + "</name>\n";
        // A line needs two points; a file with fewer is still named, as a place without one.
        if (points.size() >= 2) {
            text += "    <LineString>\n      <tessellate>1</tessellate>\n      <coordinates>";
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Spaces separate the positions of a coordinates element, so there must be none
                // inside a position, around its comma.
                text += i ? " " : "";
                // The fixed form keeps exponents out of the coordinates.
                text += floatFixedText(points[i].longitude) + "," + floatFixedText(points[i].latitude);
            }
            text += "</coordinates>\n    </LineString>\n";
        } else if (points.size() == 1) {
            text += "    <Point><coordinates>" + floatFixedText(points[0].longitude) + ","
                    + floatFixedText(points[0].latitude) + "</coordinates></Point>\n";
        }
        text += "  </Placemark>\n";
    }
    text += "</Document>\n</kml>\n";
    return text;
}

} // namespace tvx::tools
