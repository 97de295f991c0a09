#pragma once
// What a drive needs to know of one clip, small enough to keep for every file of a card
// and to cache between runs: where it starts by its own clock, how long it plays, how far
// it went. The fixes themselves are read again when the clip is played.

#include "drives/FolderScan.h"
#include "telemetry/TelemetryStore.h"

#include <QString>

#include <optional>

namespace tvx::drives {

enum class ClipState {
    Telemetry,   // at least one fix with status 'A'
    NoFix,       // telemetry, but never a valid fix (parked in a garage, say)
    NoTelemetry, // an ordinary movie, or a recorder movie without telemetry
    Unreadable,  // reason says why
};

struct ClipSummary {
    QString path;
    qint64 size = 0;
    qint64 modifiedMs = 0;
    ClipState state = ClipState::NoTelemetry;
    QString reason;               // why a clip is Unreadable
    double durationSeconds = 0.0; // how long the movie plays
    int fixCount = 0;             // fixes in the list, five a second
    int validFixCount = 0;
    // The instant of the clip's first frame by the recorder's clock (the first valid fix,
    // less the movie time it stands for), and of its last valid fix; ms since the epoch, UTC.
    std::optional<qint64> clockStartMs;
    std::optional<qint64> lastFixMs;
    double distanceMeters = 0.0;
    double maxSpeedKmh = 0.0;
    double movingSeconds = 0.0; // time spent above a walking pace
};

inline constexpr double kFixesPerSecond = 5.0;
// Below this a car stands: the receiver's drift alone reaches a few km/h.
inline constexpr double kMovingSpeedKmh = 5.0;

// Great-circle distance in metres between two positions in degrees.
double distanceMeters(double lat1, double lng1, double lat2, double lng2);

// The summary of a clip from its reading; containerSeconds is the movie's own length
// where known (the fix count stands in for it otherwise).
ClipSummary summarizeClip(const FoundMovie& file, const telemetry::GpsInfoList& fixes, bool hasTelemetry,
                          std::optional<double> containerSeconds);

ClipSummary unreadableClip(const FoundMovie& file, const QString& reason);

} // namespace tvx::drives
