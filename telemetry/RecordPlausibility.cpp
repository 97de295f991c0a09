#include "telemetry/RecordPlausibility.h"

#include "telemetry/RecordCodec.h"

#include <cmath>

namespace tvx::telemetry {

namespace {

constexpr float kLatitudeLimit = 9000.0f; // degrees x 100, as decoded
constexpr float kLongitudeLimit = 18000.0f;
constexpr double kKnotsPerCmPerSecond = 0.019438444924422843;

constexpr float decodedPosition(int32_t stored)
{
    return static_cast<float>(stored) / 100000.0f;
}

constexpr float decodedSpeed(uint16_t stored)
{
    return static_cast<float>(static_cast<double>(stored) * kKnotsPerCmPerSecond);
}

// The bounds in stored units: the largest stored values whose decoded values lie within
// the decoded bounds (found from below, so both checks say the same of every record).
constexpr int32_t largestStoredPosition(float limit, int32_t from)
{
    while (decodedPosition(from + 1) <= limit) {
        ++from;
    }
    return from;
}

constexpr uint16_t largestStoredSpeed(float limit, uint16_t from)
{
    while (decodedSpeed(static_cast<uint16_t>(from + 1)) <= limit) {
        ++from;
    }
    return from;
}

constexpr int32_t kLargestStoredLatitude = largestStoredPosition(kLatitudeLimit, 900000000);
constexpr int32_t kLargestStoredLongitude = largestStoredPosition(kLongitudeLimit, 1800000000);
constexpr uint16_t kLargestStoredSpeed = largestStoredSpeed(kFastestPlausibleKnots, 36000);

bool plausibleClock(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second)
{
    // A second of 60 is a leap second.
    if (hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    const bool noDateYet = year == 0 && month == 0 && day == 0;
    return noDateYet || (month >= 1 && month <= 12 && day >= 1 && day <= 31);
}

} // namespace

bool isPlausibleFix(const GPS_NMEA_INFO& fix)
{
    if (!(std::fabs(fix.latitude) <= kLatitudeLimit) || !(std::fabs(fix.longitude) <= kLongitudeLimit)
        || !(fix.speedKnots <= kFastestPlausibleKnots)) {
        return false;
    }
    return plausibleClock(fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.second);
}

bool recordPasses(const GPS_BINARY_INFO& stored)
{
    if (!validateChecksum(stored)) {
        return false;
    }
    // Every record of every block is looked at: the fields wanted are descrambled where
    // they lie and compared in stored units, without making a decoded fix. Date, time and
    // position lie in the first scrambled range, the speed in the second.
    const uint32_t key1 = stored.key1 * 0x01010101u;
    const auto key2 = static_cast<uint16_t>(stored.key2 * 0x0101u);
    const auto latitude = static_cast<int32_t>(static_cast<uint32_t>(stored.latitude) ^ key1);
    const auto longitude = static_cast<int32_t>(static_cast<uint32_t>(stored.longitude) ^ key1);
    const auto speed = static_cast<uint16_t>(stored.speed ^ key2);
    if (latitude < -kLargestStoredLatitude || latitude > kLargestStoredLatitude || longitude < -kLargestStoredLongitude
        || longitude > kLargestStoredLongitude || speed > kLargestStoredSpeed) {
        return false;
    }
    const uint32_t dateWord = stored.dateWord ^ key1;
    const uint32_t timeWord = stored.timeWord ^ key1;
    return plausibleClock((dateWord >> 9) & 0xFFFu, (dateWord >> 5) & 0x0Fu, dateWord & 0x1Fu, (timeWord >> 12) & 0x1Fu,
                          (timeWord >> 6) & 0x3Fu, timeWord & 0x3Fu);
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
