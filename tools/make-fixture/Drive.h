#pragma once
// A simulated drive sampled every 0.2 seconds.

#include "tools/make-fixture/FixtureOptions.h"

#include <vector>

namespace tvx::fixture {

struct DriveState {
    double time = 0.0;     // seconds since the movie start
    double latitude = 0.0; // degrees
    double longitude = 0.0;
    double speed = 0.0;        // m/s
    double heading = 0.0;      // degrees clockwise from north, 0..360
    double acceleration = 0.0; // m/s^2 along the road
    double yawRate = 0.0;      // degrees per second, right positive
    double distance = 0.0;     // metres driven
    double knockG = 0.0;       // a blow from outside (another car), along the car, in g
};

constexpr int kSamplesPerSecond = 5;

// States at 0, 0.2, 0.4 ... for `count` samples.
std::vector<DriveState> simulateDrive(DriveKind kind, Region region, int count);

// Where a drive in the region starts (degrees) and its first heading.
struct StartPoint {
    double latitude = 0.0;
    double longitude = 0.0;
    double heading = 0.0;
};
StartPoint startPointFor(Region region);

} // namespace tvx::fixture
