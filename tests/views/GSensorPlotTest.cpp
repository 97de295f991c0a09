/*
 * Drives the G-sensor plot widgets through a data source owned by the test and inspects the
 * resulting QCustomPlot state, plus the rendered pixels in one case. Drawing pulls records from
 * the source and builds three graphs; moving the time cursor afterwards must neither touch them
 * nor ask the source again. The last test covers the separate view that builds its single graph on
 * first paint.
 */
#include "views/GSensorPlot.h"
#include "views/PlotGraphView.h"

#include <qcustomplot.h>

#include <QtTest>

using namespace tvx::views;

namespace {

// Answers over its own list, as the document does over the published one.
class ListSource : public GSensorPlotDataSource {
public:
    const tvx::telemetry::GSensorList* list = nullptr;
    // Counts both kinds of request, so a test can tell whether an operation went back to the data.
    int questions = 0;
    unsigned numberOfRecordsForPlot(const QString& plot) override
    {
        ++questions;
        return tvx::views::numberOfRecordsForPlot(list, plot);
    }
    double numberForPlot(const QString& plot, unsigned field, unsigned index) override
    {
        ++questions;
        return tvx::views::numberForPlot(list, plot, field, index);
    }
};

// The axes differ at each index the tests read: sample 5 is about 0.33, -0.75 and 1.0, so a graph
// fed from the wrong axis fails.
tvx::telemetry::GSensorList samples(int n)
{
    tvx::telemetry::GSensorList list;
    for (int i = 0; i < n; ++i)
        list.push_back({0.5f * std::sin(i / 7.0f), -0.8f + 0.01f * i, 1.0f});
    return list;
}

// Everything a cursor move must leave alone: ranges, margins, and the number, sizes and colours of
// the graphs. The defaulted comparison takes in every member, so a field added here is compared
// too. The cursor itself is left out on purpose.
struct Snapshot {
    QCPRange x, y;
    QMargins margins;
    int graphs = 0;
    QList<int> sizes;
    QList<QColor> colours;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(QCustomPlot* plot)
{
    Snapshot s{plot->xAxis->range(), plot->yAxis->range(), plot->axisRect()->margins(), plot->graphCount(), {}, {}};
    for (int i = 0; i < plot->graphCount(); ++i) {
        s.sizes << plot->graph(i)->data()->size();
        s.colours << plot->graph(i)->pen().color();
    }
    return s;
}

} // namespace

// Declared in a .cpp file, so the generated .moc has to be included at the end for the slots to be
// found. Qt Test runs each private slot as a test and pairs a _data slot with the one of the same
// name.
class GSensorPlotTest : public QObject {
    Q_OBJECT
private slots:
    void setUpGraphHasTheRangesAndNoRecords()
    {
        // The source has no list, so the graphs exist but stay empty, and the x range can only
        // come from the argument.
        ListSource source;
        GSensorPlot plot(&source);
        plot.drawScatterPlot(600, 0);
        QCustomPlot* host = plot.hostView();
        QCOMPARE(host->xAxis->range().lower, 0.0);
        QCOMPARE(host->xAxis->range().upper, 600.0);
        QCOMPARE(host->yAxis->range().lower, -2.5);
        QCOMPARE(host->yAxis->range().upper, 2.5);
        QCOMPARE(plot.timeCursor(), 0.0);
        QCOMPARE(host->axisRect()->margins(), QMargins(10, -2, 10, -2));
        QCOMPARE(host->graphCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(host->graph(i)->data()->size(), 0);
    }

    void plotsTakeTheirRecordsAndStyles_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("axis");
        // The last column selects gsX, gsY or gsZ from the values array in the test.
        QTest::newRow("X") << kXAxisPlot << QColor::fromRgbF(0, 1, 0) << 0;
        QTest::newRow("Y") << kYAxisPlot << QColor::fromRgbF(1, 0, 0) << 1;
        QTest::newRow("Z") << kZAxisPlot << QColor::fromRgbF(0, 0.5, 1) << 2;
    }
    void plotsTakeTheirRecordsAndStyles()
    {
        QFETCH(QString, identifier);
        QFETCH(QColor, colour);
        QFETCH(int, axis);
        const auto list = samples(120);
        ListSource source;
        source.list = &list;
        GSensorPlot plot(&source);
        plot.drawScatterPlot(120, 0);
        QCOMPARE(plot.hostView()->xAxis->range().upper, 120.0);
        QCPGraph* graph = plot.plotNamed(identifier);
        QVERIFY(graph);
        QCOMPARE(graph->pen().color(), colour);
        QCOMPARE(graph->pen().widthF(), 1.0);
        QCOMPARE(graph->data()->size(), 120);
        const auto record = graph->data()->at(5);
        QCOMPARE(record->key, 5.0);
        const float values[3] = {list[5].gsX, list[5].gsY, list[5].gsZ};
        QCOMPARE(record->value, static_cast<double>(values[axis]));
    }

