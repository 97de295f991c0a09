/*
 * Drives TickModel with movie times and checks the frames that present() makes of its output. Most
 * cases go through a Player, which keeps the fix and sample lists beside one model, so the model's
 * counter carries over from tick to tick. The number and order of ticks before a check therefore
 * matter as much as its time. Fixes come five to a movie second and samples one, so second s
 * starts at fix (s - 1) * 5 and uses sample s - 1. A field without a value means that the display
 * is left alone.
 */
#include "playback/TickModel.h"
#include "playback/Presentation.h"

#include "../support/RowName.h"
#include "geo/RegionOffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace tvx::playback;
using tvx::telemetry::GPS_NMEA_INFO;
using tvx::telemetry::GpsInfoList;
using tvx::telemetry::GSENSOR_INFO;
using tvx::telemetry::GSensorList;

// Latitude and longitude are degrees times 100, so 2503.75 is 25.0375 degrees. The hemisphere
// letters keep their defaults.
GPS_NMEA_INFO fix(char status, float latitude, float longitude, float knots, float course)
{
    GPS_NMEA_INFO f;
    f.status = status;
    f.latitude = latitude;
    f.longitude = longitude;
    f.speedKnots = knots;
    f.course = course;
    return f;
}

// A drive of `seconds` seconds: fix i is distinguishable by its course (i degrees).
GpsInfoList drive(int seconds)
{
    // Five fixes make a second, and a fix's course equals its index, so a compass value tells
    // which fix was read. Courses a second apart differ by only 5 degrees, which the arrow rules
    // count as idle.
    GpsInfoList list;
    for (int i = 0; i < seconds * 5; ++i)
        list.push_back(fix('A', 2503.75f, 12130.5f, 20.0f, float(i)));
    return list;
}

GSensorList samples(int seconds)
{
    // The x value grows by 0.01 for each sample, so the text on the x axis tells which sample was
    // read: sample 11 shows 0.11.
    GSensorList list;
    for (int i = 0; i < seconds; ++i)
        list.push_back({0.01f * i, -0.5f, 1.0f});
    return list;
}

// The player owns the lists, and each tick hands the model pointers to them, so a test may change
// the fixes between construction and a tick. The model stays the same for the player's whole life
// and keeps its count between ticks.
struct Player {
    Player(GpsInfoList f, GSensorList g, double d, bool isPlaying = true)
        : fixes(std::move(f)), gsensor(std::move(g)), duration(d), playing(isPlaying)
    {}

    GpsInfoList fixes;
    GSensorList gsensor;
    double duration = 0.0;
    bool playing = true;
    bool gcj02Map = false;
    TickModel model;

    // The frame as the window shows it.
    PresentedFrame tick(double t)
    {
        TickInput input;
        input.hasMovie = true;
        input.currentTime = t;
        input.duration = duration;
        input.mSelectedMovieIsPlaying = playing;
        input.fixes = &fixes;
        input.samples = &gsensor;
        input.shiftMarkerForMap = gcj02Map;
        return present(model.updateSelectedMovieCurrentTime(input));
    }
};

// The count within a second does not simply follow the time. In seconds 1 and 3 the first fix is
// read twice and the fifth is skipped (fixes 4 and 14 do not appear), while second 2 reads all
// five. The marker is refreshed only when the count reaches its fifth step, here at index 9, t =
// 2.8.
TEST(Tick, SecondsAlternateBetweenTheTwoCountPatterns)
{
    Player p{drive(10), samples(10), 10.0};
    std::vector<long> shown;
    std::vector<MarkerAction> markers;
    for (int i = 5; i < 20; ++i) { // t = 1.0 .. 3.8, ticks 0.2 s apart
        const PresentedFrame frame = p.tick(i / 5.0);
        shown.push_back(frame.fixIndex ? long(*frame.fixIndex) : -1);
        markers.push_back(frame.marker);
    }
    // Second 1: 0,0,1,2,3; second 2: 0,1,2,3,4 (marker at its last tick); second 3 again 0,0,1,2,3.
    EXPECT_EQ(shown, (std::vector<long>{0, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13}));
    for (std::size_t i = 0; i < markers.size(); ++i)
        EXPECT_EQ(markers[i], i == 9 ? MarkerAction::RemoveAndSet : MarkerAction::None) << i;
    // The counter remembers the whole movie second of the last tick, not the number of seconds
    // counted: 3.8 s leaves 3.
    EXPECT_EQ(p.model.myUpdateCount().currentTime, 3);
}

