#pragma once
// The regional map-datum offset applied to every position that goes to the map.

namespace tvx::geo {

// True when the position (decimal degrees) lies in a set cell of the region mask.
bool isInOffsetRegion(double latitude, double longitude);

// Replaces the position by the shifted one inside the region; true when it did.
bool applyRegionOffset(double& latitude, double& longitude);

} // namespace tvx::geo
