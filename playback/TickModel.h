#pragma once
// The 0.2-second playback tick as a pure model: from the movie's time, the playing flag and
// the telemetry lists it computes what every telemetry display shows this tick. The document
// applies a frame to its widgets and the map; tvx-telemetry prints it. No widget here.

#include "telemetry/TelemetryStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tvx::playback {

// The whole second last taken and the sub-second count (which of its five fixes is shown).
struct TIME_UPDATECOUNT {
    int32_t currentTime = 0;
    int32_t updateCount = 0;
};

struct TickInput {
    bool hasMovie = false;
    std::optional<double> currentTime;  // seconds; empty when the movie cannot tell it
    std::optional<double> duration;     // seconds; empty (or 0) while unknown
    bool mSelectedMovieIsPlaying = false;
    const telemetry::GpsInfoList* fixes = nullptr;      // may be null: no list published
    const telemetry::GSensorList* samples = nullptr;    // may be null: no samples
};

enum class MarkerAction {
    None,          // the map is not touched
    Remove,        // "marker.setMap(null);" only (the fix is not valid)
    RemoveAndSet,  // remove, then the marker script at markerLatitude/markerLongitude
};

// What changes this tick. An empty field leaves its display as it is.
struct DisplayFrame {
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

    std::optional<float> speed;            // setSpeed on the speedometer, km/h, not capped
    std::optional<double> compassDegrees;  // turn of "compass2-move.png" for imgCompassMove

    // Picture names, e.g. "car_left_active.png".
    std::optional<std::string> imgLeftArrow;
    std::optional<std::string> imgRightArrow;
    std::optional<std::string> imgAcceleratingArrow;
    std::optional<std::string> imgDecceleratingArrow;

    std::optional<int> plotCursor;  // updateScatterYAxis with the whole second

    MarkerAction marker = MarkerAction::None;
    float markerLatitude = 0.0f;   // region-shifted, for RemoveAndSet
    float markerLongitude = 0.0f;

    std::optional<std::size_t> fixIndex;     // the fix shown this tick
    std::optional<std::size_t> sampleIndex;  // the sample shown this tick

    // Set on every tick (never by the reset): the time to publish as selectedMovieCurrentTime.
    std::optional<double> selectedMovieCurrentTime;
};

// The tick. Advances the counter in state. A second for which the fix list has no record
// (a movie longer than its telemetry) is treated like a tick that fails the gate: no
// telemetry display changes, the counter stays and the map is not touched; only the time
// label and the published time move. A missing sample (an AVI movie has none) leaves just
// the G-sensor labels as they are.
DisplayFrame updateSelectedMovieCurrentTime(TIME_UPDATECOUNT& state, const TickInput& input);

// The blank displays ("---", "--", "--.--", "-----", speed 0) and the counter back at {0, 0}.
// Hemisphere letters, time label, pictures, plot and map are left as they are.
DisplayFrame resetDisplayInfo(TIME_UPDATECOUNT& state);

// The tick's state held by its owner (the document, tvx-telemetry).
class TickModel {
public:
    DisplayFrame updateSelectedMovieCurrentTime(const TickInput& input)
    {
        return playback::updateSelectedMovieCurrentTime(myUpdateCount_, input);
    }
    DisplayFrame resetDisplayInfo() { return playback::resetDisplayInfo(myUpdateCount_); }
    const TIME_UPDATECOUNT& myUpdateCount() const { return myUpdateCount_; }

private:
    TIME_UPDATECOUNT myUpdateCount_{};
};

// x (in multiples of 9.8 m/s^2) as x * 64 + 128 truncated, limited to 0..255.
uint32_t normalizeAcceleration(double x);
// fmod(x, 360) folded to within half a turn: 190 gives -170, 180 gives -180, -180 gives 180.
double normalizeAngle(double x);

// "0h:mm:ss" with exactly one leading "0" before the hours; negative counts as 0.
std::string timeText(int seconds);
// The time text of a duration taken to the nearest whole second.
std::string durationText(double seconds);

} // namespace tvx::playback
