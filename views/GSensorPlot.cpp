#include "views/GSensorPlot.h"

#include "views/AxisCrossings.h"
#include "views/ChartStyle.h"
#include "views/EventMarks.h"

#include <qcustomplot.h>

#include <cmath>

namespace tvx::views {

namespace {

const QString kCrossingsLayer = QStringLiteral("crossings");
const QString kEventsLayer = QStringLiteral("events");

struct PlotLine {
    const QString& identifier;
    QColor colour;
};

} // namespace

GSensorPlot::GSensorPlot(GSensorPlotDataSource* dataSource, QCustomPlot* hostView, QObject* parent)
    : QObject(parent), mDataSource(dataSource)
{
    setHostView(hostView);
}

GSensorPlot::~GSensorPlot()
{
    if (mOwnsHostView && mHostView && !mHostView->parent())
        delete mHostView.data();
}

void GSensorPlot::setHostView(QCustomPlot* hostView)
{
    for (const QMetaObject::Connection& c : std::as_const(mMouse))
        disconnect(c);
    mMouse.clear();
    if (mOwnsHostView && mHostView && !mHostView->parent())
        delete mHostView.data();
    mOwnsHostView = hostView == nullptr;
    mHostView = hostView ? hostView : new QCustomPlot();
    mAxes = nullptr;
    mMarks = nullptr;
    mChoosing = false;

    QCustomPlot* plot = mHostView;
    plot->setCursor(Qt::PointingHandCursor);
    plot->setToolTip(QStringLiteral("Click or drag to move the movie to that second.\n"
                                    "Marks: ▼ harsh braking, ▲ harsh acceleration, ◆ sharp turn, ✱ impact"));
    mMouse.append(connect(plot, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
        if (event->button() != Qt::LeftButton)
            return;
        mChoosing = true;
        chooseAt(event->position().x(), true);
    }));
    mMouse.append(connect(plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        if (mChoosing && (event->buttons() & Qt::LeftButton))
            chooseAt(event->position().x(), false);
    }));
    mMouse.append(connect(plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
        if (!mChoosing || event->button() != Qt::LeftButton)
            return;
        chooseAt(event->position().x(), false);
        mChoosing = false;
    }));
}

