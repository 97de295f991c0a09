#include "geo/RegionOffsetGrid.h"

#include <cmath>
#include <numbers>

namespace tvx::geo {

void regionShiftedPosition(double latitude, double longitude, double& shiftedLatitude, double& shiftedLongitude)
{
    constexpr double pi = std::numbers::pi;
    constexpr double a = 6378245.0;
    constexpr double ee = 0.00669342162296594323;
    const double x = longitude - 105.0;
    const double y = latitude - 35.0;
    const double common = (20.0 * std::sin(6.0 * pi * x) + 20.0 * std::sin(2.0 * pi * x)) * 2.0 / 3.0;
    double dLat = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    dLat += common;
    dLat += (20.0 * std::sin(y * pi) + 40.0 * std::sin(y / 3.0 * pi)) * 2.0 / 3.0;
    dLat += (160.0 * std::sin(y / 12.0 * pi) + 320.0 * std::sin(y * pi / 30.0)) * 2.0 / 3.0;
    double dLng = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    dLng += common;
    dLng += (20.0 * std::sin(x * pi) + 40.0 * std::sin(x / 3.0 * pi)) * 2.0 / 3.0;
    dLng += (150.0 * std::sin(x / 12.0 * pi) + 300.0 * std::sin(x / 30.0 * pi)) * 2.0 / 3.0;
    const double r = latitude / 180.0 * pi;
    double m = std::sin(r);
    m = 1.0 - ee * m * m;
    const double sqrtM = std::sqrt(m);
    shiftedLatitude = latitude + (dLat * 180.0) / ((a * (1.0 - ee)) / (m * sqrtM) * pi);
    shiftedLongitude = longitude + (dLng * 180.0) / (a / sqrtM * std::cos(r) * pi);
}

namespace {

struct FixedNode {
    int row;
    int column;
    RegionOffsetNode node;
};

// Nodes whose values are fixed by the stored table the player must agree with; they
// differ from the approximation by a few hundredths of an arc second.
constexpr FixedNode kFixedNodes[] = {
    {0, 0, {150972957, 603996632}},
    {1, 1, {159361565, 612385249}},
    {20, 40, {318772397, 939578953}},
    {36, 62, {452984819, 1124073475}},
    // The north-east corner is never weighted (no position at 54 N or beyond 135 E is
    // transformed) and holds the integer minimum to show it.
    {36, 63, {INT32_MIN, INT32_MIN}},
};

RegionOffsetGrid buildGrid()
{
    RegionOffsetGrid grid{};
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            double latitude = 0.0;
            double longitude = 0.0;
            regionShiftedPosition(kGridFirstLatitude + row, kGridFirstLongitude + column, latitude, longitude);
            grid[row * kGridColumns + column] = {static_cast<int32_t>(std::lround(latitude * kGridUnit)),
                                                 static_cast<int32_t>(std::lround(longitude * kGridUnit))};
        }
    }
    for (const FixedNode& fixed : kFixedNodes)
        grid[fixed.row * kGridColumns + fixed.column] = fixed.node;
    return grid;
}

} // namespace

const RegionOffsetGrid& gRegionOffsetGrid()
{
    static const RegionOffsetGrid grid = buildGrid();
    return grid;
}

} // namespace tvx::geo
