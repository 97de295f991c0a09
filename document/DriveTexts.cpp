#include "document/DriveTexts.h"

#include <QDateTime>

#include <cmath>

namespace tvx::document {

namespace {

QDateTime localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

QString distanceText(double meters)
{
    return meters < 1000.0 ? QStringLiteral("%1 m").arg(std::lround(meters))
                           : QStringLiteral("%1 km").arg(meters / 1000.0, 0, 'f', 2);
}

QString speedText(double kmh)
{
    return QStringLiteral("%1 km/h").arg(std::lround(kmh));
}

} // namespace

QString shortDurationText(double seconds)
{
    const long total = std::max(0L, std::lround(seconds));
    const long h = total / 3600, m = (total / 60) % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString driveRowText(const drives::Drive& drive)
{
    const QDateTime start = localTime(drive.startMs);
    const QDateTime end = localTime(drive.endMs);
    return QStringLiteral("%1  %2–%3  %4  %5  %6")
        .arg(start.toString(QStringLiteral("yyyy-MM-dd")), start.toString(QStringLiteral("HH:mm:ss")),
             end.toString(QStringLiteral("HH:mm:ss")), shortDurationText(drive.durationSeconds),
             distanceText(drive.distanceMeters), speedText(drive.maxSpeedKmh));
}

QString driveSummaryText(const drives::Drive& drive)
{
    return QStringLiteral("Drive of %1 clips\nDistance: %2\nDuration: %3\nMoving: %4\nTop speed: %5\nAverage speed: %6")
        .arg(drive.clips.size())
        .arg(distanceText(drive.distanceMeters), shortDurationText(drive.durationSeconds),
             shortDurationText(drive.movingSeconds), speedText(drive.maxSpeedKmh), speedText(drive.averageSpeedKmh()));
}

QString driveClockText(const drives::Drive& drive, double driveSeconds)
{
    const drives::DrivePosition at = drives::locateInDrive(drive, driveSeconds);
    if (drive.clips.empty())
        return {};
    const drives::DriveClip& clip = drive.clips.at(size_t(at.clipInDrive));
    return localTime(clip.startMs + qint64(std::llround(at.clipSeconds * 1000.0))).toString(QStringLiteral("HH:mm:ss"));
}

QString driveSliderText(const drives::Drive& drive, double driveSeconds)
{
    if (drive.clips.empty())
        return {};
    const drives::DrivePosition at = drives::locateInDrive(drive, driveSeconds);
    return QStringLiteral("%1 (clip %2 of %3)")
        .arg(driveClockText(drive, driveSeconds))
        .arg(at.clipInDrive + 1)
        .arg(drive.clips.size());
}

} // namespace tvx::document
