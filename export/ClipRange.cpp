#include "export/ClipRange.h"

#include "export/FrameMetadata.h"

#include <algorithm>

namespace tvx::exporting {
namespace {
constexpr double kFixSeconds = 0.2;
// Marks come from the player's clock, which stops a hair short of a clip's end or past
// its start; a sliver that short would cost a whole key frame's stretch of picture.
constexpr double kSliverSeconds = 0.001;
} // namespace

std::vector<SubtitleCue> cuesInRange(const telemetry::GpsInfoList& fixes, double fromSeconds, double toSeconds,
                                     double timelineOffset, const CueText& text)
{
    std::vector<SubtitleCue> cues;
    if (!(toSeconds > fromSeconds))
        return cues;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const double start = 1.0 + double(i) * kFixSeconds;
        const double end = start + kFixSeconds;
        if (end <= fromSeconds || start >= toSeconds || !framePosition(fixes[i]))
            continue;
        cues.push_back({std::max(start, fromSeconds) - fromSeconds + timelineOffset,
                        std::min(end, toSeconds) - fromSeconds + timelineOffset, text(fixes[i])});
    }
    return cues;
}

std::vector<ClipPart> drivePartsInRange(const drives::Drive& drive, const std::vector<QString>& clipPaths,
                                        double fromSeconds, double toSeconds)
{
    std::vector<ClipPart> parts;
    if (drive.clips.empty() || clipPaths.size() != drive.clips.size())
        return parts;
    fromSeconds = std::clamp(fromSeconds, 0.0, drive.durationSeconds);
    toSeconds = std::clamp(toSeconds, 0.0, drive.durationSeconds);
    if (!(toSeconds > fromSeconds))
        return parts;
    const drives::DrivePosition first = locateInDrive(drive, fromSeconds);
    const drives::DrivePosition last = locateInDrive(drive, toSeconds);
    for (int c = first.clipInDrive; c <= last.clipInDrive; ++c) {
        const drives::DriveClip& clip = drive.clips[std::size_t(c)];
        const double from = c == first.clipInDrive ? first.clipSeconds : 0.0;
        const double to = c == last.clipInDrive ? last.clipSeconds : clip.durationSeconds;
        // A range that ends right at a clip's start takes nothing of it.
        if (to - from > kSliverSeconds)
            parts.push_back({clipPaths[std::size_t(c)], from, to});
    }
    return parts;
}

} // namespace tvx::exporting
