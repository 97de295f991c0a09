/*
 * Builds one FeatureCollection from all the readings in a single pass, writing each feature's
 * properties and then its geometry. The points come from trackPoints, so the "points" property
 * counts what can be drawn, not the entries of the fix list.
 */
#include "tools/tvx-telemetry/GeoJsonWriter.h"

#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/TrackPoints.h"

namespace tvx::tools {

std::string geoJsonDocument(const FileReadings& readings)
{
    std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
    // The loop position cannot decide the comma, as unreadable files are skipped: if the first of
    // three is unreadable, the second must start without one.
    bool firstFeature = true;
    for (const FileReading& fileReading : readings) {
        const telemetry::TelemetryReading& reading = fileReading.reading;
        if (reading.outcome == telemetry::ReadingOutcome::Unreadable) {
            continue;
        }
        const std::vector<TrackPoint> points = trackPoints(reading.fixes);
        text += firstFeature ? "\n" : ",\n";
        firstFeature = false;
        text += "{\"type\":\"Feature\",\"properties\":{\"file\":" + jsonString(fileReading.file) + ",\"reader\":"
                + jsonString(reading.reader) + ",\"outcome\":" + jsonString(std::string(outcomeName(reading.outcome)))
                + ",\"points\":" + std::to_string(points.size()) + "},\"geometry\":";
        if (points.size() < 2) {
            // The brace closes the feature as well, so the text is balanced when the loop moves
            // on.
            text += "null}";
            continue;
        }
        text += "{\"type\":\"LineString\",\"coordinates\":[";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0) {
                text += ",";
            }
            text += "[" + floatFixedText(points[i].longitude) + "," + floatFixedText(points[i].latitude) + "]";
        }
        text += "]}}";
    }
    text += "\n]}\n";
    return text;
}

} // namespace tvx::tools
