#include "views/SpeedometerView.h"

#include "views/DrawingExtensions.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace tvx::views {

namespace {

constexpr float kShadowDegrees = -35.0f;
constexpr float kShadowDistance = 4.0f;

QPointF onCircle(QPointF center, double radius, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return {center.x() + radius * std::cos(a), center.y() + radius * std::sin(a)};
}

// Appends an arc in y-up coordinates (counter-clockwise = growing angle), joined to the
// current point by a line as a bezier path arc is. QPainterPath measures its angles in y-down
// terms, hence the negated angles.
void appendArc(QPainterPath& path, QPointF center, double radius, double fromDegrees, double toDegrees, bool clockwise)
{
    const QPointF start = onCircle(center, radius, fromDegrees);
    if (path.elementCount() == 0)
        path.moveTo(start);
    else
        path.lineTo(start);
    double sweep = toDegrees - fromDegrees;
    if (clockwise && sweep > 0)
        sweep -= 360.0;
    if (!clockwise && sweep < 0)
        sweep += 360.0;
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -fromDegrees, -sweep);
}

QPainterPath ringSegment(QPointF center, double inner, double outer, double fromDegrees, double toDegrees)
{
    QPainterPath path;
    appendArc(path, center, inner, fromDegrees, toDegrees, true);
    appendArc(path, center, outer, toDegrees, fromDegrees, false);
    path.closeSubpath();
    return path;
}

QPen outlinePen(double width)
{
    QPen pen(Qt::black, width);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

SpeedometerView::SpeedometerView(QWidget* parent) : QWidget(parent)
{
    setSpeed(0.0f);
    setTicks(21);
}

void SpeedometerView::setSpeed(float speed)
{
    const float clamped = clampGaugeSpeed(speed);
    if (clamped == mSpeed)
        return;
    mSpeed = clamped;
    update();
}

void SpeedometerView::saveSweepWithCenter(QPointF center, float startAngle, float endAngle)
{
    iCenterPt = center;
    iStartAngle = startAngle;
    iEndAngle = endAngle;
}

void SpeedometerView::setLevelForMouse(QPointF point)
{
    const std::optional<float> level =
        levelForMouse({point.x(), point.y()}, {iCenterPt.x(), iCenterPt.y()}, {iStartAngle, iEndAngle});
    if (level && *level != mSpeed)
        setSpeed(*level);
}

QPainterPath SpeedometerView::speedPointerPath(QPainter& painter) const
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    const QRectF hub(109.0, 8.0, 10.0, 10.0);
    QPainterPath circle;
    circle.addEllipse(hub);
    painter.drawPath(circle);
    painter.fillPath(circle, Qt::white);
    painter.restore();

    const PointerOutline& outline = pointerOutline();
    QPainterPath pointer;
    pointer.moveTo(outline.start.x, outline.start.y);
    for (const auto& s : outline.segments)
        pointer.cubicTo(s[0].x, s[0].y, s[1].x, s[1].y, s[2].x, s[2].y);
    pointer.closeSubpath();
    return pointer;
}

void SpeedometerView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The gauge is laid out with y growing upwards.
    painter.translate(0.0, height());
    painter.scale(1.0, -1.0);

    const GaugeGeometry g = gaugeGeometry({0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
    const QPointF center(g.cx, g.cy);

    // Dial face.
    const QPainterPath face = ringSegment(center, g.rInner, g.rOuter, 175.0, 5.0);
    painter.setBrush(QColor::fromRgbF(0.89f, 0.88f, 0.88f, 1.0f));
    ShadowDrawing::fillWithShadowAtDegrees(painter, face, kShadowDegrees, kShadowDistance);
    painter.strokePath(face, outlinePen(0.5));
    setBoundingFrame(face);

    // Hub circle, then the pointer outline in design coordinates.
    QPainterPath pointer = speedPointerPath(painter);

    // Speed band.
    const float band = bandAngle(mSpeed);
    const QPainterPath bandPath = ringSegment(center, g.rInner, g.rOuter, 175.0, band);
    const QColor bandColour = QColor::fromRgbF(0.31f * 0.85f, 0.6f * 0.85f, 0.73f * 0.85f + 0.15f, 1.0f);
    painter.setBrush(bandColour);
    ShadowDrawing::fillWithShadowAtDegrees(painter, bandPath, kShadowDegrees, kShadowDistance);
    painter.strokePath(bandPath, outlinePen(0.5));

    // Pointer: stood on the origin, then turned to the band's end about the dial centre.
    pointer = toQTransform(pointerScaling(g.length)).map(pointer);
    const float pw = pointerWidth(g.length);
    QTransform placement;
    placement.translate(g.cx, g.cy);
    placement.rotate(pointerRotation(mSpeed));
    pointer = placement.map(pointer);
    painter.setBrush(QColor::fromRgbF(0.29f, 0.29f, 0.33f, 1.0f));
    ShadowDrawing::fillWithShadowAtDegrees(painter, pointer, kShadowDegrees, kShadowDistance);
    QPen pointerPen(Qt::black, 0.75);
    pointerPen.setJoinStyle(Qt::RoundJoin);
    pointerPen.setCapStyle(Qt::RoundCap);
    painter.strokePath(pointer, pointerPen);

    const GaugeSweep sweep = gaugeSweep(pw, g.rOuter);
    saveSweepWithCenter(center, sweep.startAngle, sweep.endAngle);
}

} // namespace tvx::views
