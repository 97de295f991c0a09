#pragma once
// tvx-telemetry as a function, so tests run it in-process exactly as the program does.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTextStream>

namespace tvx::tools {

// args are the words after the program name. Returns the exit status: 0 success,
// 1 a file could not be read, 2 a usage error.
// localArgs, when given, are the same words as the system gave them (bytes): file names that
// are not valid UTF-8 have no QString that leads back to the file.
int runTelemetryCli(const QStringList& args, QTextStream& out, QTextStream& err,
                    const QList<QByteArray>& localArgs = {});

} // namespace tvx::tools