void GSensorPlot::ensureLayers()
{
    QCustomPlot* plot = mHostView;
    // The crossings, the time cursor among them, on a layer of their own above the
    // graphs: moving the cursor redraws that layer only, never the graphs. The events'
    // marks lie between the two, so the cursor passes over them.
    if (!plot->layer(kCrossingsLayer))
        plot->addLayer(kCrossingsLayer, plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    plot->layer(kCrossingsLayer)->setMode(QCPLayer::lmBuffered);
    if (!plot->layer(kEventsLayer))
        plot->addLayer(kEventsLayer, plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    plot->layer(kEventsLayer)->setMode(QCPLayer::lmBuffered);
    if (!mMarks) {
        mMarks = new EventMarks(plot);
        mMarks->setLayer(kEventsLayer);
        mMarks->setEvents(mEvents);
    }
}

void GSensorPlot::drawScatterPlot(int count, int currentTime)
{
    QCustomPlot* plot = mHostView;
    if (!plot)
        return;
    // A new graph each time: nothing of the one before survives.
    plot->clearGraphs();
    plot->clearItems();
    delete mAxes.data();

    applyPlainBlackTheme(plot);
    QCPAxisRect* rect = plot->axisRect();
    rect->setAutoMargins(QCP::msNone);
    rect->setMargins(QMargins(10, -2, 10, -2));

    // An empty list would give an x range of no length, which the chart refuses; it then
    // shows one empty second instead.
    plot->xAxis->setRange(0.0, count > 0 ? static_cast<double>(static_cast<float>(count)) : 1.0);
    plot->yAxis->setRange(-2.5, -2.5 + 5.0);

    const QPen axisStyle = chartPen(chartGray(), 0.75, Qt::RoundCap);
    const QPen gridStyle = chartPen(chartGray(), 0.75);

    // x axis: no ticks or grid of its own; its line runs at 0 g.
    plot->xAxis->setTicks(false);

    // y axis: ticks and horizontal grid lines at every whole g; its line is the time cursor.
    QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
    ticker->setTickStep(1.0);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    plot->yAxis->setTicker(ticker);
    plot->yAxis->setTicks(true);
    plot->yAxis->grid()->setVisible(true);
    plot->yAxis->grid()->setPen(gridStyle);
    plot->yAxis->grid()->setZeroLinePen(Qt::NoPen);

    ensureLayers();
    mAxes = new AxisCrossings(plot);
    mAxes->setLayer(kCrossingsLayer);
    mAxes->xAxisPen = axisStyle;
    mAxes->yAxisPen = axisStyle;
    mAxes->yTickPen = axisStyle;
    mAxes->yTickStep = 1.0;
    mAxes->setXAxisCrossing(0.0);
    mAxes->setYAxisCrossing(static_cast<double>(currentTime));

    const PlotLine lines[] = {{kXAxisPlot, QColor::fromRgbF(0.0f, 1.0f, 0.0f, 1.0f)},
                              {kYAxisPlot, QColor::fromRgbF(1.0f, 0.0f, 0.0f, 1.0f)},
                              {kZAxisPlot, QColor::fromRgbF(0.0f, 0.5f, 1.0f, 1.0f)}};
    for (const PlotLine& line : lines) {
        QCPGraph* graph = plot->addGraph(plot->xAxis, plot->yAxis);
        graph->setName(line.identifier);
        graph->setPen(chartPen(line.colour, 1.0));
        graph->setLineStyle(QCPGraph::lsLine);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
        graph->setAntialiased(true);
        if (!mDataSource)
            continue;
        const unsigned records = mDataSource->numberOfRecordsForPlot(line.identifier);
        QVector<double> keys;
        QVector<double> values;
        keys.reserve(records);
        values.reserve(records);
        for (unsigned i = 0; i < records; ++i) {
            keys.append(mDataSource->numberForPlot(line.identifier, PlotFieldX, i));
            values.append(mDataSource->numberForPlot(line.identifier, PlotFieldY, i));
        }
        graph->setData(keys, values, true);
    }
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void GSensorPlot::updateScatterYAxis(int second)
{
    // While the pointer holds the cursor, the movie's time follows the pointer, not the
    // other way round.
    if (mChoosing)
        return;
    moveCursor(second);
}

void GSensorPlot::moveCursor(int second)
{
    if (!mAxes || !mHostView)
        return;
    // The tick asks several times a second; the cursor moves once a second.
    if (mAxes->yAxisCrossing() == static_cast<double>(second))
        return;
    mAxes->setYAxisCrossing(static_cast<double>(second));
    if (QCPLayer* layer = mAxes->layer(); layer && layer->mode() == QCPLayer::lmBuffered)
        layer->replot();
    else
        mHostView->replot(QCustomPlot::rpQueuedReplot);
}

void GSensorPlot::setEventMarks(const std::vector<events::DrivingEvent>& found)
{
    mEvents = found;
    if (!mHostView)
        return;
    ensureLayers();
    mMarks->setEvents(mEvents);
    mMarks->layer()->replot();
    // A layer drawn again shows only once the plot paints its buffers.
    mHostView->update();
}

const std::vector<events::DrivingEvent>& GSensorPlot::eventMarks() const
{
    return mEvents;
}

QPointF GSensorPlot::eventMarkCentre(const events::DrivingEvent& event) const
{
    return mMarks ? mMarks->markCentre(event) : QPointF();
}

int GSensorPlot::secondAtPixel(double x) const
{
    if (!mHostView)
        return 0;
    const QCPRange range = mHostView->xAxis->range();
    const double at = std::clamp(mHostView->xAxis->pixelToCoord(x), range.lower, range.upper);
    return int(std::lround(at));
}

void GSensorPlot::chooseAt(double x, bool always)
{
    const int second = secondAtPixel(x);
    if (!always && second == mChosen)
        return;
    mChosen = second;
    moveCursor(second);
    emit secondChosen(second);
}

double GSensorPlot::timeCursor() const
{
    return mAxes ? mAxes->yAxisCrossing() : 0.0;
}

QCPGraph* GSensorPlot::plotNamed(const QString& identifier) const
{
    if (!mHostView)
        return nullptr;
    for (int i = 0; i < mHostView->graphCount(); ++i)
        if (mHostView->graph(i)->name() == identifier)
            return mHostView->graph(i);
    return nullptr;
}

} // namespace tvx::views
