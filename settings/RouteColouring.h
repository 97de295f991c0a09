#pragma once
// How the map draws the route: coloured by speed bands (the default) or in the route's one
// colour. A View menu choice of its own, kept apart from the preferences dialog's settings.

#include <QSettings>

namespace tvx::settings {

bool routeColouredBySpeed(const QSettings& store);
void setRouteColouredBySpeed(QSettings& store, bool bySpeed);

} // namespace tvx::settings
