#pragma once
// The texts tvx-telemetry shows about itself and the way it reports errors.

#include "tools/tvx-telemetry/FileReading.h"

#include <QString>
#include <QTextStream>

namespace tvx::tools {

QString helpText();
QString usageText();

// "tvx-telemetry: MESSAGE" and the usage on err; returns the usage exit status, 2.
int usageError(QTextStream& err, const QString& message);
// "tvx-telemetry: FILE: REASON" on one line of err.
void reportUnreadable(QTextStream& err, const FileReading& fileReading);

} // namespace tvx::tools
