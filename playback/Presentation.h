#pragma once
// The one step from a frame of numbers to what the window shows: label texts, picture
// names and the gauge's value, in the user's units. tvx-telemetry trace prints the same.

#include "playback/DisplayFrame.h"

#include <optional>
#include <string>

namespace tvx::playback {

// A frame as shown. An empty field leaves its display as it is.
struct PresentedFrame {
    std::optional<std::string> currentTimeMovie;
    std::optional<std::string> lblNSIndex;
    std::optional<std::string> lblEWIndex;
    std::optional<std::string> lblLatitudeHour;
    std::optional<std::string> lblLatitudeMin;
    std::optional<std::string> lblLatitudeSec;
    std::optional<std::string> lblLongitudeHour;
    std::optional<std::string> lblLongitudeMin;
    std::optional<std::string> lblLongitudeSec;
    std::optional<std::string> lblSpeed;
    std::optional<std::string> gsXAxis;
    std::optional<std::string> gsYAxis;
    std::optional<std::string> gsZAxis;

    std::optional<float> speed;           // setSpeed on the speedometer, in the speed unit, not capped
    std::optional<double> compassDegrees; // turn of "compass2-move.png" for imgCompassMove

    // Picture names, e.g. "car_left_active.png".
    std::optional<std::string> imgLeftArrow;
    std::optional<std::string> imgRightArrow;
    std::optional<std::string> imgAcceleratingArrow;
    std::optional<std::string> imgDecceleratingArrow;

    std::optional<int> plotCursor;

    MarkerAction marker = MarkerAction::None;
    float markerLatitude = 0.0f;
    float markerLongitude = 0.0f;

    std::optional<std::size_t> fixIndex;
    std::optional<std::size_t> sampleIndex;
    std::optional<double> selectedMovieCurrentTime;
};

inline constexpr double kKmPerNauticalMile = 1.852;
inline constexpr double kKmPerMile = 1.609344;
// The label's highest mph, as "200" is its highest km/h (the dial's end in each unit).
inline constexpr int kMaxMph = 120;

// Speeds in km/h: the label shows the whole km/h, at most "200"; in mph the whole mph, at
// most "120"; the gauge gets them uncapped. Positions in decimal degrees fill the degree
// labels with six decimals and blank the minute and second labels.
PresentedFrame present(const DisplayFrame& frame, const Units& units = {});

double speedInUnit(const Speed& speed, SpeedUnit unit);
double distanceInUnit(double kilometres, DistanceUnit unit);
const char* speedUnitText(SpeedUnit unit);       // "km/h", "mph"
const char* distanceUnitText(DistanceUnit unit); // "km", "mi"

// "0h:mm:ss" with exactly one leading "0" before the hours; negative counts as 0.
std::string timeText(int seconds);
// The time text of a duration taken to the nearest whole second.
std::string durationText(double seconds);

} // namespace tvx::playback
