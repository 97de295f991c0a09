/*
 * Turns a GPS fix into a checked position and writes that position into a picture's EXIF tags.
 * framePosition rejects or normalises the fix first, so writeFrameMetadata does no range checks on
 * latitude, longitude, speed or course. The rationals are unsigned, so the number helpers drop the
 * sign and the reference tags carry it.
 */
#include "export/FrameMetadata.h"

#include <QFile>

// Exiv2 0.27 hands images out in std::auto_ptr, which C++20 marks as deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <cmath>
#include <cstdio>
#include <string>

namespace tvx::exporting {
namespace {

// Degrees as EXIF's three rationals: whole degrees, whole minutes, seconds to 1/10000.
std::string dmsRationals(double degrees)
{
    // 48.8584 gives 48 degrees, then 0.8584 * 60 = 51.504 gives 51 minutes, and 0.504 * 60 = 30.24
    // seconds: "48/1 51/1 302400/10000".
    const double a = std::abs(degrees);
    const long whole = long(std::floor(a));
    const double minutesFloat = (a - double(whole)) * 60.0;
    const long minutes = long(std::floor(minutesFloat));
    const long seconds = long(std::llround((minutesFloat - double(minutes)) * 60.0 * 10000.0));
    return std::to_string(whole) + "/1 " + std::to_string(minutes) + "/1 " + std::to_string(seconds) + "/10000";
}

std::string rational(double value, long denominator)
{
    // Rounds to the nearest step of 1/denominator: 12.3456 with 1000 gives "12346/1000".
    return std::to_string(std::llround(std::abs(value) * double(denominator))) + "/" + std::to_string(denominator);
}

} // namespace

std::optional<FramePosition> framePosition(const telemetry::GPS_NMEA_INFO& fix)
{
    // Dividing by 100 turns the record's figure into degrees: -3350 becomes -33.5.
    const double lat = double(fix.latitude) / 100.0;
    const double lng = double(fix.longitude) / 100.0;
    if (fix.status != 'A' || !std::isfinite(lat) || !std::isfinite(lng) || std::abs(lat) > 90.0
        || std::abs(lng) > 180.0) {
        return std::nullopt;
    }
    FramePosition p;
    p.latitude = lat;
    p.longitude = lng;
    // A bad speed or course does not reject the fix: a negative or non-finite speed becomes 0, as
    // does a non-finite course.
    p.speedKnots = std::isfinite(fix.speedKnots) ? std::max(0.0, double(fix.speedKnots)) : 0.0;
    // Adding 360 between the two fmod calls brings negative courses into range: -90 becomes 270,
    // and 360 becomes 0.
    p.courseDegrees = std::isfinite(fix.course) ? std::fmod(std::fmod(double(fix.course), 360.0) + 360.0, 360.0) : 0.0;
    p.time = fix.dateTime;
    return p;
}

bool writeFrameMetadata(const QString& imagePath, const FramePosition& position, QString* error)
{
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(imagePath).toStdString());
        if (!image.get()) {
            if (error) {
                *error = QStringLiteral("The picture cannot take a position.");
            }
            return false;
        }
        // Reading first keeps the metadata the file already holds, since writeMetadata stores the
        // set held in memory.
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.GPSInfo.GPSVersionID"].setValue("2 3 0 0");
        exif["Exif.GPSInfo.GPSLatitudeRef"] = position.latitude < 0 ? "S" : "N";
        // The empty URationalValue fixes the tag's type, so that the string set next is parsed as
        // rationals whatever the tag held before.
        exif["Exif.GPSInfo.GPSLatitude"] = Exiv2::URationalValue();
        exif["Exif.GPSInfo.GPSLatitude"].setValue(dmsRationals(position.latitude));
        exif["Exif.GPSInfo.GPSLongitudeRef"] = position.longitude < 0 ? "W" : "E";
        exif["Exif.GPSInfo.GPSLongitude"] = Exiv2::URationalValue();
        exif["Exif.GPSInfo.GPSLongitude"].setValue(dmsRationals(position.longitude));
        // framePosition leaves the altitude unset, so these tags appear only when a caller fills
        // it in.
        if (position.altitudeMeters && std::isfinite(*position.altitudeMeters)) {
            exif["Exif.GPSInfo.GPSAltitudeRef"].setValue(*position.altitudeMeters < 0 ? "1" : "0");
            exif["Exif.GPSInfo.GPSAltitude"] = Exiv2::URationalValue();
            exif["Exif.GPSInfo.GPSAltitude"].setValue(rational(*position.altitudeMeters, 100));
        }
        // Knots, as the recorder measures: no rounding through another unit.
        exif["Exif.GPSInfo.GPSSpeedRef"] = "N";
        exif["Exif.GPSInfo.GPSSpeed"] = Exiv2::URationalValue();
        exif["Exif.GPSInfo.GPSSpeed"].setValue(rational(position.speedKnots, 1000));
        exif["Exif.GPSInfo.GPSTrackRef"] = "T";
        exif["Exif.GPSInfo.GPSTrack"] = Exiv2::URationalValue();
        exif["Exif.GPSInfo.GPSTrack"].setValue(rational(position.courseDegrees, 100));
        exif["Exif.GPSInfo.GPSMapDatum"] = "WGS-84";
        if (position.time.isValid()) {
            // Date and time stamps come from the same UTC value, so they agree around midnight;
            // 09:05:07 is written as "9/1 5/1 7/1".
            const QDateTime utc = position.time.toUTC();
            exif["Exif.GPSInfo.GPSDateStamp"] = utc.toString(QStringLiteral("yyyy:MM:dd")).toStdString();
            exif["Exif.GPSInfo.GPSTimeStamp"] = Exiv2::URationalValue();
            exif["Exif.GPSInfo.GPSTimeStamp"].setValue(utc.toString(QStringLiteral("H/1 m/1 s/1")).toStdString());
            exif["Exif.Photo.DateTimeOriginal"] =
                position.time.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
        }
        exif["Exif.Image.Software"] = "TVX Player";
        image->writeMetadata();
        return true;
    } catch (const Exiv2::AnyError& e) {
        if (error) {
            *error = QString::fromStdString(e.what());
        }
        return false;
    }
}

} // namespace tvx::exporting

#pragma GCC diagnostic pop
