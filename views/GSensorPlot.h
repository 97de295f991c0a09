#pragma once
// The G-sensor graph: three line plots (X green, Y red, Z blue) over the seconds of the movie
// on a black ground, from -2.5 g to +2.5 g, with the x axis at 0 g and the y axis as the time
// cursor: a vertical grey line with short ticks at every whole g, at the current second.
// The records come from a GSensorPlotDataSource (the document).

#include "views/GSensorPlotDataSource.h"

#include <QObject>
#include <QPointer>

class QCustomPlot;
class QCPGraph;

namespace tvx::views {

class AxisCrossings;

class GSensorPlot : public QObject {
    Q_OBJECT
public:
    // hostView: the chart widget of the window (null: the plot makes one of its own, which it
    // owns until it is put into a layout). dataSource must outlive the plot.
    explicit GSensorPlot(GSensorPlotDataSource* dataSource, QCustomPlot* hostView = nullptr, QObject* parent = nullptr);
    ~GSensorPlot() override;

    QCustomPlot* hostView() const { return mHostView; }
    void setHostView(QCustomPlot* hostView);

    // Builds the whole graph anew: x from 0 to count, y axis (the cursor) at currentTime;
    // the three plots take their records from the data source.
    void drawScatterPlot(int count, int currentTime);
    // Moves the time cursor to second; nothing else changes.
    void updateScatterYAxis(int second);

    // What the graph holds now (for the window and for tests).
    double timeCursor() const;
    QCPGraph* plotNamed(const QString& identifier) const;

private:
    GSensorPlotDataSource* mDataSource = nullptr;
    QPointer<QCustomPlot> mHostView;
    bool mOwnsHostView = false;
    QPointer<AxisCrossings> mAxes;
};

} // namespace tvx::views
