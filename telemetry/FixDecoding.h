#pragma once
// A block's stored records as decoded fixes, and their order across the counter wrap.

#include "telemetry/TelemetryStore.h"

#include <vector>

namespace tvx::telemetry {

inline constexpr std::size_t kRecordsPerBlock = 30;

// The fix time in the local time zone; invalid when the fields make no date and time.
QDateTime fixDateTime(uint32_t year, uint32_t month, uint32_t day,
                      uint32_t hour, uint32_t minute, uint32_t second);

// The records of the first 30 entries (fewer when fewer are given) that pass their
// check, descrambled and decoded with their dateTime, in input order.
GpsInfoList convertBinaryToNMEA(const std::vector<GPS_BINARY_INFO>& stored);

// Exchanges neighbours by unwrapped counter: rising when sortOrder, else falling.
// One unwrapper, started from entry 0, is carried over every comparison of every pass.
void gpsNMEADataBubbleSort(GpsInfoList& list, bool sortOrder);

} // namespace tvx::telemetry
