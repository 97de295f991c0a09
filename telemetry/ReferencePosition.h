#pragma once
// The first position of a reading, against which every later fix is checked: a fix six
// degrees or more away in either coordinate cannot belong to the same drive.

#include "telemetry/GpsRecords.h"

namespace tvx::telemetry {

class ReferencePosition {
public:
    bool isSet() const { return mLatitude != kUnset; }
    void setFrom(const GPS_NMEA_INFO& fix);
    // Sets status 'V' on a fix too far from the reference (which must be set).
    void markIfFar(GPS_NMEA_INFO& fix) const;

private:
    static constexpr double kUnset = 9999.0;  // no position can take it
    double mLatitude = kUnset;
    double mLongitude = kUnset;
};

} // namespace tvx::telemetry
