#pragma once
// Hand-made readings for the tests of tvx-telemetry.

#include "tools/tvx-telemetry/FileReading.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace tvx::tools::testing {

// A fix at (latitude, longitude) degrees x 100, on 20 December 2026 at 10:20 plus
// `sequence` seconds (UTC fields; the date object is the same in local time).
inline telemetry::GPS_NMEA_INFO makeFix(uint8_t sequence, char status, float latitude, float longitude)
{
    telemetry::GPS_NMEA_INFO fix;
    fix.sequenceNumber = sequence;
    fix.hour = 10;
    fix.minute = 20 + sequence / 60;
    fix.second = sequence % 60;
    fix.status = status;
    fix.latitude = latitude;
    fix.nsIndex = latitude < 0 ? 'S' : 'N';
    fix.longitude = longitude;
    fix.ewIndex = longitude < 0 ? 'W' : 'E';
    fix.speedKnots = 20.5f;
    fix.course = 90.25f;
    fix.year = 2026;
    fix.month = 12;
    fix.day = 20;
    fix.dateTime = QDateTime(QDate(2026, 12, 20), QTime(fix.hour, fix.minute, fix.second));
    return fix;
}

inline FileReading movReading(const QString& file, telemetry::GpsInfoList fixes)
{
    FileReading result;
    result.file = file;
    result.reading.reader = "mov";
    result.reading.outcome = telemetry::ReadingOutcome::Telemetry;
    result.reading.fixes = std::move(fixes);
    return result;
}

inline QJsonObject parseObject(const std::string& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

} // namespace tvx::tools::testing
