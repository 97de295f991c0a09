#pragma once
// The units the user reads speeds, distances and positions in. One definition for the
// presentation, the settings and the window; exports keep their standard units.

namespace tvx::playback {

// Knots are how the recorder stores speed; the displays show km/h or mph.
enum class SpeedUnit {
    Knots,
    KilometresPerHour,
    MilesPerHour
};
enum class DistanceUnit {
    Kilometres,
    Miles
};
enum class PositionFormat {
    DegreesMinutesSeconds,
    DecimalDegrees
};

struct Units {
    SpeedUnit speed = SpeedUnit::KilometresPerHour;
    DistanceUnit distance = DistanceUnit::Kilometres;
    PositionFormat position = PositionFormat::DegreesMinutesSeconds;
};

} // namespace tvx::playback
