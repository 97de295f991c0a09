#pragma once
// tvx-telemetry drives: the drives on a card or in folders, as the player groups them.

#include <QStringList>
#include <QTextStream>

namespace tvx::tools {

int runDrivesCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tvx::tools
