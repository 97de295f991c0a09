#pragma once
// What one tick changes, as numbers and states: no text here. The presentation
// (Presentation.h) turns a frame into the texts and pictures the window shows.

#include "playback/Units.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tvx::playback {

enum class MarkerAction {
    None,         // the map is not touched
    Remove,       // "marker.setMap(null);" only (the fix is not valid)
    RemoveAndSet, // remove, then the marker script at markerLatitude/markerLongitude
};

// Which turn arrow is lit; None lights neither.
enum class TurnArrows {
    None,
    Left,
    Right
};
// Which of the accelerate and brake arrows is lit; None lights neither.
enum class PaceArrows {
    None,
    Accelerating,
    Braking
};

struct Speed {
    float value = 0.0f;
    SpeedUnit unit = SpeedUnit::Knots;
};

// The position as recorded (never region-shifted), in degrees as the labels split them.
struct Position {
    char nsIndex = 'N';
    char ewIndex = 'E';
    float latitude = 0.0f; // signed degrees, as convertDegree gives them
    float longitude = 0.0f;
};

struct GSensorValues {
    float x = 0.0f; // g
    float y = 0.0f;
    float z = 0.0f;
};

// An empty field leaves its display as it is.
struct DisplayFrame {
    std::optional<int32_t> currentTime; // whole seconds of the time label

    // The reset: the position, speed and G-sensor displays show their placeholders and the
    // gauge stands at 0 (the hemisphere letters stay). Fields set beside it come after it.
    bool blank = false;
    std::optional<Position> position;
    std::optional<Speed> speed;
    std::optional<double> compassDegrees; // turn of the compass picture
    std::optional<TurnArrows> turn;
    std::optional<PaceArrows> pace;
    std::optional<GSensorValues> gsensor;

    std::optional<int> plotCursor; // updateScatterYAxis with the whole second

    MarkerAction marker = MarkerAction::None;
    float markerLatitude = 0.0f; // for RemoveAndSet; region-shifted for a GCJ-02 map
    float markerLongitude = 0.0f;

    std::optional<std::size_t> fixIndex;    // the fix shown this tick
    std::optional<std::size_t> sampleIndex; // the sample shown this tick

    // Set on every tick (never by the reset): the time to publish as selectedMovieCurrentTime.
    std::optional<double> selectedMovieCurrentTime;
};

} // namespace tvx::playback
