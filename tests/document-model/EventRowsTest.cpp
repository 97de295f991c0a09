// The events list and the drive texts as the window shows them, without a window: the
// rows' time of day, kind, peak and speed in the user's units, the empty texts, which
// event the next and previous keys reach, and the drives' distances and speeds in km or
// miles.

#include "document/DriveTexts.h"
#include "document/EventRows.h"

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::document;
using events::DrivingEvent;
using events::EventKind;
using events::EventSource;

namespace {

telemetry::GPS_NMEA_INFO fixAt(float knots, char status = 'A')
{
    telemetry::GPS_NMEA_INFO fix;
    fix.status = status;
    fix.speedKnots = knots;
    return fix;
}

playback::Units inMiles()
{
    playback::Units units;
    units.speed = playback::SpeedUnit::MilesPerHour;
    units.distance = playback::DistanceUnit::Miles;
    return units;
}

TEST(EventRows, EachEventTellsItsTimeKindPeakAndSpeedInTheUnit)
{
    // 27 knots is 50.004 km/h and 31.07 mph: both taken down to the whole unit.
    const telemetry::GpsInfoList fixes{fixAt(0.0f), fixAt(27.0f), fixAt(27.0f, 'V')};
    const std::vector<DrivingEvent> found{
        {EventKind::HarshBraking, 5.7, 0.6149, EventSource::Fixes, 1},
        {EventKind::Impact, 9.0, 1.75, EventSource::GSensor, -1},        // no fix: no speed
        {EventKind::SharpTurn, 12.0, 0.4, EventSource::GSensor, 2},      // a fix without a position
        {EventKind::HarshAcceleration, 14.0, 0.31, EventSource::GSensor, 99}, // past the list
    };
    const auto clock = [](double seconds) {
        return seconds < 10.0 ? QStringLiteral("08:00:%1").arg(int(seconds), 2, 10, QLatin1Char('0')) : QString();
    };
    const std::vector<EventRow> rows = eventRows(found, fixes, clock);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].movieSeconds, 5.7);
    EXPECT_EQ(rows[0].timeOfDay, "08:00:05");
    EXPECT_EQ(rows[0].kind, "Harsh braking");
    EXPECT_EQ(rows[0].peak, "0.61 g");
    EXPECT_EQ(rows[0].speed, "50 km/h");
    EXPECT_EQ(rows[1].kind, "Impact");
    EXPECT_EQ(rows[1].peak, "1.75 g");
    EXPECT_EQ(rows[1].speed, "---");
    EXPECT_EQ(rows[2].kind, "Sharp turn");
    EXPECT_EQ(rows[2].timeOfDay, "---"); // the clock knows no time there
    EXPECT_EQ(rows[2].speed, "---");
    EXPECT_EQ(rows[3].kind, "Harsh acceleration");
    EXPECT_EQ(rows[3].speed, "---");

    EXPECT_EQ(eventRows(found, fixes, clock, inMiles())[0].speed, "31 mph");
    // Without a clock at all every row says so.
    EXPECT_EQ(eventRows(found, fixes, {})[0].timeOfDay, "---");
    EXPECT_TRUE(eventRows({}, fixes, clock).empty());
}

TEST(EventRows, EmptyListTexts)
{
    EXPECT_EQ(noEventsText(false), "No telemetry");
    EXPECT_EQ(noEventsText(true), "No driving events");
}

TEST(EventRows, NextAndPreviousStepPastTheEventTheMovieIsAt)
{
    std::vector<DrivingEvent> found(3);
    found[0].movieSeconds = 6.0;
    found[1].movieSeconds = 9.0;
    found[2].movieSeconds = 30.4;
    struct Case {
        double at;
        int next;
        int previous;
    };
    const Case cases[] = {
        {0.0, 0, -1},  {5.4, 0, -1}, // not yet there
        {5.8, 1, -1},  {6.0, 1, -1},  {6.4, 1, -1}, // at the first: on to the second, none before
        {6.6, 1, 0},   {9.0, 2, 0},   {20.0, 2, 1},  {30.4, -1, 1}, {40.0, -1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextEventIndex(found, c.at), c.next) << c.at;
        EXPECT_EQ(previousEventIndex(found, c.at), c.previous) << c.at;
    }
    EXPECT_EQ(nextEventIndex({}, 0.0), -1);
    EXPECT_EQ(previousEventIndex({}, 100.0), -1);
}

TEST(EventRows, ClipStartsOfADriveAmongItsFixes)
{
    drives::Drive drive;
    EXPECT_TRUE(clipStartFixes(drive).empty());
    drive.clips.resize(3);
    drive.clips[1].offsetSeconds = 20.0;
    drive.clips[2].offsetSeconds = 40.1; // a clip's length need not be whole seconds
    EXPECT_EQ(clipStartFixes(drive), (std::vector<std::size_t>{100, 201}));
}

TEST(DriveTexts, DistancesAndSpeedsInTheUnits)
{
    drives::Drive drive;
    drive.startMs = 0;
    drive.endMs = 80000;
    drive.durationSeconds = 80.0;
    drive.movingSeconds = 72.0;
    drive.distanceMeters = 740.0;
    drive.maxSpeedKmh = 55.2;
    drive.clips.resize(4);
    // Kilometres keep their texts: metres below one.
    EXPECT_TRUE(driveRowText(drive).endsWith(QStringLiteral("1:20  740 m  55 km/h"))) << driveRowText(drive).toStdString();
    EXPECT_EQ(driveSummaryText(drive),
              "Drive of 4 clips\nDistance: 740 m\nDuration: 1:20\nMoving: 1:12\nTop speed: 55 km/h\nAverage speed: 37 km/h");
    EXPECT_TRUE(driveRowText(drive, inMiles()).endsWith(QStringLiteral("1:20  0.46 mi  34 mph")))
        << driveRowText(drive, inMiles()).toStdString();
    EXPECT_EQ(driveSummaryText(drive, inMiles()),
              "Drive of 4 clips\nDistance: 0.46 mi\nDuration: 1:20\nMoving: 1:12\nTop speed: 34 mph\nAverage speed: 23 mph");

    struct Case {
        double meters;
        playback::DistanceUnit unit;
        const char* text;
    };
    const Case distances[] = {
        {0.0, playback::DistanceUnit::Kilometres, "0 m"},
        {999.4, playback::DistanceUnit::Kilometres, "999 m"},
        {1234.0, playback::DistanceUnit::Kilometres, "1.23 km"},
        {1609.344, playback::DistanceUnit::Miles, "1.00 mi"},
        {42195.0, playback::DistanceUnit::Miles, "26.22 mi"},
    };
    for (const Case& c : distances)
        EXPECT_EQ(distanceText(c.meters, c.unit), c.text) << c.meters;
    EXPECT_EQ(speedText(100.0, playback::SpeedUnit::MilesPerHour), "62 mph");
    EXPECT_EQ(speedText(100.0, playback::SpeedUnit::KilometresPerHour), "100 km/h");
    EXPECT_EQ(speedText(100.0, playback::SpeedUnit::Knots), "100 km/h");
}

} // namespace
