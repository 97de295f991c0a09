#pragma once
// Moments of a drive worth finding again: harsh braking, harsh acceleration, sharp turns
// and impacts, from the G-sensor samples and from the change of speed and course between
// fixes (AVI movies have no samples; a movie without a fix may still have them).

#include "telemetry/TelemetryStore.h"

#include <vector>

namespace tvx::events {

enum class EventKind {
    HarshBraking,
    HarshAcceleration,
    SharpTurn,
    Impact
};
enum class EventSource {
    GSensor,
    Fixes
};

// Thresholds in g. Fleet telematics services flag passenger cars at about 0.3-0.45 g of
// braking, 0.25-0.35 g of acceleration and 0.3-0.45 g across the car; the defaults sit
// inside those ranges, where ordinary town driving (0.1-0.25 g) stays below them. An
// impact is a jolt beyond anything braking or steering can give (tyres hold about 1 g).
struct EventThresholds {
    double brakingG = 0.35;
    double accelerationG = 0.30;
    double turnG = 0.35;
    double impactG = 1.5;
};

struct DrivingEvent {
    EventKind kind = EventKind::HarshBraking;
    double movieSeconds = 0.0; // where on the movie's timeline the peak lies
    double peakG = 0.0;        // its size, positive
    EventSource source = EventSource::GSensor;
    int fixIndex = -1; // the fix nearest the peak, where there is one
};

// One event per episode: readings of the same kind less than two seconds apart are one
// manoeuvre, told once with its peak. In movie time order.
//
// clipStarts: for the clips of a drive laid end to end, the fix index at which each clip
// after the first begins (ascending). The change of speed and course is not measured
// across one: the clips may lie seconds apart, and the jump between them is no manoeuvre.
std::vector<DrivingEvent> findDrivingEvents(const telemetry::GpsInfoList& fixes, const telemetry::GSensorList* samples,
                                            const EventThresholds& thresholds = {},
                                            const std::vector<std::size_t>& clipStarts = {});

const char* eventKindName(EventKind kind);       // "harsh-braking", ...
const char* eventSourceName(EventSource source); // "gsensor", "fixes"

} // namespace tvx::events
