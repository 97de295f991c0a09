#include "views/DrawingExtensions.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tvx::views {

QTransform toQTransform(const Affine& a)
{
    return QTransform(a.m11, a.m12, a.m21, a.m22, a.tX, a.tY);
}

RectD toRectD(const QRectF& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

namespace RectMapping {

QTransform mapFrom(const QRectF& source, const QRectF& destination)
{
    return toQTransform(RectMappingCore::mapFrom(toRectD(source), toRectD(destination)));
}

QTransform scaleBounds(const QRectF& bounds, float toHeight, float centeredDistance, const QPointF& abovePoint)
{
    return toQTransform(
        RectMappingCore::scaleBounds(toRectD(bounds), toHeight, centeredDistance, {abovePoint.x(), abovePoint.y()}));
}

QTransform scaleBounds(const QRectF& bounds, float toHeight, float centeredAboveOrigin)
{
    return toQTransform(RectMappingCore::scaleBounds(toRectD(bounds), toHeight, centeredAboveOrigin));
}

QTransform flipVertical(const QRectF& rect)
{
    return toQTransform(RectMappingCore::flipVertical(toRectD(rect)));
}

} // namespace RectMapping

namespace ShadowDrawing {

namespace {

constexpr double kBlurRadius = 3.0;
constexpr double kShadowAlpha = 0.3;

// Separable Gaussian blur of the alpha channel (the shadow is black, so colour channels stay
// zero in premultiplied form). A blur radius r is taken as a standard deviation of r / 2.
void blurAlpha(QImage& image, double radius)
{
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0)
        return;
    const double sigma = std::max(radius / 2.0, 0.1);
    const int half = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<double> kernel(2 * half + 1);
    double sum = 0.0;
    for (int i = -half; i <= half; ++i) {
        kernel[i + half] = std::exp(-(i * i) / (2.0 * sigma * sigma));
        sum += kernel[i + half];
    }
    for (double& k : kernel)
        k /= sum;

    std::vector<double> alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[static_cast<std::size_t>(y) * w + x] = qAlpha(line[x]);
    }
    std::vector<double> pass(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0.0;
            for (int i = -half; i <= half; ++i) {
                const int xx = std::clamp(x + i, 0, w - 1);
                v += kernel[i + half] * alpha[static_cast<std::size_t>(y) * w + xx];
            }
            pass[static_cast<std::size_t>(y) * w + x] = v;
        }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double v = 0.0;
            for (int i = -half; i <= half; ++i) {
                const int yy = std::clamp(y + i, 0, h - 1);
                v += kernel[i + half] * pass[static_cast<std::size_t>(yy) * w + x];
            }
            const int a = std::clamp(static_cast<int>(std::lround(v * kShadowAlpha)), 0, 255);
            line[x] = qRgba(0, 0, 0, a);
        }
    }
}

} // namespace

void fillWithShadowAtDegrees(QPainter& painter, const QPainterPath& path, float degrees, float distance)
{
    const PointD offset = shadowOffsetAtDegrees(degrees, distance);
    // The shadow is cast in device space, where y grows downwards: an offset upwards on the
    // screen is a negative device y whatever the painter's own transform.
    // combinedTransform() includes a scale for high-density targets (also when a widget is
    // rendered into a high-density image), which the painter keeps after resetTransform().
    // Measure what stays, work in those unscaled device points and render the shape at the
    // target's full resolution.
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.combinedTransform();
    painter.restore();
    const qreal dpr = std::max<qreal>(1.0, std::sqrt(std::abs(base.determinant())));
    const QTransform toDevice = painter.combinedTransform() * base.inverted();
    const QPainterPath devicePath = toDevice.map(path);
    const QRectF deviceBounds = devicePath.boundingRect();
    if (deviceBounds.width() > 0 && deviceBounds.height() > 0) { // a path with no area casts nothing
        const int margin = static_cast<int>(std::ceil(3.0 * kBlurRadius)) + 2;
        const QRect area = deviceBounds.toAlignedRect().adjusted(-margin, -margin, margin, margin);
        QImage shadow(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter shape(&shadow);
            shape.setRenderHint(QPainter::Antialiasing, true);
            shape.scale(dpr, dpr);
            shape.translate(-area.topLeft());
            shape.fillPath(devicePath, Qt::black);
        }
        blurAlpha(shadow, kBlurRadius * dpr);
        shadow.setDevicePixelRatio(dpr);
        painter.save();
        painter.resetTransform();
        painter.drawImage(QPointF(area.left() + offset.x, area.top() - offset.y), shadow);
        painter.restore();
    }
    painter.fillPath(path, painter.brush());
}

} // namespace ShadowDrawing

namespace BezierConversions {

QPainterPath bezierWithFont(const QString& text, const QFont& font)
{
    QPainterPath path;
    if (text.isEmpty())
        return path;
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    layout.beginLayout();
    qreal y = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont rawFont = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            path.addPath(rawFont.pathForGlyph(indexes[i]).translated(positions[i]));
    }
    // Layout coordinates grow downwards; turn them upright within the outline's own box.
    return RectMapping::flipVertical(path.boundingRect()).map(path);
}

} // namespace BezierConversions

} // namespace tvx::views
