#include "views/PlotGraphView.h"

#include "views/AxisCrossings.h"
#include "views/ChartStyle.h"
#include "views/GSensorPlotDataSource.h"

namespace tvx::views {

PlotGraphView::PlotGraphView(QWidget* parent) : QCustomPlot(parent) {}

void PlotGraphView::paintEvent(QPaintEvent* event)
{
    // A view that already hosts a graph (the document's G-sensor plot) keeps it: the
    // frame of its own is only for a view nobody has drawn into.
    if (!mBuilt && graphCount() == 0) {
        buildGraph();
        replot(QCustomPlot::rpQueuedRefresh);
    }
    QCustomPlot::paintEvent(event);
}

void PlotGraphView::buildGraph()
{
    applyPlainBlackTheme(this);
    QCPAxisRect* rect = axisRect();
    rect->setAutoMargins(QCP::msNone);
    // Graph margins, plus 30 more on the left of the plot area.
    rect->setMargins(QMargins(10 + 30, 5, 15, 5));

    xAxis->setRange(0.0, 612.0);
    yAxis->setRange(-2.5, -2.5 + 5.0);

    const QPen thickStyle = chartPen(QPen().color(), 3.0, Qt::RoundCap);
    const QPen gridStyle = chartPen(chartGray(), 0.75);

    xAxis->setTicks(false);
    QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
    ticker->setTickStep(1.0);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    yAxis->setTicker(ticker);
    yAxis->setTicks(true);
    yAxis->grid()->setVisible(true);
    yAxis->grid()->setPen(gridStyle);
    yAxis->grid()->setZeroLinePen(Qt::NoPen);

    auto* axes = new AxisCrossings(this);
    axes->xAxisPen = chartPen(Qt::white, 1.0); // the theme's own axis line
    axes->yAxisPen = thickStyle;
    axes->yTickPen = thickStyle;
    axes->yTickStep = 1.0;
    axes->setXAxisCrossing(0.0);
    axes->setYAxisCrossing(0.0);

    mBuilt = true;
    mGraph = addGraph(xAxis, yAxis);
    mGraph->setName(kGSensorPlot);
    mGraph->setPen(chartPen(Qt::red, 1.0));
    mGraph->setLineStyle(QCPGraph::lsLine);
}

} // namespace tvx::views