struct GateCase {
    const char* name;
    double t;
    double duration;
    bool playing;
    bool hasFixes;
    bool shows;
};

class TickGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(TickGate, TelemetryOnlyInsideTheMovieWhilePlaying)
{
    const GateCase& c = GetParam();
    // With 70 s of telemetry against a movie of 60.4 s at most, the lists do not run out, so only
    // the gate can hold a frame back. In the row without fixes the samples are still there, yet no
    // acceleration may be shown.
    Player p{c.hasFixes ? drive(70) : GpsInfoList{}, samples(70), c.duration, c.playing};
    const PresentedFrame frame = p.tick(c.t);
    EXPECT_EQ(frame.fixIndex.has_value(), c.shows) << c.name;
    EXPECT_EQ(frame.lblSpeed.has_value(), c.shows) << c.name;
    EXPECT_EQ(frame.gsXAxis.has_value(), c.shows) << c.name;
    EXPECT_EQ(frame.plotCursor.has_value(), c.shows) << c.name;
    // One tick that shows telemetry moves a new counter from 0 to 1; a tick held back must leave
    // it at 0, or later seconds would start at the wrong fix.
    EXPECT_EQ(p.model.myUpdateCount().updateCount, c.shows ? 1 : 0) << c.name;
    // The time moves in any case; the label only once the duration is known.
    EXPECT_EQ(frame.selectedMovieCurrentTime, c.t) << c.name;
    // The duration counts in whole seconds, so 0.9 s is as good as unknown and the time label gets
    // no text.
    EXPECT_EQ(frame.currentTimeMovie.has_value(), int(c.duration) > 0) << c.name;
}

// Both time and duration are cut to whole seconds before they are compared. In a movie of 60.4 s,
// 59.8 is second 59, below 60, and shows; 60.2 is second 60 and does not. At the other end 0.8 is
// second 0, which has no fixes, since they start at second 1.
INSTANTIATE_TEST_SUITE_P(Table, TickGate,
                         ::testing::Values(GateCase{"before the first second", 0.8, 60.4, true, true, false},
                                           GateCase{"first second", 1.0, 60.4, true, true, true},
                                           GateCase{"last whole second", 59.8, 60.4, true, true, true},
                                           GateCase{"last partial second", 60.2, 60.4, true, true, false},
                                           GateCase{"paused", 12.4, 60.4, false, true, false},
                                           GateCase{"no fixes", 12.4, 60.4, true, false, false},
                                           GateCase{"duration unknown", 12.4, 0.0, true, true, false},
                                           GateCase{"duration below a second", 0.4, 0.9, true, true, false}),
                         tvx::testing::NamedRow{});

// Playing the whole movie at 0.2 s steps, up to 302 / 5 = 60.4, has to end on second 59, whose
// fixes are (59 - 1) * 5 = 290 to 294 and whose sample is 58. A range is accepted for the fix
// because the last count depends on the pattern of that second.
TEST(Tick, LastTelemetryOfA60Point4SecondMovieIsSecond59)
{
    Player p{drive(60), samples(60), 60.4};
    std::optional<std::size_t> last;
    std::optional<std::size_t> lastSample;
    for (int i = 0; i <= 302; ++i) {
        const PresentedFrame frame = p.tick(i / 5.0);
        if (frame.fixIndex) {
            last = frame.fixIndex;
            lastSample = frame.sampleIndex;
        }
    }
    ASSERT_TRUE(last);
    EXPECT_GE(*last, 290u);
    EXPECT_LE(*last, 294u);
    EXPECT_EQ(lastSample, 58u);
}

