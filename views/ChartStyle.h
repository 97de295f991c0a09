#pragma once
// The plain black look shared by the instruments' charts: black ground, no frame, the
// edge axes reduced to carriers of range and grid.

#include <qcustomplot.h>

namespace tvx::views {

QColor chartGray(); // 50 % grey
QPen chartPen(const QColor& colour, double width, Qt::PenCapStyle cap = Qt::SquareCap);
void applyPlainBlackTheme(QCustomPlot* plot);

} // namespace tvx::views
