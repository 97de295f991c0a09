#pragma once
// The 0.2-second playback tick as a pure model: from the movie's time, the playing flag and
// the telemetry lists it computes what every telemetry display shows this tick, as numbers
// and states. The presentation makes the texts; the document applies them to its widgets
// and the map, tvx-telemetry prints them. No widget here.

#include "playback/DisplayFrame.h"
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
    std::optional<double> currentTime; // seconds; empty when the movie cannot tell it
    std::optional<double> duration;    // seconds; empty (or 0) while unknown
    bool mSelectedMovieIsPlaying = false;
    const telemetry::GpsInfoList* fixes = nullptr;   // the reading's; may be null: no fixes
    const telemetry::GSensorList* samples = nullptr; // the reading's; may be null: no samples
    bool shiftMarkerForMap = false;                  // the map's tiles are drawn in GCJ-02
};

// The tick. Advances the counter in state. A second for which the fix list has no record
// (a movie longer than its telemetry) is treated like a tick that fails the gate: no
// telemetry display changes, the counter stays and the map is not touched; only the time
// label and the published time move. A missing sample (an AVI movie has none) leaves just
// the G-sensor labels as they are.
DisplayFrame updateSelectedMovieCurrentTime(TIME_UPDATECOUNT& state, const TickInput& input);

// What the displays show of one moment the user moved to while the movie does not play
// (the slider, a step, stop): the fix, sample, arrows, cursor and marker that playing would
// show at currentTime, whatever the playing flag says; at the first second the blank
// displays with the marker at the route's first fix. The counter then starts that second.
DisplayFrame displayMoment(TIME_UPDATECOUNT& state, TickInput input);

// The marker at fix (removed only, when the fix is not valid), region-shifted when the
// map's tiles ask for it.
void placeMarkerAtFix(DisplayFrame& frame, const telemetry::GPS_NMEA_INFO& fix, bool shiftForMap);
// The marker at the fix the frame shows, unless the frame already moves the marker. Fast
// forward and rewind take a second in fewer ticks than the count needs to reach the
// marker's turn; they move it this way at every tick.
void placeMarkerAtShownFix(DisplayFrame& frame, const telemetry::GpsInfoList* fixes, bool shiftForMap);

// The blank displays (a frame with blank set) and the counter back at {0, 0}. Hemisphere
// letters, time label, pictures, plot and map are left as they are.
DisplayFrame resetDisplayInfo(TIME_UPDATECOUNT& state);

// The tick's state held by its owner (the document, tvx-telemetry).
class TickModel {
public:
    DisplayFrame updateSelectedMovieCurrentTime(const TickInput& input)
    {
        return playback::updateSelectedMovieCurrentTime(mMyUpdateCount, input);
    }
    DisplayFrame resetDisplayInfo() { return playback::resetDisplayInfo(mMyUpdateCount); }
    DisplayFrame displayMoment(const TickInput& input) { return playback::displayMoment(mMyUpdateCount, input); }
    const TIME_UPDATECOUNT& myUpdateCount() const { return mMyUpdateCount; }

private:
    TIME_UPDATECOUNT mMyUpdateCount{};
};

// x (in multiples of 9.8 m/s^2) as x * 64 + 128 truncated, limited to 0..255.
uint32_t normalizeAcceleration(double x);
// fmod(x, 360) folded to within half a turn: 190 gives -170, 180 gives -180, -180 gives 180.
double normalizeAngle(double x);

} // namespace tvx::playback
