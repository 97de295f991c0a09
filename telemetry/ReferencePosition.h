#pragma once
// The first valid position of a reading, against which every later fix is checked: a fix
// six degrees or more away in either coordinate cannot belong to the same drive. Only a
// fix with status 'A' can become the reference: a recorder that starts without a fix
// writes its records at 0, 0 (or a stale place), and measuring the drive against that
// would throw the whole route away.

#include "telemetry/GpsRecords.h"

namespace tvx::telemetry {

class ReferencePosition {
public:
    bool isSet() const { return mLatitude != kUnset; }
    // True once any fix of the reading has been checked.
    bool anyChecked() const { return mAnyChecked; }
    // Takes the first valid fix as the reference, then marks the fix 'V' when it lies too
    // far from it.
    void check(GPS_NMEA_INFO& fix);

    void setFrom(const GPS_NMEA_INFO& fix);
    // Sets status 'V' on a fix too far from the reference (which must be set).
    void markIfFar(GPS_NMEA_INFO& fix) const;

private:
    static constexpr double kUnset = 9999.0; // no position can take it
    double mLatitude = kUnset;
    double mLongitude = kUnset;
    bool mAnyChecked = false;
};

} // namespace tvx::telemetry
