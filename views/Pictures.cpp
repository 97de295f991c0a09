/*
 * Loads the built-in pictures from the application's resources by name; pixmapNamed goes through
 * pictureNamed, so both accept the same names.
 */
#include "views/Pictures.h"

namespace tvx::views {

// Also the gate for pictureNamed: a picture missing from this list does not load, even if the
// resource exists.
QStringList pictureNames()
{
    return {QStringLiteral("compass2-move.png"),    QStringLiteral("car_left.png"),
            QStringLiteral("car_left_active.png"),  QStringLiteral("car_right.png"),
            QStringLiteral("car_right_active.png"), QStringLiteral("car_up_2.png"),
            QStringLiteral("car_up_2_active.png"),  QStringLiteral("car_down_2.png"),
            QStringLiteral("car_down_2_active.png")};
}

QImage pictureNamed(const QString& name)
{
    // Only the known names: a name never becomes an arbitrary resource path.
    if (!pictureNames().contains(name))
        return {};
    return QImage(QStringLiteral(":/pictures/") + name);
}

QPixmap pixmapNamed(const QString& name)
{
    return QPixmap::fromImage(pictureNamed(name));
}

} // namespace tvx::views
