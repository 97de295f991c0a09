#pragma once
// Drawing helpers of the instruments: rectangle mappings as QTransform, a fill with a soft
// drop shadow given by direction and distance, and the glyph outlines of a string.

#include "views/Affine.h"

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

class QFont;
class QPainter;
class QString;

namespace tvx::views {

QTransform toQTransform(const Affine& affine);
RectD toRectD(const QRectF& rect);

namespace RectMapping {
QTransform mapFrom(const QRectF& source, const QRectF& destination);
QTransform scaleBounds(const QRectF& bounds, float toHeight, float centeredDistance, const QPointF& abovePoint);
QTransform scaleBounds(const QRectF& bounds, float toHeight, float centeredAboveOrigin);
QTransform flipVertical(const QRectF& rect);
} // namespace RectMapping

namespace ShadowDrawing {
// Fills path with the painter's brush over a shadow: black at 30 %, blurred with radius 3,
// offset by distance towards degrees (counter-clockwise, y upwards on the screen, whatever the
// painter's transform), so -35 degrees casts it down and to the right.
void fillWithShadowAtDegrees(QPainter& painter, const QPainterPath& path, float degrees, float distance);
} // namespace ShadowDrawing

namespace BezierConversions {
// Glyph outlines of text set in font, with y growing upwards; empty text gives an empty path.
QPainterPath bezierWithFont(const QString& text, const QFont& font);
} // namespace BezierConversions

} // namespace tvx::views
