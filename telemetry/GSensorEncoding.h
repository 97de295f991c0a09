#pragma once
// The G-sensor counts of a MOV telemetry block as accelerations.

#include "telemetry/GpsRecords.h"

#include <cstdint>

namespace tvx::telemetry {

// One axis: 1/64 g per step with a ones'-complement sign (0..128 positive, 129..254
// negative, 255 a positive zero).
float gsensorValueFromCount(uint32_t count);

GSENSOR_INFO gsensorFromCounts(uint32_t x, uint32_t y, uint32_t z);

} // namespace tvx::telemetry
