#pragma once
// What the window says of a drive: its row in the drives list, its summary in the file
// information, and the time of day at a point of its timeline. Distances and speeds are
// in the user's units.

#include "drives/DriveGrouping.h"
#include "playback/Units.h"

#include <QString>

namespace tvx::document {

// "2026-05-17  08:00:00–08:01:20  1:20  1.23 km  54 km/h"
QString driveRowText(const drives::Drive& drive, const playback::Units& units = {});

// The lines of the file information for a drive: clips, distance, duration, moving time,
// top and average speed.
QString driveSummaryText(const drives::Drive& drive, const playback::Units& units = {});

// "740 m" and "1.23 km" below and from a kilometre; "0.46 mi" in miles.
QString distanceText(double meters, playback::DistanceUnit unit);
// Whole km/h or mph, to the nearest: "54 km/h", "34 mph".
QString speedText(double kmh, playback::SpeedUnit unit);

// The time of day (local time) at driveSeconds into the drive, "08:00:37".
QString driveClockText(const drives::Drive& drive, double driveSeconds);

// What the position slider tells at driveSeconds into the drive: "08:00:37 (clip 2 of 4)".
QString driveSliderText(const drives::Drive& drive, double driveSeconds);

// "1:20" below an hour, "1:02:03" from an hour on.
QString shortDurationText(double seconds);

} // namespace tvx::document
