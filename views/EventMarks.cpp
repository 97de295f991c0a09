/*
 * Marks driving events along the top of a chart, each kind with its own shape and colour.
 * eventMarkStyle() is the one source of both for draw() and eventMarkIcon(), so an icon and its
 * mark in the plot keep the same look. Positions are worked out from the bottom axis at each draw,
 * so the marks follow its range.
 */
#include "views/EventMarks.h"

#include <QPainter>
#include <QPixmap>

namespace tvx::views {

namespace {

constexpr double kTopInset = 7.0; // pixels from the plot area's top to a mark's centre

} // namespace

QCPScatterStyle eventMarkStyle(events::EventKind kind, double size)
{
    // Apart from the lines' green, red and blue, and bright on the black ground.
    switch (kind) {
    case events::EventKind::HarshBraking:
        return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, QColor(255, 170, 0), QColor(255, 170, 0), size);
    case events::EventKind::HarshAcceleration:
        return QCPScatterStyle(QCPScatterStyle::ssTriangle, QColor(0, 220, 220), QColor(0, 220, 220), size);
    case events::EventKind::SharpTurn:
        return QCPScatterStyle(QCPScatterStyle::ssDiamond, QColor(230, 90, 255), QColor(230, 90, 255), size);
    case events::EventKind::Impact:
        // The star consists of strokes alone, so the pen's width carries it; it is also 2 larger,
        // 11 when 9 is asked for.
        return QCPScatterStyle(QCPScatterStyle::ssStar, QPen(Qt::white, 2.0), Qt::white, size + 2.0);
    }
    // Reached only by a value outside the four kinds.
    return QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::white, Qt::white, size);
}

QIcon eventMarkIcon(events::EventKind kind)
{
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QCPPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(picture.rect(), Qt::black); // the marks are made for the plot's ground
    const QCPScatterStyle style = eventMarkStyle(kind, 9.0);
    style.applyTo(&painter, style.pen());
    // 7 is the centre of the 14 pixel picture on both axes.
    style.drawShape(&painter, 7.0, 7.0);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}

EventMarks::EventMarks(QCustomPlot* plot) : QCPLayerable(plot)
{
    setAntialiased(true);
}

void EventMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, mAntialiased, QCP::aeScatters);
}

QPointF EventMarks::markCentre(const events::DrivingEvent& event) const
{
    QCPAxisRect* rect = mParentPlot->axisRect();
    if (!rect)
        return {};
    // The height is fixed in pixels, so a change of the vertical range does not move the marks.
    return {rect->axis(QCPAxis::atBottom)->coordToPixel(event.movieSeconds), rect->top() + kTopInset};
}

void EventMarks::draw(QCPPainter* painter)
{
    QCPAxisRect* rect = mParentPlot->axisRect();
    if (!rect || mEvents.empty())
        return;
    const QCPRange range = rect->axis(QCPAxis::atBottom)->range();
    painter->save();
    painter->setClipRect(rect->rect());
    for (const events::DrivingEvent& event : mEvents) {
        // markCentre() does not check the range, so events outside it are skipped here; a mark
        // close to the edge is cut by the clip.
        if (!range.contains(event.movieSeconds))
            continue;
        const QPointF at = markCentre(event);
        const QCPScatterStyle style = eventMarkStyle(event.kind);
        style.applyTo(painter, style.pen());
        style.drawShape(painter, at);
    }
    painter->restore();
}

} // namespace tvx::views
