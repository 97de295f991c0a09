#pragma once
// tvx-player --benchmark-open FILE: how long a selection of FILE takes to read its
// telemetry, load the movie, draw its first frame and draw the route, against a bare
// libmpv handle with its own render context drawing the same file's first frame.

#include <QString>

namespace tvx::app {

// Prints one JSON object on standard output; returns the process status.
int runOpenBenchmark(const QString& path);

} // namespace tvx::app
