#pragma once
// "trace": the playback tick run without a window over a file's telemetry, one JSON
// object per tick and line, so that what every display shows can be checked from outside.

#include "telemetry/Reading.h"

#include <QStringList>
#include <QTextStream>

#include <string>
#include <vector>

namespace tvx::tools {

// Runs the tick while playing a movie of `duration` seconds at each of `times` in turn,
// on the reading's own lists, starting from the state the display reset leaves; the frames are
// presented in km/h and folded as the window folds them.
// One line of JSON per time, without line breaks.
std::vector<std::string> traceLines(const telemetry::TelemetryReading& reading, double duration,
                                    const std::vector<double>& times);

// args are the words after "trace": --duration D --times T1,T2,... FILE
// 0 on success, 1 when FILE cannot be read, 2 for a usage error.
int runTraceCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tvx::tools
