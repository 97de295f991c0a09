#include "views/ImageRotation.h"

#include <QPainter>

namespace tvx::views {

QImage rotateIndividualImage(const QImage& image, double degrees)
{
    if (image.isNull())
        return {};
    const int w = image.width();
    const int h = image.height();
    const int x = degrees == 180.0 ? w : h; // width of the new image
    const int y = degrees == 180.0 ? h : w; // its height
    QImage rotated(x, y, QImage::Format_ARGB32_Premultiplied);
    rotated.fill(Qt::transparent);
    QPainter painter(&rotated);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Work with y growing upwards, so a positive angle turns counter-clockwise on the screen.
    painter.translate(0.0, y);
    painter.scale(1.0, -1.0);
    painter.translate(x / 2.0, y / 2.0);
    painter.rotate(degrees);
    painter.translate(-y / 2.0, -x / 2.0);
    // The picture itself is drawn upright into (0, 0, y, x) of that space.
    painter.translate(0.0, x);
    painter.scale(1.0, -1.0);
    painter.drawImage(QRectF(0.0, 0.0, y, x), image);
    return rotated;
}

} // namespace tvx::views
