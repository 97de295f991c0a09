#pragma once
// The process-wide telemetry lists: absent at start, replaced whole by a reading,
// never changed in place. Used on the GUI thread only.

#include "telemetry/GpsRecords.h"

#include <memory>
#include <vector>

namespace tvx::telemetry {

using GpsInfoList = std::vector<GPS_NMEA_INFO>;
using GSensorList = std::vector<GSENSOR_INFO>;
using GpsInfoListPtr = std::shared_ptr<const GpsInfoList>;
using GSensorListPtr = std::shared_ptr<const GSensorList>;

// The published lists; null while nothing has been published.
GpsInfoListPtr gGPSInfoList();
GSensorListPtr gGSensorList();

void publishGPSInfoList(GpsInfoList list);
void publishGSensorList(GSensorList list);

// Back to the state at launch (tests only).
void resetTelemetryStoreForTesting();

} // namespace tvx::telemetry
