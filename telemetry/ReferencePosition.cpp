/*
 * Checks each fix against a reference that the first 'A' fix supplies. Until then other fixes pass
 * through unchanged, though they count as checked.
 */
#include "telemetry/ReferencePosition.h"

#include "geo/Conversions.h"

#include <cmath>

namespace tvx::telemetry {

void ReferencePosition::check(GPS_NMEA_INFO& fix)
{
    mAnyChecked = true;
    if (!isSet()) {
        if (fix.status != 'A') {
            return;
        }
        setFrom(fix);
    }
    markIfFar(fix);
}

void ReferencePosition::setFrom(const GPS_NMEA_INFO& fix)
{
    mLatitude = static_cast<double>(geo::convertDegree(fix.latitude, 1));
    mLongitude = static_cast<double>(geo::convertDegree(fix.longitude, 0));
}

void ReferencePosition::markIfFar(GPS_NMEA_INFO& fix) const
{
    const double d1 = mLatitude - static_cast<double>(geo::convertDegree(fix.latitude, 1));
    // trunc drops the fraction before the comparison, so a difference of 5.9 counts as 5 and
    // passes, while 6.0 is marked.
    bool far = std::fabs(std::trunc(d1)) > 5.0;
    if (!far) {
        const double d2 = mLongitude - static_cast<double>(geo::convertDegree(fix.longitude, 0));
        far = std::fabs(std::trunc(d2)) > 5.0;
    }
    if (far) {
        fix.status = 'V';
    }
}

} // namespace tvx::telemetry
