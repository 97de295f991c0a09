/*
 * Draws axis lines through chosen values of a plot's main axis rectangle, on the plot's "axes"
 * layer. draw() turns the current ranges into pixels each time it runs, so the lines follow a
 * changed range at the next replot.
 */
#include "views/AxisCrossings.h"

#include <cmath>

namespace tvx::views {

AxisCrossings::AxisCrossings(QCustomPlot* plot) : QCPLayerable(plot, QStringLiteral("axes"))
{
    setAntialiased(true);
}

void AxisCrossings::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, mAntialiased, QCP::aeAxes);
}

void AxisCrossings::draw(QCPPainter* painter)
{
    QCPAxisRect* rect = mParentPlot->axisRect();
    if (!rect)
        return;
    QCPAxis* xAxis = rect->axis(QCPAxis::atBottom);
    QCPAxis* yAxis = rect->axis(QCPAxis::atLeft);
    if (!xAxis || !yAxis)
        return;
    painter->save();
    painter->setClipRect(rect->rect());
    const double left = xAxis->coordToPixel(xAxis->range().lower);
    const double right = xAxis->coordToPixel(xAxis->range().upper);
    const double bottom = yAxis->coordToPixel(yAxis->range().lower);
    const double top = yAxis->coordToPixel(yAxis->range().upper);

    // When the crossing value is outside the visible range, the line is left out, not pinned to
    // the edge.
    if (xAxisPen.style() != Qt::NoPen && yAxis->range().contains(mXAxisCrossing)) {
        const double y = yAxis->coordToPixel(mXAxisCrossing);
        painter->setPen(xAxisPen);
        painter->drawLine(QLineF(left, y, right, y));
    }
    if (xAxis->range().contains(mYAxisCrossing)) {
        const double x = xAxis->coordToPixel(mYAxisCrossing);
        if (yAxisPen.style() != Qt::NoPen) {
            painter->setPen(yAxisPen);
            painter->drawLine(QLineF(x, bottom, x, top));
        }
        // A step of 0 would divide by zero below, and a negative one would never pass the upper
        // limit.
        if (yTickPen.style() != Qt::NoPen && yTickStep > 0.0) {
            painter->setPen(yTickPen);
            const QCPRange range = yAxis->range();
            // Ticks lie on multiples of the step: from -2.5 with step 1 the first is at ceil(-2.5)
            // * 1 = -2.
            for (double v = std::ceil(range.lower / yTickStep) * yTickStep; v <= range.upper; v += yTickStep) {
                const double y = yAxis->coordToPixel(v);
                painter->drawLine(QLineF(x - tickLength / 2.0, y, x + tickLength / 2.0, y));
            }
        }
    }
    painter->restore();
}

} // namespace tvx::views
