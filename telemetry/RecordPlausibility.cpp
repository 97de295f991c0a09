#include "telemetry/RecordPlausibility.h"

#include "telemetry/RecordCodec.h"

#include <cmath>

namespace tvx::telemetry {

bool isPlausibleFix(const GPS_NMEA_INFO& fix)
{
    // Positions are degrees x 100.
    if (!(std::fabs(fix.latitude) <= 9000.0f) || !(std::fabs(fix.longitude) <= 18000.0f)) {
        return false;
    }
    if (!(fix.speedKnots <= kFastestPlausibleKnots)) {
        return false;
    }
    // A second of 60 is a leap second.
    if (fix.hour > 23 || fix.minute > 59 || fix.second > 60) {
        return false;
    }
    const bool noDateYet = fix.year == 0 && fix.month == 0 && fix.day == 0;
    return noDateYet || (fix.month >= 1 && fix.month <= 12 && fix.day >= 1 && fix.day <= 31);
}

bool recordPasses(const GPS_BINARY_INFO& stored)
{
    return validateChecksum(stored) && isPlausibleFix(decodeRecord(descramble(stored)));
}

void RecordAgreement::nextGroup()
{
    mPrevious = mCurrent;
    mCurrent.reset();
}

void RecordAgreement::add(uint8_t sequenceNumber)
{
    const auto before = static_cast<uint8_t>(sequenceNumber - 1);
    const auto after = static_cast<uint8_t>(sequenceNumber + 1);
    if (mCurrent[before] || mCurrent[after] || mPrevious[before] || mPrevious[after]) {
        mAgreed = true;
    }
    mCurrent.set(sequenceNumber);
}

} // namespace tvx::telemetry
