#pragma once
// The application's pictures by name ("compass2-move.png", "car_left.png",
// "car_left_active.png", ... "car_down_2_active.png"), rendered from SVG at build time.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tvx::views {

// Null image for an unknown name.
QImage pictureNamed(const QString& name);
QPixmap pixmapNamed(const QString& name);
QStringList pictureNames();

} // namespace tvx::views
