#pragma once
// The events list as the window shows it: a row per driving event (time of day, kind,
// peak g, the speed there in the user's units), the text of a list without rows, and
// which event lies after or before a moment, for the next and previous event keys.

#include "drives/DriveGrouping.h"
#include "events/DrivingEvents.h"
#include "playback/Units.h"
#include "telemetry/TelemetryStore.h"

#include <QString>

#include <functional>
#include <vector>

namespace tvx::document {

struct EventRow {
    double movieSeconds = 0.0; // where choosing the row moves the movie
    QString timeOfDay;         // "08:00:37"; "---" without a clock
    QString kind;              // "Harsh braking"
    QString peak;              // "0.61 g"
    QString speed;             // "50 km/h" at the event's fix; "---" without a valid one
};

// timeOfDay: the time of day at a movie time as the window's clock shows it (empty: none).
std::vector<EventRow> eventRows(const std::vector<events::DrivingEvent>& found, const telemetry::GpsInfoList& fixes,
                                const std::function<QString(double)>& timeOfDay, const playback::Units& units = {});

// "Harsh braking", "Harsh acceleration", "Sharp turn", "Impact".
QString eventKindText(events::EventKind kind);

// What the list says when it has no row: "No telemetry" for a movie without any (or
// none chosen), "No driving events" for one whose telemetry has none.
QString noEventsText(bool hasTelemetry);

// An event less than this from the position counts as where the movie is: the keys step
// past it, so a press right after a jump goes on to the next one.
inline constexpr double kEventHereSeconds = 0.5;

// The first event after seconds, the last before it; -1 where there is none. found is in
// time order, as the finder gives it.
int nextEventIndex(const std::vector<events::DrivingEvent>& found, double seconds);
int previousEventIndex(const std::vector<events::DrivingEvent>& found, double seconds);

// Where each clip after the first begins among the fixes of a drive played as one (clip
// c's fixes lie from its offset x 5 on), for the event finder not to measure across.
std::vector<std::size_t> clipStartFixes(const drives::Drive& drive);

} // namespace tvx::document
