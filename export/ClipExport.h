#pragma once
// A stretch of a movie, or of a drive across its clips, written to an MP4 without
// re-encoding the picture, with the telemetry as a subtitle track. The cut falls on the
// key frame at or before the first moment asked for, since a picture can only start
// there without being encoded again; the result says how much earlier that is.

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace tvx::exporting {

// A piece of one movie file: [fromSeconds, toSeconds] of its own timeline.
struct ClipPart {
    QString path;
    double fromSeconds = 0.0;
    double toSeconds = 0.0;
};

// A subtitle cue on the parts' joined timeline (0 is the first part's fromSeconds).
struct SubtitleCue {
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    QString text;
};

struct ClipExportResult {
    bool ok = false;
    bool cancelled = false;
    QString error;
    double leadInSeconds = 0.0;   // how far before the asked start the key frame lay
    double durationSeconds = 0.0; // of the file written
};

using ExportProgress = std::function<void(double fraction)>;

struct ClipExportOptions {
    // Encode the picture again with each moment's cue drawn into it; the cut is then
    // exact (no lead-in), and it costs an encoder's time.
    bool burnIn = false;
};

// Writes target only when complete; a failure or a cancel leaves no file. Sound that an
// MP4 cannot hold as it is (the recorders' PCM) is encoded as AAC; the picture never is.
ClipExportResult exportClip(const std::vector<ClipPart>& parts, const std::vector<SubtitleCue>& cues,
                            const QString& target, const std::atomic_bool& cancel, const ExportProgress& progress = {},
                            const ClipExportOptions& options = {});

} // namespace tvx::exporting
