#pragma once
// A drive played as one movie: mpv plays its clips back to back from one EDL address,
// and the clips' readings are laid end to end on the same timeline, so the tick, the
// plot and the map treat the drive exactly as one long clip.

#include "drives/DriveGrouping.h"
#include "telemetry/Reading.h"

#include <QString>

#include <vector>

namespace tvx::drives {

// mpv's EDL address for the clips, each given with its length so that mpv's timeline is
// the drive's; every path is written with its length in front (%N%), so that no
// character of a file name can end an entry or start an option.
QString edlAddress(const std::vector<QString>& absolutePaths, const std::vector<double>& seconds);

// The readings of a drive's clips (in the drive's order) as one reading: clip c's fixes
// start at fix (offset of c) x 5 and its samples at sample (offset of c). A second of
// the timeline that no clip has a record for repeats the record before it, as the
// readers do for a damaged record.
telemetry::TelemetryReading driveReading(const Drive& drive, const std::vector<telemetry::ReadingPtr>& clipReadings);

} // namespace tvx::drives
