#pragma once
// The 1-degree grid of shifted nodes used by the region offset: 37 rows (18 to 54 N) by
// 64 columns (72 to 135 E), each node the absolute shifted position in 2^-23 degree.

#include <array>
#include <cstdint>

namespace tvx::geo {

struct RegionOffsetNode {
    int32_t latitude = 0;
    int32_t longitude = 0;
};

inline constexpr int kGridRows = 37;
inline constexpr int kGridColumns = 64;
inline constexpr int kGridFirstLatitude = 18;
inline constexpr int kGridFirstLongitude = 72;
inline constexpr double kGridUnit = 8388608.0; // 2^23 units per degree

using RegionOffsetGrid = std::array<RegionOffsetNode, kGridRows * kGridColumns>;
static_assert(sizeof(RegionOffsetGrid) == 18944, "two 32-bit halves per node, no padding");

// Built once, at first use, and constant afterwards.
const RegionOffsetGrid& gRegionOffsetGrid();

// The published approximation of the regional datum shift for one position (degrees).
void regionShiftedPosition(double latitude, double longitude, double& shiftedLatitude, double& shiftedLongitude);

// The bilinear interpolation of the grid at a position from 18 to 54 N and 72 to 135 E
// (ends included); false, with both left as they are, elsewhere. Does not look at the mask.
bool interpolateRegionOffset(double& latitude, double& longitude);

} // namespace tvx::geo
