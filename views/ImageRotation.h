#pragma once
// Turns an image counter-clockwise (as seen on the screen) about its centre. The result has
// width and height exchanged unless the angle is exactly 180, as the compass always had; for
// the square compass picture that is a plain turn.

#include <QImage>

namespace tvx::views {

QImage rotateIndividualImage(const QImage& image, double degrees);

} // namespace tvx::views
