#include "geo/RegionOffset.h"

#include "geo/RegionMask.h"
#include "geo/RegionOffsetGrid.h"

#include <cmath>

namespace tvx::geo {

bool isInOffsetRegion(double latitude, double longitude)
{
    // Written so that NaN fails every comparison and is rejected too.
    if (!(latitude >= 18.0 && latitude < 54.0 && longitude >= 72.0 && longitude < 136.0))
        return false;
    const int k = static_cast<int>((longitude - 72.0) * 128.0);
    const int r = static_cast<int>((latitude - 18.0) * 128.0);
    // The bounds above keep both in range except for rounding at the top edge.
    if (k < 0 || k >= kMaskRowBytes * 8 || r < 0 || r >= kMaskRows)
        return false;
    const std::size_t p = std::size_t(r) * kMaskRowBytes + std::size_t(k / 8);
    return (plainMaskByte(p) & (0x80 >> (k & 7))) != 0;
}

bool interpolateRegionOffset(double& latitude, double& longitude)
{
    if (!(latitude >= 18.0 && latitude <= 54.0 && longitude >= 72.0 && longitude <= 135.0))
        return false;
    const double i = std::floor(latitude);
    const double j = std::floor(longitude);
    const double fy = latitude - i;
    const double fx = longitude - j;
    const int row = static_cast<int>(i) - kGridFirstLatitude;
    const int column = static_cast<int>(j) - kGridFirstLongitude;
    // The mask ends below 54 N, so a transformed position always has a row above it; a
    // latitude of exactly 54 that gets here directly has no weight on it either.
    const bool hasNorth = row + 1 < kGridRows;
    // At a longitude of exactly 135 the east column would be 64, beyond the grid: its
    // weight is zero, so it is not read at all.
    const bool hasEast = column + 1 < kGridColumns;
    const RegionOffsetGrid& grid = gRegionOffsetGrid();
    const auto at = [&grid](int r, int c) { return grid[std::size_t(r) * kGridColumns + std::size_t(c)]; };
    const RegionOffsetNode a = at(row, column);
    const RegionOffsetNode b = hasEast ? at(row, column + 1) : RegionOffsetNode{};
    const RegionOffsetNode c = hasNorth ? at(row + 1, column) : RegionOffsetNode{};
    const RegionOffsetNode d = hasNorth && hasEast ? at(row + 1, column + 1) : RegionOffsetNode{};
    const double wA = (1.0 - fy) * (1.0 - fx);
    const double wB = (1.0 - fy) * fx;
    const double wC = fy * (1.0 - fx);
    const double wD = fy * fx;
    constexpr double unit = 1.0 / kGridUnit;
    const double newLatitude = (wA * a.latitude + wB * b.latitude + wC * c.latitude + wD * d.latitude) * unit;
    const double newLongitude = (wA * a.longitude + wB * b.longitude + wC * c.longitude + wD * d.longitude) * unit;
    latitude = newLatitude;
    longitude = newLongitude;
    return true;
}

bool applyRegionOffset(double& latitude, double& longitude)
{
    if (!isInOffsetRegion(latitude, longitude))
        return false;
    return interpolateRegionOffset(latitude, longitude);
}

} // namespace tvx::geo
