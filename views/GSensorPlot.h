#pragma once
// The G-sensor graph: three line plots (X green, Y red, Z blue) over the seconds of the movie
// on a black ground, from -2.5 g to +2.5 g, with the x axis at 0 g and the y axis as the time
// cursor: a vertical grey line with short ticks at every whole g, at the current second.
// The records come from a GSensorPlotDataSource (the document). The driving events are
// marked along its top; a click or a drag on it chooses the second under the pointer.

#include "events/DrivingEvents.h"
#include "views/GSensorPlotDataSource.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QCustomPlot;
class QCPGraph;

namespace tvx::views {

class AxisCrossings;
class EventMarks;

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

    // Marks these events (in time order); they stay through later builds of the graph
    // until new ones are given. Only their own layer is drawn again.
    void setEventMarks(const std::vector<events::DrivingEvent>& found);
    const std::vector<events::DrivingEvent>& eventMarks() const;
    // Where the mark of an event lies in the host view (null point without a graph).
    QPointF eventMarkCentre(const events::DrivingEvent& event) const;

    // The whole second under x (the host view's pixels), inside the x range.
    int secondAtPixel(double x) const;
    // Whether the pointer holds the cursor (a drag over the plot goes on).
    bool isChoosing() const { return mChoosing; }

    // What the graph holds now (for the window and for tests).
    double timeCursor() const;
    QCPGraph* plotNamed(const QString& identifier) const;

signals:
    // A press on the plot, and each new second a drag passes over, and the release.
    void secondChosen(int second);

private:
    void ensureLayers();
    void chooseAt(double x, bool always);
    void moveCursor(int second);

    GSensorPlotDataSource* mDataSource = nullptr;
    QPointer<QCustomPlot> mHostView;
    bool mOwnsHostView = false;
    QPointer<AxisCrossings> mAxes;
    QPointer<EventMarks> mMarks;
    std::vector<events::DrivingEvent> mEvents;
    bool mChoosing = false;
    int mChosen = -1;
    QList<QMetaObject::Connection> mMouse;
};

} // namespace tvx::views
