#include "events/DrivingEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace tvx::events {
namespace {

constexpr double kG = 9.80665;

// A drive of `seconds` at 5 fixes a second whose speed (m/s) and course (degrees) follow
// the given functions of time.
telemetry::GpsInfoList drive(
    int seconds, const std::function<double(double)>& speed,
    const std::function<double(double)>& course = [](double) { return 90.0; })
{
    telemetry::GpsInfoList fixes;
    for (int i = 0; i < seconds * 5; ++i) {
        const double t = 1.0 + i / 5.0;
        telemetry::GPS_NMEA_INFO fix;
        fix.status = 'A';
        fix.speedKnots = float(speed(t) * 3600.0 / 1852.0);
        fix.course = float(course(t));
        fixes.push_back(fix);
    }
    return fixes;
}

telemetry::GSensorList quiet(int seconds)
{
    return telemetry::GSensorList(std::size_t(seconds), telemetry::GSENSOR_INFO{0.02f, 0.03f, 1.0f});
}

std::string describe(const std::vector<DrivingEvent>& events)
{
    std::string text;
    for (const auto& e : events) {
        text += std::string(eventKindName(e.kind)) + "@" + std::to_string(int(std::lround(e.movieSeconds))) + " ";
    }
    return text;
}

TEST(DrivingEvents, SyntheticDrives)
{
    // 15 m/s, then from 10 s to 13 s a stop at 0.5 g, then standing.
    auto braking = [](double t) { return t < 10 ? 15.0 : std::max(0.0, 15.0 - 0.5 * kG * (t - 10)); };
    // 0.5 g for a second and a half, then an ordinary 0.2 g.
    auto hardStart = [](double t) {
        if (t < 5)
            return 0.0;
        if (t < 6.5)
            return 0.5 * kG * (t - 5);
        return std::min(20.0, 0.75 * kG + 0.2 * kG * (t - 6.5));
    };
    auto town = [](double t) { return 10.0 + 0.1 * kG * std::sin(t / 3.0); }; // 0.03 g at most
    auto curve = [](double t) { return t < 8 ? 90.0 : std::min(180.0, 90.0 + 40.0 * (t - 8)); };

    telemetry::GSensorList brakeSamples = quiet(20);
    brakeSamples[10].gsY = -0.5f;
    brakeSamples[11].gsY = -0.48f;
    telemetry::GSensorList bump = quiet(20);
    bump[6] = {0.05f, 0.1f, 1.1f};
    telemetry::GSensorList crash = quiet(20);
    crash[12] = {0.4f, -2.2f, 1.6f};
    telemetry::GSensorList noGravity(20, telemetry::GSENSOR_INFO{0.0f, 0.0f, 0.0f});
    noGravity[4] = {0.0f, 0.0f, 0.1f};

    struct Case {
        const char* name;
        telemetry::GpsInfoList fixes;
        std::optional<telemetry::GSensorList> samples;
        std::string expected;
    };
    const Case cases[] = {
        {"a stop at 0.5 g is one braking, told by both sources", drive(20, braking), brakeSamples, "harsh-braking@11 "},
        {"the same stop seen by the fixes alone (an AVI)", drive(20, braking), std::nullopt, "harsh-braking@11 "},
        {"a bump of 0.1 g is nothing", drive(20, [](double) { return 12.0; }), bump, ""},
        {"town driving is nothing", drive(60, town), quiet(60), ""},
        {"a hard start", drive(20, hardStart), std::nullopt, "harsh-acceleration@6 "},
        {"a quarter turn at 50 km/h",
         drive(
             20, [](double) { return 14.0; }, curve),
         std::nullopt, "sharp-turn@9 "},
        {"an impact without a single fix", {}, crash, "impact@13 "},
        {"a sensor without gravity: its own baseline", {}, noGravity, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto events = findDrivingEvents(c.fixes, c.samples ? &*c.samples : nullptr);
        EXPECT_EQ(describe(events), c.expected);
    }
}

TEST(DrivingEvents, PeaksThresholdsAndBadFixes)
{
    telemetry::GSensorList samples = quiet(10);
    samples[3].gsY = -0.41f;
    samples[4].gsY = -0.62f;
    const auto events = findDrivingEvents({}, &samples);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].peakG, 0.62, 1e-6);
    EXPECT_DOUBLE_EQ(events[0].movieSeconds, 5.0);
    EXPECT_EQ(events[0].source, EventSource::GSensor);
    EXPECT_EQ(events[0].fixIndex, -1);

    EventThresholds strict;
    strict.brakingG = 0.7;
    EXPECT_TRUE(findDrivingEvents({}, &samples, strict).empty());

    // A jump of 100 km/h in a second is the receiver, not the car; 'V' fixes say nothing.
    telemetry::GpsInfoList glitch = drive(10, [](double t) { return t < 5 ? 0.0 : 28.0; });
    EXPECT_TRUE(findDrivingEvents(glitch, nullptr).empty());
    telemetry::GpsInfoList invalid = drive(20, [](double t) { return t < 10 ? 15.0 : 0.0; });
    for (auto& fix : invalid) {
        fix.status = 'V';
    }
    EXPECT_TRUE(findDrivingEvents(invalid, nullptr).empty());
}

TEST(DrivingEvents, NothingIsMeasuredAcrossTheJoinOfTwoClips)
{
    // Two clips of one drive laid end to end at fix 50: the first ends at 30 km/h, the
    // second (recorded a while later) starts at 50 km/h, as a change of 0.57 g in a second
    // would; the second clip also brakes hard from its 5th second.
    const telemetry::GpsInfoList first = drive(10, [](double) { return 30.0 / 3.6; });
    const telemetry::GpsInfoList second = drive(10, [](double t) {
        return t < 6 ? 50.0 / 3.6 : std::max(0.0, 50.0 / 3.6 - 0.5 * kG * (t - 6));
    });
    telemetry::GpsInfoList joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(describe(findDrivingEvents(joined, nullptr)), "harsh-acceleration@11 harsh-braking@18 ");
    EXPECT_EQ(describe(findDrivingEvents(joined, nullptr, {}, {50})), "harsh-braking@18 ");
    // Starts that fall in no window, or past the fixes, change nothing.
    EXPECT_EQ(describe(findDrivingEvents(joined, nullptr, {}, {0, 50, 100, 500})), "harsh-braking@18 ");
    EXPECT_EQ(describe(findDrivingEvents(second, nullptr, {}, {500})), "harsh-braking@8 ");
}

} // namespace
} // namespace tvx::events
