// The recorder's clock from the fixes: which fix starts it, and the time of day at a
// moment of the movie.

#include "playback/DriveClock.h"

#include <gtest/gtest.h>

#include <cmath>

using tvx::playback::driveClock;
using tvx::playback::driveTimeAt;
using tvx::telemetry::GPS_NMEA_INFO;
using tvx::telemetry::GpsInfoList;

namespace {

const QDateTime kNine(QDate(2026, 5, 17), QTime(9, 30, 1));

GPS_NMEA_INFO fixAt(char status, QDateTime when)
{
    GPS_NMEA_INFO f;
    f.status = status;
    f.dateTime = when;
    return f;
}

// A fix as the AVI reader leaves it: the fields, no date object.
GPS_NMEA_INFO fields(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second)
{
    GPS_NMEA_INFO f;
    f.status = 'A';
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    return f;
}

} // namespace

TEST(DriveClock, StartsAtTheFirstValidFixWithADate)
{
    struct Case {
        const char* name;
        GpsInfoList fixes;
        int startFix; // -1: no clock
        QDateTime start;
    };
    const Case cases[] = {
        {"first fix", {fixAt('A', kNine), fixAt('A', kNine.addSecs(1))}, 0, kNine},
        {"after fixes without a position",
         {fixAt('V', kNine), fixAt('V', kNine), fixAt('A', kNine.addSecs(3))},
         2,
         kNine.addSecs(3)},
        {"after a valid fix without a date", {fixAt('A', QDateTime()), fixAt('A', kNine)}, 1, kNine},
        {"no valid fix", {fixAt('V', kNine), fixAt('V', kNine)}, -1, {}},
        {"fields without the date object", {fixAt('V', kNine), fields(2026, 5, 17, 9, 30, 1)}, 1, kNine},
        {"fields that make no date", {fields(2026, 2, 30, 9, 30, 1), fixAt('A', kNine)}, 1, kNine},
        {"no fixes", {}, -1, {}},
    };
    for (const Case& c : cases) {
        const auto clock = driveClock(c.fixes);
        ASSERT_EQ(clock.has_value(), c.startFix >= 0) << c.name;
        if (!clock)
            continue;
        EXPECT_EQ(clock->start, c.start) << c.name;
        // Fix i is shown at i / 5 + 1 seconds of the movie.
        EXPECT_DOUBLE_EQ(clock->startMovieTime, c.startFix / 5.0 + 1.0) << c.name;
    }
}

TEST(DriveClock, TimeOfDayFollowsTheMovieInWholeSeconds)
{
    const auto clock = driveClock({fixAt('A', kNine)});
    ASSERT_TRUE(clock);
    const struct {
        double movieTime;
        int secondsAfter;
    } cases[] = {{1.0, 0}, {1.99, 0}, {2.0, 1}, {6.4, 5}, {0.5, -1}, {0.0, -1}, {3601.2, 3600}};
    for (const auto& c : cases)
        EXPECT_EQ(driveTimeAt(*clock, c.movieTime), kNine.addSecs(c.secondsAfter)) << c.movieTime;
    // A time the movie cannot tell shows the start.
    EXPECT_EQ(driveTimeAt(*clock, std::nan("")), kNine);
}
