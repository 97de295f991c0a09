/*
 * Turns one file's fix list into CSV text. csvHeader is written once and csvRows then supplies the
 * rows file by file. Only the order of the appends ties a value to its column, so a change to the
 * header needs the same change in csvRows.
 */
#include "tools/tvx-telemetry/CsvWriter.h"

#include "tools/tvx-telemetry/TextFormat.h"

namespace tvx::tools {

std::string csvHeader()
{
    return "file,index,sequenceNumber,hour,minute,second,status,latitude,nsIndex,longitude,"
           "ewIndex,speedKnots,course,year,month,day,dateTime\n";
}

std::string csvRows(const FileReading& fileReading)
{
    const std::string file = csvField(fileReading.file.toStdString());
    std::string text;
    const telemetry::GpsInfoList& fixes = fileReading.reading.fixes;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const telemetry::GPS_NMEA_INFO& fix = fixes[i];
        text += file;
        text += "," + std::to_string(i);
        text += "," + std::to_string(fix.sequenceNumber);
        text += "," + std::to_string(fix.hour);
        text += "," + std::to_string(fix.minute);
        text += "," + std::to_string(fix.second);
        // A one-character string keeps the letter; std::to_string would print its character code
        // instead.
        text += "," + csvField(std::string(1, fix.status));
        text += "," + floatText(fix.latitude);
        text += "," + csvField(std::string(1, fix.nsIndex));
        text += "," + floatText(fix.longitude);
        text += "," + csvField(std::string(1, fix.ewIndex));
        text += "," + floatText(fix.speedKnots);
        text += "," + floatText(fix.course);
        text += "," + std::to_string(fix.year);
        text += "," + std::to_string(fix.month);
        text += "," + std::to_string(fix.day);
        text += ",";
        // The comma is already written, so a fix without a valid date ends in an empty field and
        // the row still has 17 columns.
        if (fix.dateTime.isValid()) {
            text += fix.dateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
        }
        text += "\n";
    }
    return text;
}

} // namespace tvx::tools