TEST(Tick, LooksUpFixAndSampleOfTheSecond)
{
    Player p{drive(20), samples(20), 20.0};
    // 12.4 s at count 0: fix (12 - 1) * 5 + 0 = 55 and sample 11.
    const PresentedFrame frame = p.tick(12.4);
    EXPECT_EQ(frame.fixIndex, 55u);
    EXPECT_EQ(frame.sampleIndex, 11u);
    EXPECT_EQ(frame.plotCursor, 12);
    EXPECT_EQ(frame.gsXAxis, "0.11");
    EXPECT_EQ(frame.gsYAxis, "-0.50");
    EXPECT_EQ(frame.gsZAxis, "1.00");
    EXPECT_EQ(frame.compassDegrees, 55.0);
    // 25.0375 degrees is 25 degrees and 2.25 minutes, so 2 minutes and 15.00 seconds; 121.305
    // gives 18.3 minutes, so 18 minutes and 18.00 seconds. Degrees and minutes are cut, not
    // rounded, and only the seconds have decimals.
    EXPECT_EQ(frame.lblLatitudeHour, "25");
    EXPECT_EQ(frame.lblLatitudeMin, "2");
    EXPECT_EQ(frame.lblLatitudeSec, "15.00");
    EXPECT_EQ(frame.lblLongitudeHour, "121");
    EXPECT_EQ(frame.lblLongitudeMin, "18");
    EXPECT_EQ(frame.lblLongitudeSec, "18.00");
    EXPECT_EQ(frame.lblNSIndex, "N");
    EXPECT_EQ(frame.lblEWIndex, "E");
}

TEST(Tick, MovieLongerThanItsTelemetryLeavesTheDisplays)
{
    // 10 s of fixes, 8 s of samples in a 30 s movie.
    Player p{drive(10), samples(8), 30.0};
    // Second 9 needs fix 40, which exists, and sample 8, one past the last of eight. A missing
    // sample must leave only the acceleration displays alone.
    const PresentedFrame noSample = p.tick(9.0);
    EXPECT_EQ(noSample.fixIndex, 40u);
    EXPECT_TRUE(noSample.lblSpeed);
    EXPECT_FALSE(noSample.sampleIndex);
    EXPECT_FALSE(noSample.gsXAxis);

    // Second 11 would need fix 50, one past the last of fifty, so from there on nothing but the
    // movie time and its label may change.
    const int countBefore = p.model.myUpdateCount().updateCount;
    for (double t : {11.0, 11.2, 15.4, 29.8}) {
        const PresentedFrame frame = p.tick(t);
        EXPECT_FALSE(frame.fixIndex) << t;
        EXPECT_FALSE(frame.lblSpeed || frame.lblLatitudeHour || frame.gsXAxis || frame.speed || frame.compassDegrees
                     || frame.imgLeftArrow || frame.plotCursor)
            << t;
        EXPECT_EQ(frame.marker, MarkerAction::None) << t;
        EXPECT_EQ(frame.currentTimeMovie.has_value(), true) << t;
        EXPECT_EQ(frame.selectedMovieCurrentTime, t);
    }
    // The counter does not advance over seconds without telemetry (it may only be reset).
    EXPECT_LE(p.model.myUpdateCount().updateCount, countBefore);
}

TEST(Tick, NoSampleListStillShowsTheFix)
{
    Player p{drive(10), {}, 10.0};
    // The sample pointer is null here, not a pointer to an empty list. The fix (3 - 1) * 5 = 10
    // still shows, and the plot cursor follows the second without needing a sample.
    TickInput input{true, 3.0, 10.0, true, &p.fixes, nullptr};
    const PresentedFrame frame = present(p.model.updateSelectedMovieCurrentTime(input));
    EXPECT_EQ(frame.fixIndex, 10u);
    EXPECT_FALSE(frame.gsXAxis);
    EXPECT_EQ(frame.plotCursor, 3);
}

