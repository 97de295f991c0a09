#include "tools/make-fixture/Drive.h"

#include <algorithm>
#include <cmath>

namespace tvx::fixture {
namespace {

constexpr double kMetresPerDegree = 111320.0;
constexpr double kPi = 3.14159265358979323846;

// A leg of the drive: aim for a speed and turn by an angle spread over the leg.
struct Leg {
    double seconds;
    double targetKmh;
    double turnDegrees;
    double brake = 3.2; // m/s^2 at most: an ordinary stop
};

// A minute of town driving: away from the kerb, a right turn, a curve, a stop at the
// lights, a left turn and off again. Longer drives repeat it.
const std::vector<Leg> kCityLegs = {
    {8, 40, 0}, {6, 40, 0}, {6, 20, 90}, {8, 50, 0}, {6, 50, -30}, {6, 0, 0}, {6, 0, 0}, {6, 30, -90}, {8, 55, 20},
};

const std::vector<Leg> kHighwayLegs = {
    {10, 100, 0}, {10, 105, 8}, {10, 95, -12}, {10, 110, 0}, {10, 100, 6}, {10, 90, -2},
};

const std::vector<Leg> kParkedLegs = {{60, 0, 0}};

// At 50 km/h from the start, an emergency stop at about 0.6 g (past the 0.35 g that
// fleet telematics call harsh) from 5 s on, standing from about 7.3 s, a knock from
// behind at 9 s, off again from 12 s; from 24 s the same again, so the clips of a
// longer drive (driveOffsetSeconds) go on from each other.
const std::vector<Leg> kIncidentLegs = {{5, 50, 0}, {4, 0, 0, 6.0}, {3, 0, 0}, {12, 30, 0}};
constexpr double kKnockSeconds = 9.0;
constexpr double kKnockG = 1.6;

// What a driving events finder must find, once each: away to 50 km/h, a hard stop at about
// 0.55 g, off again, and a sharp right turn at 30 km/h (about 0.45 g across the car), each
// with calm driving around it. Speeding up stays at 0.22 g, below any harsh acceleration.
const std::vector<Leg> kHarshLegs = {
    {9, 50, 0}, {3, 50, 0}, {3, 0, 0, 5.5}, {3, 0, 0}, {6, 30, 0}, {3, 30, 90}, {3, 30, 0}, {6, 40, -10}, {4, 40, 0},
};

const std::vector<Leg>& legsFor(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Highway:
        return kHighwayLegs;
    case DriveKind::Parked:
        return kParkedLegs;
    case DriveKind::Incident:
        return kIncidentLegs;
    case DriveKind::Harsh:
        return kHarshLegs;
    case DriveKind::City:
        break;
    }
    return kCityLegs;
}

} // namespace

StartPoint startPointFor(Region region)
{
    switch (region) {
    case Region::China:
        return {31.2389, 121.4905, 200.0}; // the Bund, Shanghai
    case Region::Taiwan:
        return {25.0375, 121.5637, 90.0}; // Xinyi, Taipei
    case Region::Tokyo:
        break;
    }
    return {35.6795, 139.7640, 20.0}; // Marunouchi, Tokyo
}

std::vector<DriveState> simulateDrive(DriveKind kind, Region region, int count)
{
    const auto& legs = legsFor(kind);
    const StartPoint start = startPointFor(region);
    std::vector<DriveState> states;
    states.reserve(std::max(count, 0));

    DriveState s;
    s.latitude = start.latitude;
    s.longitude = start.longitude;
    s.heading = start.heading;
    if (kind == DriveKind::Highway)
        s.speed = 100 / 3.6;
    if (kind == DriveKind::Incident)
        s.speed = 50 / 3.6;

    // Integrate in small steps; record every fifth of a second.
    constexpr int kSubSteps = 10;
    constexpr double dt = 1.0 / (kSamplesPerSecond * kSubSteps);
    std::size_t leg = 0;
    double legTime = 0.0;
    for (int n = 0; n < count; ++n) {
        s.time = double(n) / kSamplesPerSecond;
        s.knockG = 0.0;
        if (kind == DriveKind::Incident) {
            double cycle = 0.0;
            for (const Leg& l : legs)
                cycle += l.seconds;
            if (std::abs(std::fmod(s.time, cycle) - kKnockSeconds) < 0.5 / kSamplesPerSecond)
                s.knockG = kKnockG;
        }
        states.push_back(s);
        double acceleration = 0.0;
        double yaw = 0.0;
        for (int i = 0; i < kSubSteps; ++i) {
            const Leg& l = legs[leg];
            const double target = l.targetKmh / 3.6;
            const double diff = target - s.speed;
            const double maxGain = diff > 0 ? 2.2 : l.brake; // braking is harder than speeding up
            // Firm at first, easing off near the target, and settling on it exactly.
            double a = std::clamp(diff / 1.2, -maxGain, maxGain);
            if (std::abs(a) < 0.6 && std::abs(diff) > 0.6 * dt)
                a = diff > 0 ? 0.6 : -0.6;
            if (std::abs(diff) <= std::abs(a) * dt) {
                a = diff / dt;
                s.speed = target;
            } else {
                s.speed = std::max(0.0, s.speed + a * dt);
            }
            yaw = s.speed > 0.5 ? l.turnDegrees / l.seconds : 0.0;
            s.heading = std::fmod(s.heading + yaw * dt + 360.0, 360.0);
            const double rad = s.heading * kPi / 180.0;
            const double step = s.speed * dt;
            s.latitude += step * std::cos(rad) / kMetresPerDegree;
            s.longitude += step * std::sin(rad) / (kMetresPerDegree * std::cos(s.latitude * kPi / 180.0));
            s.distance += step;
            acceleration = a;
            legTime += dt;
            if (legTime >= l.seconds) {
                legTime = 0.0;
                leg = (leg + 1) % legs.size();
            }
        }
        s.acceleration = s.speed > 0.0 || acceleration > 0.0 ? acceleration : 0.0;
        s.yawRate = yaw;
    }
    return states;
}

} // namespace tvx::fixture
