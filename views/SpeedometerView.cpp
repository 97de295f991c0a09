/*
 * Paints the speed gauge and turns mouse points back into speeds. setSpeed and setScale keep the
 * speed in the dial's own unit and request a repaint; paintEvent maps it onto the 0..200 design
 * scale, from which band, needle and ticks take their angles. Painting also saves the dial's
 * centre and sweep, which setLevelForMouse reads, so mouse points have no effect before the first
 * paint.
 */
#include "views/SpeedometerView.h"

#include "views/DrawingExtensions.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tvx::views {

namespace {

constexpr float kShadowDegrees = -35.0f;
constexpr float kShadowDistance = 4.0f;

// With y pointing up, angles grow counter-clockwise: 0 is right, 90 the top, 180 left.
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
    // The difference is moved by a full turn when its sign disagrees with the direction asked for:
    // 175 to 5 is -170 clockwise as it stands, but counter-clockwise it becomes -170 + 360 = 190.
    // Equal angles stay at 0 and give no arc, not a full circle.
    double sweep = toDegrees - fromDegrees;
    if (clockwise && sweep > 0)
        sweep -= 360.0;
    if (!clockwise && sweep < 0)
        sweep += 360.0;
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -fromDegrees, -sweep);
}

// Follows the inner arc clockwise, crosses to the outer one by the line appendArc adds, and comes
// back counter-clockwise. The end angle must not exceed the start, or the arcs go the long way
// round: 5 to 175 would sweep 170 - 360 = -190.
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

void SpeedometerView::setScale(float fullScale, const QString& unit)
{
    // Written as a negation so that a NaN scale is refused along with zero and negative ones;
    // mFullScale is a divisor elsewhere.
    if (!(fullScale > 0.0f) || (fullScale == mFullScale && unit == mUnit))
        return;
    const float shown = mSpeed;
    mFullScale = fullScale;
    mUnit = unit;
    // No clamped speed is negative, so -1 gets past the equality test in setSpeed and the speed is
    // clamped to the new scale. The number is not converted between units.
    mSpeed = -1.0f;
    setSpeed(shown);
    update();
}

QList<int> SpeedometerView::dialNumbers() const
{
    // Numbers every fifth of the scale, at least every 20: 0, 40 ... 200 km/h; 0, 20 ... 120 mph.
    const int step = mFullScale > 150.0f ? 40 : 20;
    QList<int> numbers;
    for (int v = 0; v <= int(mFullScale); v += step)
        numbers.append(v);
    return numbers;
}

void SpeedometerView::setSpeed(float speed)
{
    // The geometry works in its 0..200 design scale; another full scale is mapped onto it.
    const float clamped = mFullScale == kMaxGaugeSpeed
                              ? clampGaugeSpeed(speed)
                              : clampGaugeSpeed(speed * kMaxGaugeSpeed / mFullScale) * mFullScale / kMaxGaugeSpeed;
    // With a full scale of 120, a speed of 150 becomes 150 * 200 / 120 = 250, is cut to 200 and
    // comes back as 120. A NaN has become 0 by now, so it cannot defeat this comparison.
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
        setSpeed(*level * mFullScale / kMaxGaugeSpeed);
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
    // Points are flipped first and then moved down by the height, so y = 0 lands on the bottom
    // edge. Swapping the two calls would put the gauge above the widget.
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

    // 60 on a 120 mph scale is 100 here: the band then ends at 175 - 85 = 90 degrees and the
    // pointer turns by 85 - 85 = 0, straight up.
    const float dialSpeed = mSpeed * kMaxGaugeSpeed / mFullScale;
    // Speed band.
    const float band = bandAngle(dialSpeed);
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
    // The last call acts first on the points: the pointer turns about the origin it stands on and
    // is then moved to the centre. With y up a positive angle leans it left, by 85 degrees at
    // speed 0.
    placement.rotate(pointerRotation(dialSpeed));
    pointer = placement.map(pointer);
    painter.setBrush(QColor::fromRgbF(0.29f, 0.29f, 0.33f, 1.0f));
    ShadowDrawing::fillWithShadowAtDegrees(painter, pointer, kShadowDegrees, kShadowDistance);
    QPen pointerPen(Qt::black, 0.75);
    pointerPen.setJoinStyle(Qt::RoundJoin);
    pointerPen.setCapStyle(Qt::RoundCap);
    painter.strokePath(pointer, pointerPen);

    const GaugeSweep sweep = gaugeSweep(pw, g.rOuter);
    saveSweepWithCenter(center, sweep.startAngle, sweep.endAngle);

    paintScale(painter, g);
}

// Ticks every 10 units at the dial's outer edge, longer where a number stands; the numbers
// upright inside them. Drawn last, over the band.
void SpeedometerView::paintScale(QPainter& painter, const GaugeGeometry& g)
{
    const QPointF center(g.cx, g.cy);
    const double ringWidth = g.rOuter - g.rInner;
    const QList<int> numbers = dialNumbers();
    const auto angleOf = [this](double value) { return double(bandAngle(float(value * kMaxGaugeSpeed / mFullScale))); };
    painter.setPen(QPen(QColor(60, 60, 66), 1.0));
    for (int v = 0; v <= int(mFullScale); v += 10) {
        const double a = angleOf(v);
        const double inner = g.rOuter - ringWidth * (numbers.contains(v) ? 0.22 : 0.12);
        painter.drawLine(onCircle(center, inner, a), onCircle(center, g.rOuter, a));
    }
    // Text is drawn in the widget's own y-down coordinates, so it stands upright.
    painter.save();
    // This drops the flip as well, hence height() - p.y() below; restore() brings it back along
    // with the old font.
    painter.resetTransform();
    QFont font = painter.font();
    // A narrow ring could give a size of zero, which QFont refuses: a width of 30 gives 5 and is
    // raised to 8.
    font.setPixelSize(std::max(8, int(ringWidth * 0.18)));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (int v : numbers) {
        const QPointF p = onCircle(center, g.rOuter - ringWidth * 0.31, angleOf(v));
        const QString text = QString::number(v);
        const QRectF box(p.x() - metrics.horizontalAdvance(text) / 2.0 - 1.0, height() - p.y() - metrics.height() / 2.0,
                         metrics.horizontalAdvance(text) + 2.0, metrics.height());
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
}

} // namespace tvx::views
