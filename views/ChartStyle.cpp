/*
 * Supplies the charts' shared grey and pens and strips a plot down to its black ground.
 */
#include "views/ChartStyle.h"

namespace tvx::views {

QColor chartGray()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
}

QPen chartPen(const QColor& colour, double width, Qt::PenCapStyle cap)
{
    QPen pen(colour, width);
    pen.setCapStyle(cap);
    return pen;
}

void applyPlainBlackTheme(QCustomPlot* plot)
{
    plot->setBackground(Qt::black);
    QCPAxisRect* rect = plot->axisRect();
    rect->setBackground(Qt::black);
    // Grids and tick labels go off on every axis of the rectangle, so a chart that wants them has
    // to switch them on after this call.
    for (QCPAxis* axis : rect->axes()) {
        axis->setBasePen(Qt::NoPen); // no frame around the plot area
        axis->setTickPen(Qt::NoPen);
        axis->setSubTickPen(Qt::NoPen);
        axis->setTickLabels(false);
        axis->setSubTicks(false);
        axis->setLabel(QString());
        axis->grid()->setVisible(false);
        axis->grid()->setSubGridVisible(false);
    }
    // Bottom and left are not hidden, so what a chart switches on there can show.
    rect->axis(QCPAxis::atTop)->setVisible(false);
    rect->axis(QCPAxis::atRight)->setVisible(false);
    plot->legend->setVisible(false);
}

} // namespace tvx::views
