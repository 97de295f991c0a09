/*
 * Turns the figures of a drive into the strings the window shows: its row, its summary and the
 * slider's text. The small formatters take metric values or seconds and do the conversion and
 * rounding, and the longer texts are put together from them. Clock texts first have the position
 * located in the drive, then count from the start of the clip it falls in. Nothing is kept between
 * calls.
 */
#include "document/DriveTexts.h"

#include "playback/Presentation.h"

#include <QDateTime>

#include <cmath>

namespace tvx::document {

namespace {

QDateTime localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

} // namespace

QString distanceText(double meters, playback::DistanceUnit unit)
{
    if (unit == playback::DistanceUnit::Miles)
        return QStringLiteral("%1 mi").arg(playback::distanceInUnit(meters / 1000.0, unit), 0, 'f', 2);
    // The unrounded metres choose the form: 740.4 gives "740 m", 1234 gives "1.23 km".
    return meters < 1000.0 ? QStringLiteral("%1 m").arg(std::lround(meters))
                           : QStringLiteral("%1 km").arg(meters / 1000.0, 0, 'f', 2);
}

QString speedText(double kmh, playback::SpeedUnit unit)
{
    // The displays have no knots: they show km/h then, as the speed label does.
    const bool mph = unit == playback::SpeedUnit::MilesPerHour;
    return QStringLiteral("%1 %2")
        .arg(std::lround(mph ? kmh / playback::kKmPerMile : kmh))
        .arg(QLatin1String(
            playback::speedUnitText(mph ? playback::SpeedUnit::MilesPerHour : playback::SpeedUnit::KilometresPerHour)));
}

QString shortDurationText(double seconds)
{
    // Rounded before it is split, so that 59.6 becomes 60 and reads "1:00", not "0:60"; a negative
    // time counts as 0. For 3723, h = 1, m = 62 % 60 = 2 and s = 3, hence "1:02:03".
    const long total = std::max(0L, std::lround(seconds));
    const long h = total / 3600, m = (total / 60) % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString driveRowText(const drives::Drive& drive, const playback::Units& units)
{
    const QDateTime start = localTime(drive.startMs);
    const QDateTime end = localTime(drive.endMs);
    return QStringLiteral("%1  %2–%3  %4  %5  %6")
        .arg(start.toString(QStringLiteral("yyyy-MM-dd")), start.toString(QStringLiteral("HH:mm:ss")),
             end.toString(QStringLiteral("HH:mm:ss")), shortDurationText(drive.durationSeconds),
             distanceText(drive.distanceMeters, units.distance), speedText(drive.maxSpeedKmh, units.speed));
}

QString driveSummaryText(const drives::Drive& drive, const playback::Units& units)
{
    // The number call fills %1, the lowest marker; the strings then take %2 to %6 in order.
    return QStringLiteral("Drive of %1 clips\nDistance: %2\nDuration: %3\nMoving: %4\nTop speed: %5\nAverage speed: %6")
        .arg(drive.clips.size())
        .arg(distanceText(drive.distanceMeters, units.distance), shortDurationText(drive.durationSeconds),
             shortDurationText(drive.movingSeconds), speedText(drive.maxSpeedKmh, units.speed),
             speedText(drive.averageSpeedKmh(), units.speed));
}

QString driveClockText(const drives::Drive& drive, double driveSeconds)
{
    const drives::DrivePosition at = drives::locateInDrive(drive, driveSeconds);
    if (drive.clips.empty())
        return {};
    const drives::DriveClip& clip = drive.clips.at(size_t(at.clipInDrive));
    // Counted from the clip's own start, so a gap between clips shows in the time. 7.4 s into a
    // clip begun at 08:00:30 gives 08:00:37, as the format drops the milliseconds.
    return localTime(clip.startMs + qint64(std::llround(at.clipSeconds * 1000.0))).toString(QStringLiteral("HH:mm:ss"));
}

QString driveSliderText(const drives::Drive& drive, double driveSeconds)
{
    if (drive.clips.empty())
        return {};
    const drives::DrivePosition at = drives::locateInDrive(drive, driveSeconds);
    // clipInDrive counts from 0, the text from 1: index 1 of four clips reads "clip 2 of 4".
    return QStringLiteral("%1 (clip %2 of %3)")
        .arg(driveClockText(drive, driveSeconds))
        .arg(at.clipInDrive + 1)
        .arg(drive.clips.size());
}

} // namespace tvx::document
