#pragma once
// open_bench FILE: how long a selection of FILE takes to read its telemetry, load the
// movie, show its first frame and draw the route, against the same movie alone in a movie
// view of the same size; both first frames are stamped at the same point (MovieView's
// firstFrameDrawn).

#include <QString>

namespace tvx::bench {

// Prints one JSON object on standard output; returns the process status.
int runOpenBenchmark(const QString& path);

} // namespace tvx::bench
