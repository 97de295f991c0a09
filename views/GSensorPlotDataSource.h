#pragma once
// What the G-sensor plot asks of its data source: the plots "X Axis Plot", "Y Axis Plot"
// and "Z Axis Plot" have one record per G-sensor sample, x = record index, y = that axis.
// The document answers through the functions below over the samples of its own reading;
// tests answer with their own lists.

#include "telemetry/TelemetryStore.h"

#include <QString>

namespace tvx::views {

inline const QString kXAxisPlot = QStringLiteral("X Axis Plot");
inline const QString kYAxisPlot = QStringLiteral("Y Axis Plot");
inline const QString kZAxisPlot = QStringLiteral("Z Axis Plot");
inline const QString kGSensorPlot = QStringLiteral("G-Sensor Plot");

enum PlotField : unsigned {
    PlotFieldX = 0,
    PlotFieldY = 1
};

class GSensorPlotDataSource {
public:
    virtual ~GSensorPlotDataSource() = default;
    virtual unsigned numberOfRecordsForPlot(const QString& plotIdentifier) = 0;
    virtual double numberForPlot(const QString& plotIdentifier, unsigned field, unsigned recordIndex) = 0;
};

// Answers over a given list (null: no list, 0 records). For one of the three axis plots field
// 0 is the index and any other field the axis value; any other identifier answers the index.
// An index past the list answers NaN (a gap), never reads outside it.
unsigned numberOfRecordsForPlot(const telemetry::GSensorList* list, const QString& plotIdentifier);
double numberForPlot(const telemetry::GSensorList* list, const QString& plotIdentifier, unsigned field,
                     unsigned recordIndex);

} // namespace tvx::views
