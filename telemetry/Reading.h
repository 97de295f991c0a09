#pragma once
// What one telemetry reading of a movie file yields: an immutable value that the document
// (or tvx-telemetry) that asked for it keeps and hands to its tick, plot and map. Readers do
// no UI work.

#include "telemetry/TelemetryStore.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace tvx::telemetry {

enum class ReadingOutcome {
    Unreadable,  // nothing could be read: no list, plot or map is touched
    NoTelemetry, // no telemetry block: the fix list becomes empty, the G-sensor list stays
    Telemetry,   // blocks were found: the lists below are published
};

inline constexpr const char* kNoReader = "none";

struct TelemetryReading {
    std::string reader = kNoReader; // "mov", "avi", or kNoReader for a file no reader takes
    ReadingOutcome outcome = ReadingOutcome::Unreadable;
    QString errorString;                // why a file was unreadable
    GpsInfoList fixes;                  // the new gGPSInfoList (unless Unreadable)
    std::optional<GSensorList> gsensor; // set when the reading replaces gGSensorList
    std::optional<int> plotRecordCount; // set when the reading redraws the plot with this count

    // A reader ran and could read the file: its fix list (empty without telemetry) and, when
    // it has them, its samples replace what the reading before showed. Otherwise the
    // process-wide lists stay as they are and the map is not touched.
    bool replacesLists() const { return outcome != ReadingOutcome::Unreadable && reader != kNoReader; }
};

// Shared by the document and whatever it hands the reading to; never changed once made.
using ReadingPtr = std::shared_ptr<const TelemetryReading>;

// Publishes the lists of a reading as the process-wide lists, as its outcome says.
void publishReading(const TelemetryReading& reading);

} // namespace tvx::telemetry
