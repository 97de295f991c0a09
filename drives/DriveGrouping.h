#pragma once
// Clips of a card grouped into drives: a recorder cuts one drive into clips of a minute or
// three, written back to back, so a clip that starts within a short gap of the end of the
// clips before it belongs to the same drive.

#include "drives/ClipSummary.h"

#include <optional>
#include <vector>

namespace tvx::drives {

inline constexpr double kDefaultDriveGapSeconds = 60.0;

struct DriveClip {
    int clip = 0;               // index into the summaries given
    qint64 startMs = 0;         // where the clip was placed, ms since the epoch (UTC)
    double offsetSeconds = 0.0; // where it starts on the drive's timeline
    double durationSeconds = 0.0;
    bool placedByFileTime = false; // no usable clock of its own
    bool clockSuspect = false;     // it had a clock, but a plainly wrong one
};

struct Drive {
    qint64 startMs = 0;
    qint64 endMs = 0;             // start of the last clip plus its length
    std::vector<DriveClip> clips; // in time order
    double durationSeconds = 0.0; // the timeline: the clips' lengths added up
    double distanceMeters = 0.0;
    double movingSeconds = 0.0;
    double maxSpeedKmh = 0.0;
    double averageSpeedKmh() const; // distance over moving time; 0 when it never moved
};

struct Grouping {
    std::vector<Drive> drives;   // in time order
    std::vector<int> duplicates; // clips left out: the same recording reached twice
    std::vector<int> unreadable; // clips that could not be read, not placed on any drive
};

// A clip's clock is plainly wrong when it names a year before recorders of this kind, or
// when it disagrees with the file times by far more than its neighbours do; such a clip
// and a clip without a clock are placed by their file time (the modification time, which
// the recorder sets as it closes the clip), moved by the neighbours' usual difference.
Grouping groupIntoDrives(const std::vector<ClipSummary>& clips, double gapSeconds = kDefaultDriveGapSeconds);

// Where a drive's time falls: the clip and the time inside it. Times before the drive
// fall on its first clip, times after it at the end of its last.
struct DrivePosition {
    int clipInDrive = 0;
    double clipSeconds = 0.0;
};
DrivePosition locateInDrive(const Drive& drive, double driveSeconds);
double driveSecondsAt(const Drive& drive, int clipInDrive, double clipSeconds);

} // namespace tvx::drives
