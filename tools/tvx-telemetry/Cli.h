#pragma once
// tvx-telemetry as a function, so tests run it in-process exactly as the program does.

#include <QStringList>
#include <QTextStream>

namespace tvx::tools {

// args are the words after the program name. Returns the exit status: 0 success,
// 1 a file could not be read, 2 a usage error.
int runTelemetryCli(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tvx::tools
