/*
 * Parses two words as a position, asks the geo functions about it and prints the answer as one
 * JSON line. runOffsetCommand checks the words and offsetJson does the work, so the latter can be
 * used without a command line.
 */
#include "tools/tvx-telemetry/OffsetCommand.h"

#include "geo/RegionOffset.h"
#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/Usage.h"

namespace tvx::tools {

std::string offsetJson(double latitude, double longitude)
{
    const bool inRegion = geo::isInOffsetRegion(latitude, longitude);
    // applyRegionOffset changes its arguments in place, so it gets copies. Both flags are reported
    // because they come from separate calls.
    double shiftedLatitude = latitude;
    double shiftedLongitude = longitude;
    const bool shifted = geo::applyRegionOffset(shiftedLatitude, shiftedLongitude);
    return std::string("{\"inRegion\":") + (inRegion ? "true" : "false")
           + ",\"shifted\":" + (shifted ? "true" : "false") + ",\"latitude\":" + doubleFixedText(shiftedLatitude, 9)
           + ",\"longitude\":" + doubleFixedText(shiftedLongitude, 9) + "}";
}

int runOffsetCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Help is recognised only as the sole word; with two words both are read as numbers, so -33.5
    // is a latitude and not an option.
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        out << helpText();
        return 0;
    }
    if (args.size() != 2) {
        return usageError(err, QStringLiteral("offset takes a latitude and a longitude"));
    }
    const auto latitude = parseNumber(args[0]);
    const auto longitude = parseNumber(args[1]);
    if (!latitude || !longitude) {
        return usageError(err, QStringLiteral("not a position: %1 %2").arg(args[0], args[1]));
    }
    out << QString::fromStdString(offsetJson(*latitude, *longitude)) << '\n';
    out.flush();
    return 0;
}

} // namespace tvx::tools
