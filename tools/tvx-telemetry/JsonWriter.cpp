/*
 * Builds the JSON text of one reading by appending to a string in a fixed key order. readingJson
 * writes the outer object and calls fixJson for each fix, while the quoting of text and the
 * handling of non-finite numbers are left to jsonString and floatText. The map calls and the route
 * script are not taken from the reading as they stand: they are worked out from it on each call by
 * mapPlanForReading.
 */
#include "tools/tvx-telemetry/JsonWriter.h"

#include "tools/tvx-telemetry/TextFormat.h"

namespace tvx::tools {

std::string fixJson(const telemetry::GPS_NMEA_INFO& fix)
{
    std::string text = "{";
    text += "\"sequenceNumber\":" + std::to_string(fix.sequenceNumber);
    text += ",\"hour\":" + std::to_string(fix.hour);
    text += ",\"minute\":" + std::to_string(fix.minute);
    text += ",\"second\":" + std::to_string(fix.second);
    text += ",\"status\":" + jsonString(fix.status);
    // A NaN or infinite value becomes null here, so the key stays and the object still parses. The
    // number is the stored field, not yet passed through geo::convertDegree as the subtitle writer
    // does.
    text += ",\"latitude\":" + floatText(fix.latitude);
    text += ",\"nsIndex\":" + jsonString(fix.nsIndex);
    text += ",\"longitude\":" + floatText(fix.longitude);
    text += ",\"ewIndex\":" + jsonString(fix.ewIndex);
    text += ",\"speedKnots\":" + floatText(fix.speedKnots);
    text += ",\"course\":" + floatText(fix.course);
    text += ",\"year\":" + std::to_string(fix.year);
    text += ",\"month\":" + std::to_string(fix.month);
    text += ",\"day\":" + std::to_string(fix.day);
    text += ",\"dateTime\":";
    // Only the combined form turns to null for an invalid dateTime; the separate calendar and
    // clock fields above are written either way.
    if (fix.dateTime.isValid()) {
        text += jsonString(fix.dateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    } else {
        text += "null";
    }
    text += "}";
    return text;
}

std::string readingJson(const FileReading& fileReading)
{
    const telemetry::TelemetryReading& reading = fileReading.reading;
    std::string text = "{";
    text += "\"file\":" + jsonString(fileReading.file);
    text += ",\"reader\":" + jsonString(reading.reader);
    text += ",\"outcome\":" + jsonString(std::string(outcomeName(reading.outcome)));

    text += ",\"fixes\":[";
    for (std::size_t i = 0; i < reading.fixes.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += fixJson(reading.fixes[i]);
    }
    text += "]";

    text += ",\"gsensor\":";
    // An absent list gives null and a list without samples gives [], so a consumer can tell the
    // two apart.
    if (reading.gsensor) {
        text += "[";
        for (std::size_t i = 0; i < reading.gsensor->size(); ++i) {
            const telemetry::GSENSOR_INFO& sample = (*reading.gsensor)[i];
            if (i > 0) {
                text += ",";
            }
            text += "{\"gsX\":" + floatText(sample.gsX) + ",\"gsY\":" + floatText(sample.gsY)
                    + ",\"gsZ\":" + floatText(sample.gsZ) + "}";
        }
        text += "]";
    } else {
        text += "null";
    }

    text += ",\"plotRecordCount\":";
    // A count of 0 is written as 0, since the test asks whether there is a count and not whether
    // it is nonzero.
    text += reading.plotRecordCount ? std::to_string(*reading.plotRecordCount) : std::string("null");

    // The described map calls are those for a map drawn in GCJ-02, as they always were.
    const map::MapPlan plan = map::mapPlanForReading(reading, true);
    text += ",\"mapCalls\":[";
    for (std::size_t i = 0; i < plan.calls.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += jsonString(std::string(mapCallName(plan.calls[i])));
    }
    text += "]";

    // Line breaks and quotes inside the script are escaped, which keeps the whole object on one
    // line.
    text += ",\"routeScript\":" + jsonStringOrNull(plan.routeScript);
    text += "}";
    return text;
}

} // namespace tvx::tools