// Without a movie the given 3.0 s is ignored and no label is set, though a duration is known. With
// a movie, a missing time or NaN counts as 0, and second 0 shows no telemetry.
TEST(Tick, NoMovieOrUnknownTimeCountsAsZero)
{
    TickModel model;
    GpsInfoList fixes = drive(5);
    const PresentedFrame none =
        present(model.updateSelectedMovieCurrentTime(TickInput{false, 3.0, 5.0, true, &fixes, nullptr}));
    EXPECT_EQ(none.selectedMovieCurrentTime, 0.0);
    EXPECT_FALSE(none.currentTimeMovie);
    const PresentedFrame unknown =
        present(model.updateSelectedMovieCurrentTime(TickInput{true, std::nullopt, 5.0, true, &fixes, nullptr}));
    EXPECT_EQ(unknown.selectedMovieCurrentTime, 0.0);
    EXPECT_EQ(unknown.currentTimeMovie, "00:00:00");
    EXPECT_FALSE(unknown.fixIndex);
    // The duration of 1e300 does not fit an int, so this input also covers a value that a plain
    // cast to whole seconds could not convert.
    const DisplayFrame nan =
        model.updateSelectedMovieCurrentTime(TickInput{true, std::nan(""), 1e300, true, &fixes, nullptr});
    EXPECT_EQ(nan.selectedMovieCurrentTime, 0.0);
    EXPECT_FALSE(nan.fixIndex);
}

// Two fixes one second apart at the same sub-second count drive the arrows.
struct ArrowCase {
    // The four picture fields hold the expected file name, or "unchanged" where the frame must set
    // no picture.
    const char* name;
    float previousKnots, knots;
    float previousCourse, course;
    const char* left;
    const char* right;
    const char* up;
    const char* down;
};

class TickArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(TickArrows, TurnAndAccelerationArrows)
{
    const ArrowCase& c = GetParam();
    // On a new model, 2.0 s reads fix 5 and compares it with fix 0. The earlier five fixes are
    // marked V on purpose: a fix without a valid position still serves as the one to compare with.
    Player p{{}, samples(3), 10.0};
    for (int i = 0; i < 5; ++i)
        p.fixes.push_back(fix('V', 0, 0, c.previousKnots, c.previousCourse));
    for (int i = 0; i < 5; ++i)
        p.fixes.push_back(fix('A', 2503.75f, 12130.5f, c.knots, c.course));
    const PresentedFrame frame = p.tick(2.0);
    auto text = [](const std::optional<std::string>& v) { return v ? *v : std::string("unchanged"); };
    EXPECT_EQ(text(frame.imgLeftArrow), c.left) << c.name;
    EXPECT_EQ(text(frame.imgRightArrow), c.right) << c.name;
    EXPECT_EQ(text(frame.imgAcceleratingArrow), c.up) << c.name;
    EXPECT_EQ(text(frame.imgDecceleratingArrow), c.down) << c.name;
}

