/*
 * Answers the plot's questions straight from the caller's list of samples, keeping no state
 * between calls.
 */
#include "views/GSensorPlotDataSource.h"

#include <limits>

namespace tvx::views {

unsigned numberOfRecordsForPlot(const telemetry::GSensorList* list, const QString& /*plotIdentifier*/)
{
    return list ? static_cast<unsigned>(list->size()) : 0u;
}

double numberForPlot(const telemetry::GSensorList* list, const QString& plotIdentifier, unsigned field,
                     unsigned recordIndex)
{
    // Stays null for an identifier that is none of the three axes.
    float telemetry::GSENSOR_INFO::*axis = nullptr;
    if (plotIdentifier == kZAxisPlot)
        axis = &telemetry::GSENSOR_INFO::gsZ;
    else if (plotIdentifier == kYAxisPlot)
        axis = &telemetry::GSENSOR_INFO::gsY;
    else if (plotIdentifier == kXAxisPlot)
        axis = &telemetry::GSENSOR_INFO::gsX;
    // Tested before the list, so x is answered even for a null list or an index past its end.
    if (!axis || field == PlotFieldX)
        return static_cast<double>(recordIndex);
    if (!list || recordIndex >= list->size())
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>((*list)[recordIndex].*axis);
}

} // namespace tvx::views
