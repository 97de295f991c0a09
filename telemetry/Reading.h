#pragma once
// What one telemetry reading of a movie file yields. Readers do no UI work: the
// document (and tvx-telemetry) apply a reading by publishing its lists, redrawing the
// plot and performing its map calls in order.

#include "telemetry/TelemetryStore.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tvx::telemetry {

enum class ReadingOutcome {
    Unreadable,   // nothing could be read: no list, plot or map is touched
    NoTelemetry,  // no telemetry block: the fix list becomes empty, the G-sensor list stays
    Telemetry,    // blocks were found: the lists below are published
};

// The map calls a reading asks for, in order. Wait is the half-second pause between
// removing the old line and sending the new route (a timer, never a sleep).
enum class MapCall {
    LoadMap,
    ClearRouteAtGMap,
    DelPreviousRouteAtMap,
    Wait,
    SetRouteAtGMap,  // with routeScript
};

// The MOV reader's state that outlives one block and is reset before every reading.
struct ReaderState {
    int32_t previousSequenceNumber = -1;
    QDateTime previousDateTime;
};

struct TelemetryReading {
    std::string reader = "none";           // "mov", "avi" or "none"
    ReadingOutcome outcome = ReadingOutcome::Unreadable;
    QString errorString;                   // why a file was unreadable
    GpsInfoList fixes;                     // the new gGPSInfoList (unless Unreadable)
    std::optional<GSensorList> gsensor;    // set when the reading replaces gGSensorList
    std::optional<int> plotRecordCount;    // set when the reading redraws the plot with this count
    std::vector<MapCall> mapCalls;
    std::optional<std::string> routeScript;
};

// Publishes the lists of a reading as the process-wide lists, as its outcome says.
void publishReading(const TelemetryReading& reading);

} // namespace tvx::telemetry
