#pragma once
// Which stored records count as a recorder's fixes. Two check bytes let about one record
// in 65,536 of any other bytes pass by chance, and an hour of an ordinary movie has some
// hundred thousand record slots: a record counts only when its values can be a fix at all,
// and a file holds telemetry only when its records agree with each other as a
// recorder's do.

#include "telemetry/GpsRecords.h"

#include <bitset>

namespace tvx::telemetry {

// Faster than any car has gone (the land speed record is about 663 knots).
inline constexpr float kFastestPlausibleKnots = 700.0f;

// True when the decoded values can be a fix: a position on the globe, a speed a car can
// reach, a time of day and a calendar date. A recorder that has no fix yet writes its
// date as zeros, and such a date counts, as does any position or speed of a record with
// status 'V' that lies in those bounds.
bool isPlausibleFix(const GPS_NMEA_INFO& fix);

// The check bytes match and the decoded values can be a fix.
bool recordPasses(const GPS_BINARY_INFO& stored);

// Whether some two passing records of a file have consecutive counters, in one group
// (a MOV block, an AVI entry) or in two groups that follow each other. A recorder's
// records count up one by one; records that passed by chance hardly ever do.
class RecordAgreement {
public:
    // Starts the next group: the current one becomes the previous.
    void nextGroup();
    void add(uint8_t sequenceNumber);
    bool agreed() const { return mAgreed; }

private:
    std::bitset<256> mPrevious;
    std::bitset<256> mCurrent;
    bool mAgreed = false;
};

} // namespace tvx::telemetry