    void movingTheCursorChangesNothingElse()
    {
        const auto list = samples(120);
        ListSource source;
        source.list = &list;
        GSensorPlot plot(&source);
        plot.drawScatterPlot(120, 0);
        const Snapshot before = snapshot(plot.hostView());
        // Taken after drawing, which asks for the records itself; only requests made by the cursor
        // move would change it.
        const int questions = source.questions;
        plot.updateScatterYAxis(37);
        QCOMPARE(plot.timeCursor(), 37.0);
        QVERIFY(snapshot(plot.hostView()) == before);
        QCOMPARE(source.questions, questions);
    }

    void rebuildingReplacesTheGraph()
    {
        const auto list = samples(30);
        ListSource source;
        source.list = &list;
        GSensorPlot plot(&source);
        plot.drawScatterPlot(600, 0);
        // Moves the cursor off zero so that the rebuild can be seen to reset it.
        plot.updateScatterYAxis(12);
        plot.drawScatterPlot(30, 0);
        // Three graphs, not six: the second drawing replaced the first instead of adding to it.
        QCOMPARE(plot.hostView()->graphCount(), 3);
        QCOMPARE(plot.hostView()->xAxis->range().upper, 30.0);
        QCOMPARE(plot.timeCursor(), 0.0);
        // An empty list still leaves a drawable graph.
        plot.drawScatterPlot(0, 0);
        // A length of 0 would give a range from 0 to 0, which has no width to map onto pixels.
        QVERIFY(plot.hostView()->xAxis->range().size() > 0);
    }

    // On screen: black ground, the grey cursor line at the second, the plots in their colours.
    void drawsTheCursorAndPlots()
    {
        // Constant samples draw level lines at 0, 1 and -1, so height 0.5 is crossed by the cursor
        // line alone.
        const tvx::telemetry::GSensorList list(60, {0.0f, 1.0f, -1.0f});
        ListSource source;
        source.list = &list;
        GSensorPlot plot(&source);
        QCustomPlot* host = plot.hostView();
        host->resize(400, 120);
        plot.drawScatterPlot(60, 0);
        plot.updateScatterYAxis(30);
        host->replot();
        const QImage image = host->toPixmap(400, 120).toImage();
        // Pixel positions come from the plot's latest layout, so they are asked for after
        // rendering at 400 by 120 to match the image.
        const int cursorX = int(std::lround(host->xAxis->coordToPixel(30)));
        const int between = int(std::lround(host->yAxis->coordToPixel(0.5)));
        const QColor cursor = image.pixelColor(cursorX, between);
        // Grey means red and blue nearly equal, and more than 60 sets it apart from the black
        // ground. Limits are used instead of an exact colour because smoothing can blend a thin
        // line with the ground.
        QVERIFY2(cursor.red() > 60 && std::abs(cursor.red() - cursor.blue()) < 10, qPrintable(cursor.name()));
        // Forty pixels to the right of the cursor, at the same height, nothing is drawn.
        QCOMPARE(image.pixelColor(cursorX + 40, between), QColor(Qt::black));
        const QColor y = image.pixelColor(cursorX + 40, int(std::lround(host->yAxis->coordToPixel(1.0))));
        QVERIFY2(y.red() > 150 && y.green() < 80, qPrintable(y.name()));
        const QColor z = image.pixelColor(cursorX + 40, int(std::lround(host->yAxis->coordToPixel(-1.0))));
        QVERIFY2(z.blue() > 150 && z.red() < 80, qPrintable(z.name()));
    }

    void plotGraphViewBuildsOnceOnFirstPaint()
    {
        PlotGraphView view;
        view.resize(300, 120);
        // Creating and resizing the view is not enough; the graph has to wait for a paint.
        QVERIFY(!view.graphBuilt());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Keeps processing events until the first paint has happened, since exposure alone does
        // not promise it.
        QTRY_VERIFY(view.graphBuilt());
        QCPGraph* first = view.plot();
        QCOMPARE(first->name(), kGSensorPlot);
        QCOMPARE(first->pen().color(), QColor(Qt::red));
        QCOMPARE(view.xAxis->range().upper, 612.0);
        QCOMPARE(view.yAxis->range().lower, -2.5);
        QCOMPARE(view.axisRect()->margins(), QMargins(40, 5, 15, 5));
        // Paints again at once; the same pointer and a count of one show that the graph was not
        // rebuilt.
        view.repaint();
        QCOMPARE(view.plot(), first);
        QCOMPARE(view.graphCount(), 1);
    }
};

// Supplies main and the application object, without which no widget can be created.
QTEST_MAIN(GSensorPlotTest)
#include "GSensorPlotTest.moc"
