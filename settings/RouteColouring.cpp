/*
 * Keeps one choice as a word: only the exact text "single" turns speed colouring off, so a missing
 * or unknown value means on.
 */
#include "settings/RouteColouring.h"

namespace tvx::settings {
namespace {

const QString kRouteColouring = QStringLiteral("Map/RouteColouring");

} // namespace

bool routeColouredBySpeed(const QSettings& store)
{
    return store.value(kRouteColouring).toString() != QLatin1String("single");
}

void setRouteColouredBySpeed(QSettings& store, bool bySpeed)
{
    store.setValue(kRouteColouring, bySpeed ? "speed" : "single");
}

} // namespace tvx::settings
