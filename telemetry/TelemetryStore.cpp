/*
 * Holds each published list behind a shared pointer in a function-local static. Publishing puts a
 * new list in the slot, so whoever still holds the earlier pointer keeps an unchanged list.
 */
#include "telemetry/TelemetryStore.h"

namespace tvx::telemetry {
namespace {
GpsInfoListPtr& gpsSlot()
{
    static GpsInfoListPtr slot;
    return slot;
}
GSensorListPtr& gsensorSlot()
{
    static GSensorListPtr slot;
    return slot;
}
} // namespace

GpsInfoListPtr gGPSInfoList()
{
    return gpsSlot();
}
GSensorListPtr gGSensorList()
{
    return gsensorSlot();
}

void publishGPSInfoList(GpsInfoList list)
{
    gpsSlot() = std::make_shared<const GpsInfoList>(std::move(list));
}

void publishGSensorList(GSensorList list)
{
    gsensorSlot() = std::make_shared<const GSensorList>(std::move(list));
}

void resetTelemetryStoreForTesting()
{
    gpsSlot().reset();
    gsensorSlot().reset();
}

} // namespace tvx::telemetry

#include "telemetry/Reading.h"

namespace tvx::telemetry {

void publishReading(const TelemetryReading& reading)
{
    // Unreadable files and files without a reader leave both lists alone.
    if (!reading.replacesLists()) {
        return;
    }
    // Without samples in the reading, the earlier G-sensor list stays, while the fix list is
    // replaced even by an empty one.
    if (reading.gsensor) {
        publishGSensorList(*reading.gsensor);
    }
    publishGPSInfoList(reading.fixes);
}

} // namespace tvx::telemetry
