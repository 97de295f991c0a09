#pragma once
// A chart widget that builds its own G-sensor frame (0 to 612 s, -2.5 to 2.5 g, one red
// plot "G-Sensor Plot" with no data source) the first time it is painted.

#include <qcustomplot.h>

namespace tvx::views {

class PlotGraphView : public QCustomPlot {
    Q_OBJECT
public:
    explicit PlotGraphView(QWidget* parent = nullptr);

    bool graphBuilt() const { return graph_ != nullptr; }
    QCPGraph* plot() const { return graph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildGraph();
    QCPGraph* graph_ = nullptr;
};

} // namespace tvx::views
