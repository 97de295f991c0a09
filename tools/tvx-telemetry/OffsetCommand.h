#pragma once
// "offset": the regional map offset of one position, as the map would be given it.

#include <QStringList>
#include <QTextStream>

#include <string>

namespace tvx::tools {

// {"inRegion":..,"shifted":..,"latitude":..,"longitude":..} with 9 decimals.
std::string offsetJson(double latitude, double longitude);

// args are the words after "offset": LAT LNG. 0 on success, 2 for a usage error.
int runOffsetCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tvx::tools
