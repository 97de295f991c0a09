#pragma once
// Where and when a frame was taken, written into the picture file's EXIF block, so that
// a photo viewer, a map or an insurer's tool places the frame without the movie.

#include "telemetry/GpsRecords.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tvx::exporting {

struct FramePosition {
    double latitude = 0.0;  // degrees, south negative
    double longitude = 0.0; // degrees, west negative
    std::optional<double> altitudeMeters;
    double speedKnots = 0.0;
    double courseDegrees = 0.0;
    QDateTime time; // the fix's instant; written in UTC, and as local time taken
};

// The position of a valid fix at its recorded (unshifted) place; none for a fix
// without a position or one off the globe.
std::optional<FramePosition> framePosition(const telemetry::GPS_NMEA_INFO& fix);

// Writes the GPS block (position, speed, course, date and time) into an existing PNG,
// JPEG or TIFF file. False, with the reason, when the file cannot take it.
bool writeFrameMetadata(const QString& imagePath, const FramePosition& position, QString* error);

} // namespace tvx::exporting