// Turns are measured the short way round: 350 to 10 is -340, which wraps to +20, right. A change
// of 5 degrees or less, or a slow car, is idle and puts all four arrows out, even with a gain of 3
// knots. At 6 degrees the car is no longer idle, but the turn is too small to touch the arrows.
// The pace arrows need 3 knots either way; 2 leave them as they are.
INSTANTIATE_TEST_SUITE_P(Table, TickArrows,
                         ::testing::Values(ArrowCase{"350 to 10 turns right", 30, 30, 350, 10, "car_left.png",
                                                     "car_right_active.png", "unchanged", "unchanged"},
                                           ArrowCase{"10 to 350 turns left", 30, 30, 10, 350, "car_left_active.png",
                                                     "car_right.png", "unchanged", "unchanged"},
                                           ArrowCase{"5 degrees is idle", 30, 33, 100, 105, "car_left.png",
                                                     "car_right.png", "car_up_2.png", "car_down_2.png"},
                                           ArrowCase{"6 degrees moves without turn arrows", 30, 30, 100, 106,
                                                     "unchanged", "unchanged", "unchanged", "unchanged"},
                                           ArrowCase{"gain of 3 knots accelerates", 30, 33, 100, 120, "car_left.png",
                                                     "car_right_active.png", "car_up_2_active.png", "car_down_2.png"},
                                           ArrowCase{"loss of 3 knots brakes", 33, 30, 120, 100, "car_left_active.png",
                                                     "car_right.png", "car_up_2.png", "car_down_2_active.png"},
                                           ArrowCase{"2 knots either way changes neither", 30, 32, 100, 120,
                                                     "car_left.png", "car_right_active.png", "unchanged", "unchanged"},
                                           ArrowCase{"2 knots lost changes neither", 32, 30, 100, 120, "car_left.png",
                                                     "car_right_active.png", "unchanged", "unchanged"},
                                           ArrowCase{"slow car is idle", 5.4f, 5.4f, 100, 150, "car_left.png",
                                                     "car_right.png", "car_up_2.png", "car_down_2.png"}),
                         [](const ::testing::TestParamInfo<ArrowCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must differ from each other, so a new row needs a
                             // name that is still unique after the replacement. The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The first second has no fix five entries back, so there is nothing to compare with. The arrows
// must be left alone, not set to idle, while the speed already shows.
TEST(Tick, ArrowsStayDuringTheFirstSecond)
{
    Player p{drive(3), samples(3), 10.0};
    const PresentedFrame frame = p.tick(1.0);
    EXPECT_TRUE(frame.lblSpeed);
    EXPECT_FALSE(frame.imgLeftArrow || frame.imgRightArrow || frame.imgAcceleratingArrow
                 || frame.imgDecceleratingArrow);
}

TEST(Tick, SpeedLabelCapsAt200WhileTheGaugeGetsTheFullSpeed)
{
    struct Row {
        float knots;
        const char* label;
        float gauge;
    };
    // 107.99 knots is 199.997 km/h and still shows 199, so speeds are cut and not rounded. 5.4
    // knots is 10.0008 km/h, just enough for 10.
    for (const Row& r : {Row{120.0f, "200", 222.0f}, Row{108.0f, "200", 200.0f}, Row{107.99f, "199", 199.0f},
                         Row{5.4f, "10", 10.0f}}) {
        Player p{{}, {}, 10.0};
        for (int i = 0; i < 5; ++i)
            p.fixes.push_back(fix('A', 0, 0, r.knots, 0));
        const PresentedFrame frame = p.tick(1.0);
        EXPECT_EQ(frame.lblSpeed, r.label) << r.knots;
        EXPECT_EQ(frame.speed, r.gauge) << r.knots;
    }
}

// Whole turns are taken off and the sign is kept: 370.5 becomes 10.5 and 720 becomes 0, but -30
// stays -30 and does not become 330. The third row widens 359.99f because the course is a float,
// and the double 359.99 would not compare equal.
TEST(Tick, CompassTurnIsTheCourseWithinOneTurn)
{
    for (const auto& [course, expected] : {std::pair{370.5f, 10.5}, std::pair{-30.0f, -30.0},
                                           std::pair{359.99f, double(359.99f)}, std::pair{720.0f, 0.0}}) {
        Player p{{}, {}, 10.0};
        for (int i = 0; i < 5; ++i)
            p.fixes.push_back(fix('A', 0, 0, 10, course));
        EXPECT_EQ(p.tick(1.0).compassDegrees, expected) << course;
    }
}

TEST(Tick, InvalidFixLeavesPositionDisplaysButNotTheRest)
{
    Player p{drive(4), samples(4), 10.0};
    // Fixes 5 to 9 are the whole of second 2. Second 1 has to be played first, since only then
    // does the counter enter second 2 in the pattern that reaches the marker refresh.
    for (int i = 5; i < 10; ++i)
        p.fixes[i].status = 'V';
    for (int i = 5; i < 10; ++i) // second 1: counts 0,0,1,2,3
        p.tick(i / 5.0);
    std::vector<PresentedFrame> frames;
    for (int i = 10; i < 15; ++i) // second 2: counts 0..4, the marker refresh second
        frames.push_back(p.tick(i / 5.0));
    for (const PresentedFrame& frame : frames) {
        EXPECT_FALSE(frame.lblNSIndex || frame.lblLatitudeHour || frame.lblLongitudeSec || frame.lblSpeed || frame.speed
                     || frame.compassDegrees || frame.imgLeftArrow || frame.imgAcceleratingArrow);
        EXPECT_TRUE(frame.gsXAxis);
        EXPECT_EQ(frame.plotCursor, 2);
    }
    // The counter still runs: the refresh takes the marker off and places none.
    EXPECT_EQ(frames.back().marker, MarkerAction::Remove);
    // The fifth step of the refresh second puts the count back to 0, with or without a valid fix,
    // so a lost position does not disturb the rhythm of the seconds after it.
    EXPECT_EQ(p.model.myUpdateCount().updateCount, 0);
}

TEST(Tick, MarkerGoesToTheShiftedPositionOnAGcj02Map)
{
    // Beijing lies in the offset region: on tiles drawn in GCJ-02 the marker moves, the
    // labels do not.
    Player p{{}, samples(3), 10.0};
    p.gcj02Map = true;
    for (int i = 0; i < 10; ++i)
        p.fixes.push_back(fix('A', 3990.42f, 11640.74f, 20, 0));
    // Each tick overwrites this, so after the loop it holds the frame of t = 14 / 5 = 2.8, the one
    // that carries the marker.
    PresentedFrame refresh;
    for (int i = 5; i < 15; ++i) // the refresh comes at the last tick of second 2
        refresh = p.tick(i / 5.0);
    ASSERT_EQ(refresh.marker, MarkerAction::RemoveAndSet);
    // The division is done in float and only then widened, since the results are compared for
    // exact equality. The offset then changes both variables in place, and its return value
    // confirms that the point lies in the region.
    double latitude = double(3990.42f / 100.0f);
    double longitude = double(11640.74f / 100.0f);
    ASSERT_TRUE(tvx::geo::applyRegionOffset(latitude, longitude));
    EXPECT_EQ(refresh.markerLatitude, float(latitude));
    EXPECT_EQ(refresh.markerLongitude, float(longitude));
    EXPECT_NE(refresh.markerLongitude, 3990.42f / 100.0f);
    // The labels come from the recorded position: 39.9042 degrees is 39 degrees and 54.25 minutes.
    EXPECT_EQ(refresh.lblLatitudeHour, "39");
    EXPECT_EQ(refresh.lblLatitudeMin, "54");
}

// The same drive with the map flag left off: the marker must equal the recorded position to the
// last bit, so no offset may be added and taken off again on the way.
TEST(Tick, MarkerStaysAtTheRecordedPositionOnAWgs84Map)
{
    Player p{{}, samples(3), 10.0};
    for (int i = 0; i < 10; ++i)
        p.fixes.push_back(fix('A', 3990.42f, 11640.74f, 20, 0));
    PresentedFrame refresh;
    for (int i = 5; i < 15; ++i)
        refresh = p.tick(i / 5.0);
    ASSERT_EQ(refresh.marker, MarkerAction::RemoveAndSet);
    EXPECT_EQ(refresh.markerLatitude, 3990.42f / 100.0f);
    EXPECT_EQ(refresh.markerLongitude, 11640.74f / 100.0f);
}

TEST(Tick, ResetBlanksTheDisplaysAndTheCounter)
{
    Player p{drive(5), samples(5), 10.0};
    // Two ticks leave the counter at a value other than 0, which the ASSERT below confirms;
    // otherwise the check for 0 after the reset would prove nothing.
    p.tick(2.0);
    p.tick(2.2);
    ASSERT_NE(p.model.myUpdateCount().updateCount, 0);
    const PresentedFrame frame = present(p.model.resetDisplayInfo());
    EXPECT_EQ(p.model.myUpdateCount().currentTime, 0);
    EXPECT_EQ(p.model.myUpdateCount().updateCount, 0);
    EXPECT_EQ(frame.lblLatitudeHour, "---");
    EXPECT_EQ(frame.lblLongitudeHour, "---");
    EXPECT_EQ(frame.lblSpeed, "---");
    EXPECT_EQ(frame.lblLatitudeMin, "--");
    EXPECT_EQ(frame.lblLongitudeMin, "--");
    EXPECT_EQ(frame.lblLatitudeSec, "--.--");
    EXPECT_EQ(frame.lblLongitudeSec, "--.--");
    EXPECT_EQ(frame.gsXAxis, "-----");
    EXPECT_EQ(frame.gsYAxis, "-----");
    EXPECT_EQ(frame.gsZAxis, "-----");
    // The gauge has no blank state and goes to 0, while the speed label shows dashes. Fields
    // without a value in this frame, such as the arrows and the compass, keep what the window
    // already shows.
    EXPECT_EQ(frame.speed, 0.0f);
    EXPECT_FALSE(frame.lblNSIndex || frame.currentTimeMovie || frame.imgLeftArrow || frame.compassDegrees
                 || frame.plotCursor || frame.selectedMovieCurrentTime);
    EXPECT_EQ(frame.marker, MarkerAction::None);
}

TEST(TimeText, FormatsAndDurations)
{
    struct Row {
        int seconds;
        const char* text;
    };
    // Hours are written after a fixed 0, so ten hours take three digits, and a negative time shows
    // as zero.
    for (const Row& r : {Row{0, "00:00:00"}, Row{75, "00:01:15"}, Row{3725, "01:02:05"}, Row{36000, "010:00:00"},
                         Row{609, "00:10:09"}, Row{3599, "00:59:59"}, Row{-5, "00:00:00"}})
        EXPECT_EQ(timeText(r.seconds), r.text) << r.seconds;
    Player p{{}, {}, 100.0};
    // The running time is cut to whole seconds, 75.9 to 75, but a duration is rounded: 59.6 s
    // becomes one minute. The label needs no fixes.
    EXPECT_EQ(p.tick(75.9).currentTimeMovie, "00:01:15");
    struct DurationRow {
        double seconds;
        const char* text;
    };
    for (const DurationRow& r : {DurationRow{187.4, "00:03:07"}, DurationRow{59.6, "00:01:00"},
                                 DurationRow{3903.2, "01:05:03"}, DurationRow{std::nan(""), "00:00:00"}})
        EXPECT_EQ(durationText(r.seconds), r.text) << r.seconds;
}

TEST(Normalize, AccelerationAndAngle)
{
    // The range -2 to 2 is spread over 0 to 255 and rounded, and values beyond it are held at the
    // ends: 0.15 gives 2.15 / 4 * 255 = 137.06, so 137, and 0 gives 127.5, so 128.
    for (const auto& [x, expected] :
         {std::pair{0.0, 128u}, std::pair{2.0, 255u}, std::pair{-2.0, 0u}, std::pair{double(0.15f), 137u},
          std::pair{double(-0.15f), 118u}, std::pair{1e300, 255u}, std::pair{-1e300, 0u}})
        EXPECT_EQ(normalizeAcceleration(x), expected) << x;
    // An angle at or beyond 180 either way is moved by one full turn, so 190 becomes -170. The
    // ends themselves move too: 180 becomes -180 and -180 becomes 180.
    for (const auto& [x, expected] : {std::pair{190.0, -170.0}, std::pair{-190.0, 170.0}, std::pair{180.0, -180.0},
                                      std::pair{-180.0, 180.0}, std::pair{370.0, 10.0}, std::pair{-370.0, -10.0}})
        EXPECT_EQ(normalizeAngle(x), expected) << x;
}

} // namespace
