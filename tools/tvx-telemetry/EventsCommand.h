#pragma once
// tvx-telemetry events: the driving events of each movie, as the player marks them.

#include <QStringList>
#include <QTextStream>

namespace tvx::tools {

int runEventsCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tvx::tools
