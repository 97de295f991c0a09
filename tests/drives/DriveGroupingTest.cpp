/*
 * Checks how GPS fixes become a clip summary and how summaries become drives. summarizeClip works
 * out clock, distance and speed; groupIntoDrives orders clips by clock or file time and splits
 * them at gaps; locateInDrive and driveSecondsAt convert between a drive's timeline and a place in
 * one clip. The input is made in memory, so no movie is opened.
 */
#include "drives/DriveGrouping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>

namespace tvx::drives {
namespace {

constexpr qint64 kMorning = 1779004800000; // 2026-05-17 08:00:00 UTC

// A clip of `seconds` whose recorder clock says it began at kMorning + startSeconds and
// whose file time agrees, shifted by fileShiftSeconds (a copy made later).
ClipSummary clip(const char* name, double startSeconds, double seconds, double fileShiftSeconds = 0, bool clock = true)
{
    ClipSummary c;
    c.path = QString::fromLatin1(name);
    // Clips with the same start get the same size, which lets a copy match its original in size as
    // well as in clock.
    c.size = 1000 + qint64(startSeconds);
    c.durationSeconds = seconds;
    c.state = clock ? ClipState::Telemetry : ClipState::NoTelemetry;
    const qint64 start = kMorning + qint64(startSeconds * 1000);
    if (clock) {
        c.clockStartMs = start;
        c.lastFixMs = start + qint64(seconds * 1000);
        c.fixCount = int(seconds * 5);
    }
    // The file time stands for the end of the clip. A clip from 60 s to 120 s is stamped at 120 s,
    // and taking off its length gives back the start at 60 s.
    c.modifiedMs = start + qint64((seconds + fileShiftSeconds) * 1000);
    c.distanceMeters = seconds * 10;
    c.movingSeconds = seconds;
    // The speed equals the start second, so a drive's maximum shows which clip it came from.
    c.maxSpeedKmh = startSeconds;
    return c;
}

// Needs the same vector that was grouped, because drives hold only indices into it.
std::vector<std::vector<QString>> namesOf(const Grouping& g, const std::vector<ClipSummary>& clips)
{
    std::vector<std::vector<QString>> out;
    for (const Drive& d : g.drives) {
        out.emplace_back();
        for (const DriveClip& c : d.clips) {
            out.back().push_back(clips[std::size_t(c.clip)].path);
        }
    }
    return out;
}

TEST(DriveGrouping, GapsSplitDrivesAndOrderFollowsTheClock)
{
    struct Case {
        const char* name;
        std::vector<ClipSummary> clips;
        std::vector<std::vector<QString>> drives;
    };
    // The cases use the default limit, which is 60 s: a clip ending at 60 s is joined by one
    // starting at 120 s, but not by one starting at 121 s.
    const Case cases[] = {
        {"back to back, given out of order",
         {clip("b", 60, 60), clip("a", 0, 60), clip("c", 120, 60)},
         {{"a", "b", "c"}}},
        {"a gap of exactly the limit joins", {clip("a", 0, 60), clip("b", 120, 60)}, {{"a", "b"}}},
        {"a gap over the limit splits", {clip("a", 0, 60), clip("b", 121, 60)}, {{"a"}, {"b"}}},
        {"a copy with later file times still groups by its clock",
         {clip("a", 0, 60, 5 * 3600), clip("b", 60, 60, 5 * 3600), clip("c", 4000, 60, 5 * 3600)},
         {{"a", "b"}, {"c"}}},
        {"a clip without a clock is placed by its file time",
         {clip("a", 0, 60), clip("plain", 60, 60, 0, false), clip("c", 120, 60)},
         {{"a", "plain", "c"}}},
        {"a clock of the year 2000 is not believed",
         {clip("a", 0, 60),
          [] {
              // Only the clock changes. The file time still says the clip ran from 60 s to 120 s,
              // between its neighbours.
              ClipSummary c = clip("reset", 60, 60);
              c.clockStartMs = 946684800000; // 2000-01-01
              return c;
          }(),
          clip("c", 120, 60)},
         {{"a", "reset", "c"}}},
        {"a clock far from its neighbours' is not believed",
         {clip("a", 0, 60), clip("b", 60, 60),
          [] {
              // The clock is moved three days ahead while the file time stays, which puts the clip
              // right after "b".
              ClipSummary c = clip("off", 120, 60);
              *c.clockStartMs += 3LL * 24 * 3600 * 1000;
              return c;
          }()},
         {{"a", "b", "off"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namesOf(groupIntoDrives(c.clips), c.clips), c.drives);
    }
}

TEST(DriveGrouping, DriveFiguresAndTimeline)
{
    // The clips run from 0 to 60, 90 to 120 and 120 to 165 s. They play for 60 + 30 + 45 = 135 s,
    // although the drive ends 165 s after its start.
    std::vector<ClipSummary> clips = {clip("a", 0, 60), clip("b", 90, 30), clip("plain", 120, 45, 0, false)};
    const Grouping g = groupIntoDrives(clips, 60);
    ASSERT_EQ(g.drives.size(), 1u);
    const Drive& d = g.drives[0];
    EXPECT_EQ(d.startMs, kMorning);
    EXPECT_EQ(d.endMs, kMorning + 165000);
    // The timeline leaves out the 30 s gap: clips play back to back.
    EXPECT_DOUBLE_EQ(d.durationSeconds, 135);
    EXPECT_DOUBLE_EQ(d.clips[1].offsetSeconds, 60);
    EXPECT_DOUBLE_EQ(d.clips[2].offsetSeconds, 90);
    EXPECT_TRUE(d.clips[2].placedByFileTime);
    EXPECT_FALSE(d.clips[2].clockSuspect);
    // Each clip covers 10 m per second, so 135 s make 1350 m, an average of 36 km/h. The maximum
    // of 120 is the start second of the last clip.
    EXPECT_DOUBLE_EQ(d.distanceMeters, 1350);
    EXPECT_DOUBLE_EQ(d.maxSpeedKmh, 120);
    EXPECT_DOUBLE_EQ(d.averageSpeedKmh(), 1350.0 / 135 * 3.6);

    struct Where {
        double driveSeconds;
        int clip;
        double clipSeconds;
    };
    // A time on a boundary belongs to the later clip: 60 is the start of clip 1, not the end of
    // clip 0. Times outside the drive are held to its ends, so 500 gives the last clip at 45 s,
    // and NaN gives the start.
    const Where table[] = {
        {-5, 0, 0},   {0, 0, 0},    {59.9, 0, 59.9},
        {60, 1, 0},   {75, 1, 15},  {90, 2, 0},
        {135, 2, 45}, {500, 2, 45}, {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const Where& w : table) {
        SCOPED_TRACE(w.driveSeconds);
        const DrivePosition p = locateInDrive(d, w.driveSeconds);
        EXPECT_EQ(p.clipInDrive, w.clip);
        EXPECT_NEAR(p.clipSeconds, w.clipSeconds, 1e-9);
        // The way back is checked only inside the drive, since a time held to an end cannot return
        // its original value. NaN fails both comparisons and is left out too.
        if (w.driveSeconds >= 0 && w.driveSeconds <= 135) {
            EXPECT_NEAR(driveSecondsAt(d, p.clipInDrive, p.clipSeconds), w.driveSeconds, 1e-9);
        }
    }
    // A clip index that the drive does not have gives 0.
    EXPECT_EQ(driveSecondsAt(d, 7, 3), 0);
}

TEST(DriveGrouping, DuplicatesAndUnreadableClipsStayOffTheDrives)
{
    // Both lists hold indices into this vector: the copy at 1 gives way to the clip before it, and
    // the broken clip ends up at 3.
    std::vector<ClipSummary> clips = {clip("a", 0, 60), clip("copy of a", 0, 60), clip("b", 60, 60)};
    clips.push_back(unreadableClip({QStringLiteral("broken"), 10, kMorning}, QStringLiteral("Input/output error")));
    const Grouping g = groupIntoDrives(clips);
    EXPECT_EQ(namesOf(g, clips), (std::vector<std::vector<QString>>{{"a", "b"}}));
    EXPECT_EQ(g.duplicates, std::vector<int>{1});
    EXPECT_EQ(g.unreadable, std::vector<int>{3});
    EXPECT_TRUE(groupIntoDrives({}).drives.empty());
}

TEST(ClipSummary, DistanceSpeedAndClockFromFixes)
{
    // Fifteen fixes at five a second make 3 s of movie.
    telemetry::GpsInfoList fixes(15);
    const QDateTime first(QDate(2026, 5, 17), QTime(8, 0, 1), Qt::UTC);
    for (int i = 0; i < 15; ++i) {
        auto& f = fixes[std::size_t(i)];
        f.status = i < 5 ? 'V' : 'A'; // no fix in the first second
        // Coordinates are held as degrees times 100, so 3500 is 35 degrees and a longitude step of
        // 0.01 is 0.0001 degree.
        f.latitude = 3500.0f;
        f.longitude = 13900.0f + float(i) * 0.0001f * 100.0f; // 0.0001 degree a step
        f.speedKnots = 20.0f;
        f.dateTime = first.addSecs(i / 5);
    }
    // Ten fixes have status A; losing this one leaves the nine valid ones expected below.
    fixes[9].latitude = 9900.0f; // off the globe: ignored
    const ClipSummary c = summarizeClip({QStringLiteral("x.MOV"), 1, 2}, fixes, true, 3.0);
    EXPECT_EQ(c.state, ClipState::Telemetry);
    EXPECT_EQ(c.validFixCount, 9);
    EXPECT_DOUBLE_EQ(c.durationSeconds, 3.0);
    // Fix 5 is group 1, movie second 2, at 08:00:02: the movie began at 08:00:00.
    EXPECT_EQ(c.clockStartMs, first.addSecs(-1).toMSecsSinceEpoch());
    // Fixes 5 to 14 span nine steps. The step from 8 to 10 passes over the ignored fix and is
    // twice as long, so nothing is lost from the sum.
    EXPECT_NEAR(c.distanceMeters, 9 * distanceMeters(35, 139, 35, 139.0001), 0.5);
    // 20 knots times 1.852 is 37.04 km/h.
    EXPECT_NEAR(c.maxSpeedKmh, 37.04, 1e-3);
    EXPECT_NEAR(c.movingSeconds, 9 * 0.2, 1e-9);

    EXPECT_EQ(summarizeClip({}, telemetry::GpsInfoList(10), true, std::nullopt).state, ClipState::NoFix);
    // With no length from the container, it comes from the fixes: 10 at five a second are 2 s.
    EXPECT_DOUBLE_EQ(summarizeClip({}, telemetry::GpsInfoList(10), true, std::nullopt).durationSeconds, 2.0);
    EXPECT_EQ(summarizeClip({}, {}, false, 4.0).state, ClipState::NoTelemetry);
}

// The haversine as first written: one call per sine and cosine, in this order.
double referenceMeters(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double rad = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLng = (lng2 - lng1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can push the root slightly above 1, where asin would give NaN.
    return 2.0 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(a)));
}

TEST(ClipSummary, TheDistanceIsTheSumOfTheStepsToTheLastBit)
{
    // A route that wanders, stands still (repeated points), jumps (a glitch that adds
    // nothing) and crosses the equator and the date line: the summary's sum is exactly
    // the sum of the plain formula's steps, so a cached or printed distance never moves.
    telemetry::GpsInfoList fixes;
    float lat = 3540.1234f;
    float lng = 13945.6789f;
    // 400 fixes at five a second are the 80 s passed to summarizeClip below.
    for (int i = 0; i < 400; ++i) {
        telemetry::GPS_NMEA_INFO f;
        f.status = i % 37 == 5 ? 'V' : 'A';
        if (i % 11 != 3) { // every eleventh fix repeats the one before
            // The remainder less 6 runs from -6 to 6, so the route wanders but is the same on each
            // run.
            lat += float((i * 7919) % 13 - 6) * 0.0007f;
            lng += float((i * 104729) % 17 - 8) * 0.0009f;
        }
        if (i == 200)
            lat = -lat; // a receiver's glitch across the globe
        if (i == 300) {
            lat = 0.4f;
            lng = 17999.9f;
        }
        f.latitude = lat;
        f.longitude = lng;
        fixes.push_back(f);
    }
    // Longitudes near 180 and -180 differ by almost 360 degrees as numbers, yet the points are
    // only some 220 m apart.
    fixes[310].longitude = -17999.9f;
    double expected = 0.0;
    const telemetry::GPS_NMEA_INFO* previous = nullptr;
    std::size_t previousIndex = 0;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const auto& f = fixes[i];
        // A fix without status A is passed over and previousIndex stays, so the next step is
        // allowed more time.
        if (f.status != 'A')
            continue;
        const double la = f.latitude / 100.0;
        const double ln = f.longitude / 100.0;
        if (previous) {
            const double step = referenceMeters(previous->latitude / 100.0, previous->longitude / 100.0, la, ln);
            // A step counts only up to 400 km/h, written without a division. Neighbouring fixes
            // are 0.2 s apart, which allows about 22 m; with one fix missing between them it is
            // about 44 m.
            if (step * 3.6 <= 400.0 * (double(i - previousIndex) / 5.0))
                expected += step;
        }
        // The last position moves on even when the step was refused, so a jump costs one step and
        // the route goes on from the new place.
        previous = &f;
        previousIndex = i;
    }
    const ClipSummary c = summarizeClip({QStringLiteral("x.MOV"), 1, 2}, fixes, true, 80.0);
    // Guards against both sums being zero, which would make the exact comparison empty.
    EXPECT_GT(c.distanceMeters, 1000.0);
    EXPECT_EQ(c.distanceMeters, expected); // bit for bit, not near
    // Compares single steps as well, because a step refused for its speed, such as the jump from
    // 299 to 300, would not show in the sum.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {10, 11}, {299, 300}, {309, 310}})
        EXPECT_EQ(distanceMeters(fixes[a].latitude / 100.0, fixes[a].longitude / 100.0, fixes[b].latitude / 100.0,
                                 fixes[b].longitude / 100.0),
                  referenceMeters(fixes[a].latitude / 100.0, fixes[a].longitude / 100.0, fixes[b].latitude / 100.0,
                                  fixes[b].longitude / 100.0));
}

} // namespace
} // namespace tvx::drives
