#pragma once
// A marked stretch of the movie on screen turned into what the clip export takes: the
// parts of the files it spans and one subtitle cue per fix inside it.

#include "drives/DriveGrouping.h"
#include "export/ClipExport.h"
#include "telemetry/TelemetryStore.h"

#include <QString>

#include <functional>
#include <vector>

namespace tvx::exporting {

// The cue text of one fix (the subtitle writer's, in the unit the user chose).
using CueText = std::function<QString(const telemetry::GPS_NMEA_INFO& fix)>;

// The cues of the fixes shown between fromSeconds and toSeconds of a movie, on the clip's
// own timeline (0 at fromSeconds). Fix i is shown from 1 + i / 5 s of the movie, as the
// player shows it; a fix without a position has no cue.
std::vector<SubtitleCue> cuesInRange(const telemetry::GpsInfoList& fixes, double fromSeconds, double toSeconds,
                                     double timelineOffset, const CueText& text);

// The parts of a drive's clips that [fromSeconds, toSeconds] of its timeline covers, in
// order; clipPaths[i] is the file of drive.clips[i]. The range is held to the drive; a
// piece under a millisecond long (a mark a hair off a boundary) is left out. Nothing for
// an empty range.
std::vector<ClipPart> drivePartsInRange(const drives::Drive& drive, const std::vector<QString>& clipPaths,
                                        double fromSeconds, double toSeconds);

} // namespace tvx::exporting
