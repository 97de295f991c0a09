#pragma once
// Axes that cross inside the plot area, as the instruments' charts draw them: a horizontal
// axis line at a value of the vertical axis, and a vertical axis line at a value of the
// horizontal axis with short centred ticks at every step. QCustomPlot's own axes stay on the
// rectangle's edges and only carry the ranges and the grid.

#include <qcustomplot.h>

namespace tvx::views {

class AxisCrossings : public QCPLayerable {
    Q_OBJECT
public:
    explicit AxisCrossings(QCustomPlot* plot);

    double xAxisCrossing() const { return mXAxisCrossing; } // y value of the horizontal line
    void setXAxisCrossing(double y) { mXAxisCrossing = y; }
    double yAxisCrossing() const { return mYAxisCrossing; } // x value of the vertical line
    void setYAxisCrossing(double x) { mYAxisCrossing = x; }

    QPen xAxisPen;           // horizontal axis line
    QPen yAxisPen;           // vertical axis line
    QPen yTickPen;           // ticks on the vertical axis
    double yTickStep = 1.0;  // in plot units; 0 for no ticks
    double tickLength = 5.0; // pixels, centred on the line

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    double mXAxisCrossing = 0.0;
    double mYAxisCrossing = 0.0;
};

} // namespace tvx::views
