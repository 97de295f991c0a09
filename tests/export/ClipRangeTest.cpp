/*
 * Checks how a stretch of a drive, given in drive seconds, becomes a list of per-clip pieces and a
 * list of subtitle cues. driveOf lays clips end to end, and a table of stretches runs through
 * drivePartsInRange against pieces in each clip's own seconds. The cue test joins two made-up
 * readings with driveReading, then cuts the joined fixes with cuesInRange. Paths are bare labels
 * and fixes are built in memory, so no movie is needed.
 */
#include "export/ClipRange.h"

#include "drives/DriveReading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx::exporting {
namespace {

// Each clip starts where the total so far ends: {20, 20, 20.5} gives offsets 0, 20 and 40 and a
// drive of 60.5 s. An empty list gives a drive without clips.
drives::Drive driveOf(std::vector<double> lengths)
{
    drives::Drive d;
    for (double length : lengths) {
        drives::DriveClip c;
        // The offset has to be taken before the drive's duration grows below, or the first clip
        // would start at its own length.
        c.offsetSeconds = d.durationSeconds;
        c.durationSeconds = length;
        d.durationSeconds += length;
        d.clips.push_back(c);
    }
    return d;
}

// Text for failure messages. Times are printed with six decimals while the test compares to 1e-9,
// so two lists can read alike and still differ.
std::string describe(const std::vector<ClipPart>& parts)
{
    std::string text;
    for (const ClipPart& p : parts) {
        text += p.path.toStdString() + " " + std::to_string(p.fromSeconds) + "-" + std::to_string(p.toSeconds) + "; ";
    }
    return text.empty() ? "nothing" : text;
}

TEST(DrivePartsInRange, TheClipsAStretchOfTheDriveSpans)
{
    const drives::Drive drive = driveOf({20.0, 20.0, 20.5});
    const std::vector<QString> paths = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    struct Case {
        const char* what;
        double from;
        double to;
        std::vector<ClipPart> parts;
    };
    // Drive time less the clip's offset gives clip time: 45 to 50 is 5 to 10 of c, which starts at
    // 40. The 0.4 ms rows show that a sliver beside a boundary makes no piece of its own, while a
    // start of 20.0004 is kept as 0.0004 into b.
    const std::vector<Case> cases = {
        {"inside one clip", 5.0, 12.0, {{"a", 5.0, 12.0}}},
        {"inside the last clip", 45.0, 50.0, {{"c", 5.0, 10.0}}},
        {"across one boundary", 15.0, 25.0, {{"a", 15.0, 20.0}, {"b", 0.0, 5.0}}},
        {"across several", 10.0, 50.0, {{"a", 10.0, 20.0}, {"b", 0.0, 20.0}, {"c", 0.0, 10.0}}},
        {"the whole drive", 0.0, 60.5, {{"a", 0.0, 20.0}, {"b", 0.0, 20.0}, {"c", 0.0, 20.5}}},
        {"starting at a boundary", 20.0, 30.0, {{"b", 0.0, 10.0}}},
        {"ending at a boundary", 10.0, 20.0, {{"a", 10.0, 20.0}}},
        {"one clip from boundary to boundary", 20.0, 40.0, {{"b", 0.0, 20.0}}},
        {"a hair after a boundary", 20.0004, 30.0, {{"b", 0.0004, 10.0}}},
        {"a hair before a boundary, as the player's clock stops", 19.9996, 30.0, {{"b", 0.0, 10.0}}},
        {"ending a hair after a boundary", 10.0, 20.0004, {{"a", 10.0, 20.0}}},
        {"beyond the end", 50.0, 90.0, {{"c", 10.0, 20.5}}},
        {"wholly beyond the end", 70.0, 80.0, {}},
        {"before the start", -5.0, 3.0, {{"a", 0.0, 3.0}}},
        {"empty", 12.0, 12.0, {}},
        {"reversed", 12.0, 5.0, {}},
        {"not a number", std::nan(""), 5.0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ClipPart> parts = drivePartsInRange(drive, paths, c.from, c.to);
        // The sizes are compared first and the loop stops at the first mismatch, so neither list
        // is indexed past its end.
        bool same = parts.size() == c.parts.size();
        for (std::size_t i = 0; same && i < parts.size(); ++i) {
            same = parts[i].path == c.parts[i].path && std::abs(parts[i].fromSeconds - c.parts[i].fromSeconds) < 1e-9
                   && std::abs(parts[i].toSeconds - c.parts[i].toSeconds) < 1e-9;
        }
        EXPECT_TRUE(same) << c.what << ": " << describe(parts) << " instead of " << describe(c.parts);
    }
    // The files must be the drive's own, one for each clip.
    EXPECT_TRUE(drivePartsInRange(drive, {QStringLiteral("a")}, 5.0, 12.0).empty());
    // No clips and no paths agree in number, so this covers the empty drive and not the mismatch
    // above.
    EXPECT_TRUE(drivePartsInRange(driveOf({}), {}, 0.0, 12.0).empty());
}

// The latitude rises by one with each fix, so a cue's text names its source: 3507 is fix 7 of the
// reading that starts at 3500.
telemetry::ReadingPtr clipReading(int fixes, float firstLatitude)
{
    auto r = std::make_shared<telemetry::TelemetryReading>();
    r->reader = "mov";
    r->outcome = telemetry::ReadingOutcome::Telemetry;
    for (int i = 0; i < fixes; ++i) {
        telemetry::GPS_NMEA_INFO fix;
        fix.status = 'A';
        fix.latitude = firstLatitude + float(i);
        r->fixes.push_back(fix);
    }
    return r;
}

// The cues of a drive's stretch come from the drive's reading, so that they run on
// across a boundary with the next clip's fixes where the player shows them.
TEST(CuesInRange, ADrivesCuesRunAcrossItsClips)
{
    const drives::Drive drive = driveOf({2.0, 2.0});
    const telemetry::TelemetryReading reading =
        drives::driveReading(drive, {clipReading(10, 3500.0f), clipReading(10, 3600.0f)});
    ASSERT_EQ(reading.fixes.size(), 20u);
    const std::vector<SubtitleCue> cues =
        cuesInRange(reading.fixes, 2.5, 3.5, 0.0,
                    [](const telemetry::GPS_NMEA_INFO& fix) { return QString::number(fix.latitude); });
    // Fix i is shown from 1 + i / 5 s: the stretch sees fixes 7 to 12, the first and the
    // last cut to it; the second clip's first fix is at 3 s of the drive.
    const std::vector<SubtitleCue> expected = {
        {0.0, 0.1, "3507"}, {0.1, 0.3, "3508"}, {0.3, 0.5, "3509"},
        {0.5, 0.7, "3600"}, {0.7, 0.9, "3601"}, {0.9, 1.0, "3602"},
    };
    // Fix 7 runs from 2.4 to 2.6 s and is cut at 2.5, giving 0.0 to 0.1. Fix 12 would run to 3.6
    // and is cut at 3.5, giving the end at 1.0.
    ASSERT_EQ(cues.size(), expected.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_NEAR(cues[i].startSeconds, expected[i].startSeconds, 1e-9) << i;
        EXPECT_NEAR(cues[i].endSeconds, expected[i].endSeconds, 1e-9) << i;
        EXPECT_EQ(cues[i].text, expected[i].text) << i;
    }
    // On a joined timeline that starts later, they all move with it; a fix without a
    // position has no cue.
    telemetry::GpsInfoList someInvalid = reading.fixes;
    // Fix 8 was the second cue, so the second one left is fix 9: 2.8 - 2.5 + 10 = 10.3.
    someInvalid[8].status = 'V';
    const std::vector<SubtitleCue> later =
        cuesInRange(someInvalid, 2.5, 3.5, 10.0, [](const telemetry::GPS_NMEA_INFO&) { return QString(); });
    ASSERT_EQ(later.size(), expected.size() - 1);
    EXPECT_NEAR(later.front().startSeconds, 10.0, 1e-9);
    EXPECT_NEAR(later[1].startSeconds, 10.3, 1e-9);
    EXPECT_TRUE(
        cuesInRange(reading.fixes, 3.0, 3.0, 0.0, [](const telemetry::GPS_NMEA_INFO&) { return QString(); }).empty());
}

} // namespace
} // namespace tvx::exporting
