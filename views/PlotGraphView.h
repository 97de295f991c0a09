#pragma once
// A chart widget that builds its own G-sensor frame (0 to 612 s, -2.5 to 2.5 g, one red
// plot "G-Sensor Plot" with no data source) the first time it is painted, unless a graph
// was drawn into it before (the window's G-sensor plot hosts the document's graph here).

#include <qcustomplot.h>

#include <QPointer>

namespace tvx::views {

class PlotGraphView : public QCustomPlot {
    Q_OBJECT
public:
    explicit PlotGraphView(QWidget* parent = nullptr);

    bool graphBuilt() const { return mBuilt; }
    QCPGraph* plot() const { return mGraph; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildGraph();
    // The graph goes with the view's graphs when someone clears them.
    QPointer<QCPGraph> mGraph;
    bool mBuilt = false;
};

} // namespace tvx::views
