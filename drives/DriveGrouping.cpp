#include "drives/DriveGrouping.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tvx::drives {
namespace {

// No recorder of this kind wrote before this year; a receiver without a fix starts its
// clock at 2000 or 1970.
constexpr int kEarliestPlausibleYear = 2005;
// A clock that differs from the file times by this much more than the clips around it
// do is wrong, not the file times.
constexpr qint64 kClockDisagreementMs = 2LL * 3600 * 1000;

bool plausibleClock(qint64 ms)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return at.date().year() >= kEarliestPlausibleYear
           && ms <= QDateTime::currentMSecsSinceEpoch() + 7LL * 24 * 3600 * 1000;
}

qint64 fileStartMs(const ClipSummary& clip)
{
    return clip.modifiedMs - qint64(std::llround(clip.durationSeconds * 1000.0));
}

qint64 median(std::vector<qint64> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

double Drive::averageSpeedKmh() const
{
    return movingSeconds > 0.0 ? distanceMeters / movingSeconds * 3.6 : 0.0;
}

Grouping groupIntoDrives(const std::vector<ClipSummary>& clips, double gapSeconds)
{
    Grouping grouping;

    // The usual difference between the recorder's clock and the file times: zero on the
    // card itself, hours on a copy whose file times are those of the copying.
    std::vector<qint64> differences;
    for (const ClipSummary& clip : clips) {
        if (clip.clockStartMs && plausibleClock(*clip.clockStartMs)) {
            differences.push_back(*clip.clockStartMs - fileStartMs(clip));
        }
    }
    const qint64 usualDifference = median(differences);

    struct Placed {
        int clip;
        qint64 startMs;
        bool byFileTime;
        bool suspect;
    };
    std::vector<Placed> placed;
    std::map<std::tuple<qint64, qint64, qint64, int>, int> seen;
    for (int i = 0; i < int(clips.size()); ++i) {
        const ClipSummary& clip = clips[std::size_t(i)];
        if (clip.state == ClipState::Unreadable) {
            grouping.unreadable.push_back(i);
            continue;
        }
        Placed p{i, 0, true, false};
        if (clip.clockStartMs) {
            const qint64 clock = *clip.clockStartMs;
            const qint64 difference = clock - fileStartMs(clip);
            if (!plausibleClock(clock)
                || (differences.size() > 1 && std::llabs(difference - usualDifference) > kClockDisagreementMs)) {
                p.suspect = true;
            } else {
                p.startMs = clock;
                p.byFileTime = false;
            }
        }
        if (p.byFileTime) {
            p.startMs = fileStartMs(clip) + usualDifference;
        }
        // A copy of a recording (or the same file by another path) has the same length,
        // the same fixes and the same clock; without a clock, the same file time.
        const auto key = std::make_tuple(clip.size, p.byFileTime ? clip.modifiedMs : p.startMs,
                                         clip.lastFixMs.value_or(-1), clip.fixCount);
        if (!seen.emplace(key, i).second) {
            grouping.duplicates.push_back(i);
            continue;
        }
        placed.push_back(p);
    }
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        return std::tie(a.startMs, clips[std::size_t(a.clip)].path)
               < std::tie(b.startMs, clips[std::size_t(b.clip)].path);
    });

    const qint64 gapMs = qint64(std::llround(std::max(0.0, gapSeconds) * 1000.0));
    for (const Placed& p : placed) {
        const ClipSummary& clip = clips[std::size_t(p.clip)];
        const qint64 lengthMs = qint64(std::llround(clip.durationSeconds * 1000.0));
        if (grouping.drives.empty() || p.startMs > grouping.drives.back().endMs + gapMs) {
            Drive drive;
            drive.startMs = p.startMs;
            drive.endMs = p.startMs;
            grouping.drives.push_back(drive);
        }
        Drive& drive = grouping.drives.back();
        DriveClip entry;
        entry.clip = p.clip;
        entry.startMs = p.startMs;
        entry.offsetSeconds = drive.durationSeconds;
        entry.durationSeconds = clip.durationSeconds;
        entry.placedByFileTime = p.byFileTime;
        entry.clockSuspect = p.suspect;
        drive.clips.push_back(entry);
        drive.durationSeconds += clip.durationSeconds;
        drive.endMs = std::max(drive.endMs, p.startMs + lengthMs);
        drive.distanceMeters += clip.distanceMeters;
        drive.movingSeconds += clip.movingSeconds;
        drive.maxSpeedKmh = std::max(drive.maxSpeedKmh, clip.maxSpeedKmh);
    }
    return grouping;
}

DrivePosition locateInDrive(const Drive& drive, double driveSeconds)
{
    DrivePosition position;
    if (drive.clips.empty()) {
        return position;
    }
    if (!(driveSeconds > 0.0)) {
        return position; // negative and NaN alike: the start
    }
    // The last clip whose offset is not after the time.
    auto it = std::upper_bound(drive.clips.begin(), drive.clips.end(), driveSeconds,
                               [](double t, const DriveClip& c) { return t < c.offsetSeconds; });
    const auto index = std::max<std::ptrdiff_t>(0, (it - drive.clips.begin()) - 1);
    const DriveClip& clip = drive.clips[std::size_t(index)];
    position.clipInDrive = int(index);
    position.clipSeconds = std::min(driveSeconds - clip.offsetSeconds, clip.durationSeconds);
    return position;
}

double driveSecondsAt(const Drive& drive, int clipInDrive, double clipSeconds)
{
    if (clipInDrive < 0 || clipInDrive >= int(drive.clips.size())) {
        return 0.0;
    }
    const DriveClip& clip = drive.clips[std::size_t(clipInDrive)];
    return clip.offsetSeconds + std::clamp(clipSeconds, 0.0, clip.durationSeconds);
}

} // namespace tvx::drives
