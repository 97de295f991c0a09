/*
 * Checks how a G-sensor list is turned into plot answers: the record count, the index as x, and
 * the sample of the plot's axis for the other fields. The functions take the list by pointer, so
 * null and short lists are tested directly.
 */
#include "views/GSensorPlotDataSource.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvx::views;
using tvx::telemetry::GSENSOR_INFO;
using tvx::telemetry::GSensorList;

namespace {

// Each axis has its own slope, so a mixed-up axis shows: sample 5 is about 0.5, -1.0 and 1.05.
GSensorList sampleList(int n)
{
    GSensorList list;
    for (int i = 0; i < n; ++i)
        list.push_back({0.1f * i, -0.2f * i, 1.0f + 0.01f * i});
    return list;
}

TEST(GSensorPlotData, AxisPlotsAnswerIndexAndTheirAxis)
{
    const GSensorList list = sampleList(120);
    struct Case {
        const QString& plot;
        float GSENSOR_INFO::*axis;
    };
    const Case cases[] = {
        {kXAxisPlot, &GSENSOR_INFO::gsX}, {kYAxisPlot, &GSENSOR_INFO::gsY}, {kZAxisPlot, &GSENSOR_INFO::gsZ}};
    for (const Case& c : cases) {
        EXPECT_EQ(numberOfRecordsForPlot(&list, c.plot), 120u);
        EXPECT_EQ(numberForPlot(&list, c.plot, PlotFieldX, 5), 5.0);
        EXPECT_EQ(numberForPlot(&list, c.plot, PlotFieldY, 5), static_cast<double>(list[5].*c.axis))
            << c.plot.toStdString();
        // Any field but x answers the value.
        EXPECT_EQ(numberForPlot(&list, c.plot, 7, 5), static_cast<double>(list[5].*c.axis));
    }
}

TEST(GSensorPlotData, OtherIdentifiersAnswerTheIndexForEveryField)
{
    const GSensorList list = sampleList(10);
    // The last text only resembles an axis name; it must get the index back, not a sample.
    for (const QString& plot : {kGSensorPlot, QString(), QStringLiteral("x axis plot")}) {
        EXPECT_EQ(numberForPlot(&list, plot, PlotFieldX, 3), 3.0);
        EXPECT_EQ(numberForPlot(&list, plot, PlotFieldY, 3), 3.0);
        EXPECT_EQ(numberOfRecordsForPlot(&list, plot), 10u);
    }
}

TEST(GSensorPlotData, NoListAndIndexesPastTheListReadNothing)
{
    EXPECT_EQ(numberOfRecordsForPlot(nullptr, kXAxisPlot), 0u);
    EXPECT_TRUE(std::isnan(numberForPlot(nullptr, kYAxisPlot, PlotFieldY, 0)));
    const GSensorList list = sampleList(3);
    // Index 3 is one past the end, so the value is NaN, while x only repeats the index and needs
    // no sample.
    EXPECT_TRUE(std::isnan(numberForPlot(&list, kZAxisPlot, PlotFieldY, 3)));
    EXPECT_EQ(numberForPlot(&list, kZAxisPlot, PlotFieldX, 3), 3.0);
}

} // namespace
