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

bool applyRegionOffset(double& latitude, double& longitude)
{
    if (!isInOffsetRegion(latitude, longitude))
        return false;
    if (latitude < 18.0 || latitude > 54.0 || longitude < 72.0 || longitude > 135.0)
        return false;
    const double i = std::floor(latitude);
    const double j = std::floor(longitude);
    const double fy = latitude - i;
    const double fx = longitude - j;
    const int row = static_cast<int>(i) - kGridFirstLatitude;
    const int column = static_cast<int>(j) - kGridFirstLongitude;
    const RegionOffsetGrid& grid = gRegionOffsetGrid();
    // Latitude is below 54 here, so row + 1 <= 36 always exists. At a longitude of exactly
    // 135 the east column would be 64, beyond the grid: its weight is zero, so it is not
    // read at all.
    const bool hasEast = column + 1 < kGridColumns;
    const RegionOffsetNode a = grid[row * kGridColumns + column];
    const RegionOffsetNode c = grid[(row + 1) * kGridColumns + column];
    const RegionOffsetNode b = hasEast ? grid[row * kGridColumns + column + 1] : RegionOffsetNode{};
    const RegionOffsetNode d = hasEast ? grid[(row + 1) * kGridColumns + column + 1] : RegionOffsetNode{};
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

} // namespace tvx::geo
