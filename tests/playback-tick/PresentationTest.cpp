// The frame of numbers the tick makes, the one step that turns it into what the window
// shows, and the fold of frames into what the displays hold.

#include "playback/Presentation.h"
#include "playback/DisplayState.h"
#include "playback/TickModel.h"

#include <gtest/gtest.h>

namespace {

using namespace tvx::playback;
using tvx::telemetry::GPS_NMEA_INFO;
using tvx::telemetry::GpsInfoList;
using tvx::telemetry::GSensorList;

// Coordinates are stored as signed degrees times 100, not as degrees and minutes: -3352.5 reads as
// 33.525 degrees south, so 52.5 is no minute value. The sign and the hemisphere letter are set
// separately and have to agree.
GPS_NMEA_INFO fix(float knots, float course)
{
    GPS_NMEA_INFO f;
    f.status = 'A';
    f.latitude = -3352.5f; // 33.525 degrees south
    f.nsIndex = 'S';
    f.longitude = 15112.25f;
    f.ewIndex = 'E';
    f.speedKnots = knots;
    f.course = course;
    return f;
}

TEST(TickFrame, NumbersAndStatesWithoutText)
{
    // Second 1 at 20 knots heading 10, second 2 at 24 knots heading 40: a right turn while
    // speeding up.
    GpsInfoList fixes;
    // The fix list holds five entries for each movie second, so these are fixes 0 to 4 for second
    // 1, and the next loop adds fixes 5 to 9 for second 2. The arrows compare fixes five entries
    // apart, here 5 with 0.
    for (int i = 0; i < 5; ++i)
        fixes.push_back(fix(20.0f, 10.0f));
    // Course 400 is past a full turn on purpose. The compass has to bring it to 40, and the change
    // from 10 is 390, which wraps to 30, a right turn and not a left one.
    for (int i = 0; i < 5; ++i)
        fixes.push_back(fix(24.0f, 400.0f));
    const GSensorList samples{{0.5f, -0.25f, 1.0f}, {0.75f, -0.5f, 1.25f}};
    TickModel model;
    // The fields are filled by position: movie present, current time, duration, playing, fixes,
    // samples. The map shift flag keeps its default. A new model at 2.0 s reads fix (2 - 1) * 5 +
    // 0 = 5 and sample 2 - 1 = 1.
    TickInput input{true, 2.0, 10.0, true, &fixes, &samples};
    const DisplayFrame frame = model.updateSelectedMovieCurrentTime(input);
    EXPECT_EQ(frame.currentTime, 2);
    ASSERT_TRUE(frame.position);
    EXPECT_EQ(frame.position->nsIndex, 'S');
    EXPECT_EQ(frame.position->ewIndex, 'E');
    EXPECT_NEAR(frame.position->latitude, -33.525, 1e-4);
    EXPECT_NEAR(frame.position->longitude, 151.1225, 1e-4);
    ASSERT_TRUE(frame.speed);
    EXPECT_EQ(frame.speed->value, 24.0f);
    EXPECT_EQ(frame.speed->unit, SpeedUnit::Knots);
    EXPECT_EQ(frame.compassDegrees, 40.0);
    EXPECT_EQ(frame.turn, TurnArrows::Right);
    EXPECT_EQ(frame.pace, PaceArrows::Accelerating);
    ASSERT_TRUE(frame.gsensor);
    EXPECT_EQ(frame.gsensor->y, -0.5f);
    EXPECT_FALSE(frame.blank);
}

// The gauge gets the speed in whole km/h, rounded down, and the label shows the same number but
// stops at 200. 107.9 knots is 199.83 km/h and shows 199; 120 knots is 222.24, so the label stays
// at 200 while the gauge goes to 222.
TEST(Presentation, SpeedsInKmh)
{
    struct Row {
        Speed speed;
        const char* label;
        float gauge;
    };
    // The rows at 107.9 and 108 knots stand on either side of the label's limit. The rows already
    // in km/h check that no knot factor is applied to them: 88.6 only loses its fraction.
    for (const Row& r :
         {Row{{20.0f, SpeedUnit::Knots}, "37", 37.0f}, Row{{107.9f, SpeedUnit::Knots}, "199", 199.0f},
          Row{{108.0f, SpeedUnit::Knots}, "200", 200.0f}, Row{{120.0f, SpeedUnit::Knots}, "200", 222.0f},
          Row{{0.0f, SpeedUnit::Knots}, "0", 0.0f}, Row{{88.6f, SpeedUnit::KilometresPerHour}, "88", 88.0f},
          Row{{250.0f, SpeedUnit::KilometresPerHour}, "200", 250.0f}}) {
        DisplayFrame frame;
        frame.speed = r.speed;
        const PresentedFrame shown = present(frame, Units{SpeedUnit::KilometresPerHour});
        EXPECT_EQ(shown.lblSpeed, r.label) << r.speed.value;
        EXPECT_EQ(shown.speed, r.gauge) << r.speed.value;
    }
}

// Both source units have to reach mph by the right factor: 20 knots is 23.02 mph and 100 km/h is
// 62.14. At 104 knots, 119.68 mph, rounding to nearest would already show 120, so that row holds
// the rule of rounding down.
TEST(Presentation, SpeedsInMph)
{
    // Whole mph, floored as whole km/h are; the label stops at the dial's end, 120.
    struct Row {
        Speed speed;
        const char* label;
        float gauge;
    };
    for (const Row& r :
         {Row{{20.0f, SpeedUnit::Knots}, "23", 23.0f}, Row{{0.0f, SpeedUnit::Knots}, "0", 0.0f},
          Row{{100.0f, SpeedUnit::KilometresPerHour}, "62", 62.0f}, Row{{104.0f, SpeedUnit::Knots}, "119", 119.0f},
          Row{{120.0f, SpeedUnit::Knots}, "120", 138.0f}}) {
        DisplayFrame frame;
        frame.speed = r.speed;
        Units units;
        units.speed = SpeedUnit::MilesPerHour;
        const PresentedFrame shown = present(frame, units);
        EXPECT_EQ(shown.lblSpeed, r.label) << r.speed.value;
        EXPECT_EQ(shown.speed, r.gauge) << r.speed.value;
    }
}

TEST(Presentation, PositionsInEitherFormat)
{
    DisplayFrame frame;
    frame.position = Position{'S', 'W', -33.5f, -70.25f};
    const PresentedFrame dms = present(frame);
    EXPECT_EQ(dms.lblLatitudeMin, "30");
    EXPECT_FALSE(dms.lblLongitudeSec->empty());
    Units units;
    units.position = PositionFormat::DecimalDegrees;
    const PresentedFrame decimal = present(frame, units);
    EXPECT_EQ(decimal.lblNSIndex, "S");
    EXPECT_EQ(decimal.lblEWIndex, "W");
    EXPECT_EQ(decimal.lblLatitudeHour, "33.500000");
    EXPECT_EQ(decimal.lblLongitudeHour, "70.250000");
    // The minute and second labels go blank rather than keep numbers of the other format.
    EXPECT_EQ(decimal.lblLatitudeMin, "");
    EXPECT_EQ(decimal.lblLongitudeSec, "");
}

TEST(Presentation, UnitConversions)
{
    EXPECT_NEAR(speedInUnit({10.0f, SpeedUnit::Knots}, SpeedUnit::KilometresPerHour), 18.52, 1e-9);
    EXPECT_NEAR(speedInUnit({100.0f, SpeedUnit::MilesPerHour}, SpeedUnit::KilometresPerHour), 160.9344, 1e-9);
    EXPECT_NEAR(distanceInUnit(1.609344, DistanceUnit::Miles), 1.0, 1e-12);
    EXPECT_EQ(distanceInUnit(3.0, DistanceUnit::Kilometres), 3.0);
    EXPECT_STREQ(speedUnitText(SpeedUnit::MilesPerHour), "mph");
    EXPECT_STREQ(distanceUnitText(DistanceUnit::Kilometres), "km");
}

// A turn state sets the left and right pictures together, and a pace state the up and down ones,
// so an arrow lit earlier goes dark when its opposite lights. A state without a value sets neither
// picture of its pair, which the rows write as nullptr.
TEST(Presentation, ArrowStatesArePictures)
{
    struct Row {
        std::optional<TurnArrows> turn;
        std::optional<PaceArrows> pace;
        const char* left;
        const char* right;
        const char* up;
        const char* down;
    };
    for (const Row& r :
         {Row{TurnArrows::None, PaceArrows::None, "car_left.png", "car_right.png", "car_up_2.png", "car_down_2.png"},
          Row{TurnArrows::Left, PaceArrows::Braking, "car_left_active.png", "car_right.png", "car_up_2.png",
              "car_down_2_active.png"},
          Row{TurnArrows::Right, PaceArrows::Accelerating, "car_left.png", "car_right_active.png",
              "car_up_2_active.png", "car_down_2.png"},
          Row{std::nullopt, PaceArrows::Braking, nullptr, nullptr, "car_up_2.png", "car_down_2_active.png"},
          Row{TurnArrows::Left, std::nullopt, "car_left_active.png", "car_right.png", nullptr, nullptr}}) {
        DisplayFrame frame;
        frame.turn = r.turn;
        frame.pace = r.pace;
        const PresentedFrame shown = present(frame);
        // The null test has to come first: a null name stands for a picture the frame leaves
        // unset, and it must not reach the string comparison.
        const auto same = [](const std::optional<std::string>& picture, const char* name) {
            return name ? picture == name : !picture;
        };
        EXPECT_TRUE(same(shown.imgLeftArrow, r.left)) << (r.left ? r.left : "unchanged");
        EXPECT_TRUE(same(shown.imgRightArrow, r.right)) << (r.right ? r.right : "unchanged");
        EXPECT_TRUE(same(shown.imgAcceleratingArrow, r.up)) << (r.up ? r.up : "unchanged");
        EXPECT_TRUE(same(shown.imgDecceleratingArrow, r.down)) << (r.down ? r.down : "unchanged");
    }
}

// A display changes only when a frame carries a value for it, so an empty field means keep and not
// clear. Blanking therefore needs explicit text such as dashes.
TEST(DisplayState, DisplaysKeepTheirValueUntilAFrameChangesIt)
{
    DisplayState shown;
    DisplayFrame first;
    first.currentTime = 3;
    first.position = Position{'N', 'E', 35.5f, 139.75f};
    first.speed = Speed{20.0f, SpeedUnit::Knots};
    first.turn = TurnArrows::Left;
    shown.apply(present(first));
    // A fix that is not valid moves only the time; a reset blanks what it blanks.
    DisplayFrame second;
    second.currentTime = 4;
    shown.apply(present(second));
    EXPECT_EQ(shown.currentTimeMovie, "00:00:04");
    EXPECT_EQ(shown.lblLatitudeHour, "35");
    EXPECT_EQ(shown.lblSpeed, "37");
    EXPECT_EQ(shown.imgLeftArrow, "car_left_active.png");
    // The reset frame comes from a model that has not ticked, so what is blanked depends on the
    // frame alone. It carries no time, arrows or hemisphere letters, and those three keep the
    // values of the earlier frames.
    TickModel model;
    shown.apply(present(model.resetDisplayInfo()));
    EXPECT_EQ(shown.lblLatitudeHour, "---");
    EXPECT_EQ(shown.lblSpeed, "---");
    EXPECT_EQ(shown.speedView, 0.0f);
    EXPECT_EQ(shown.gsZAxis, "-----");
    EXPECT_EQ(shown.lblNSIndex, "N") << "the hemisphere letters stay";
    EXPECT_EQ(shown.imgLeftArrow, "car_left_active.png");
    EXPECT_EQ(shown.currentTimeMovie, "00:00:04");
}

} // namespace
