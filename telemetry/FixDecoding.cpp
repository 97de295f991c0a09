#include "telemetry/FixDecoding.h"

#include "telemetry/RecordCodec.h"
#include "telemetry/SequenceUnwrapper.h"

#include <algorithm>
#include <utility>

namespace tvx::telemetry {

QDateTime fixDateTime(uint32_t year, uint32_t month, uint32_t day,
                      uint32_t hour, uint32_t minute, uint32_t second)
{
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    const QTime time(static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    QDateTime dateTime(date, time, Qt::LocalTime);
    // A wall-clock time that the local zone skips (a daylight-saving gap) names no instant.
    if (!dateTime.isValid() || dateTime.time() != time || dateTime.date() != date) {
        return {};
    }
    return dateTime;
}

GpsInfoList convertBinaryToNMEA(const std::vector<GPS_BINARY_INFO>& stored)
{
    GpsInfoList result;
    const std::size_t count = std::min(stored.size(), kRecordsPerBlock);
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const GPS_BINARY_INFO copy = stored[i];
        if (!validateChecksum(copy)) {
            continue;
        }
        GPS_NMEA_INFO fix = decodeRecord(descramble(copy));
        fix.dateTime = fixDateTime(fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.second);
        result.push_back(std::move(fix));
    }
    return result;
}

void gpsNMEADataBubbleSort(GpsInfoList& list, bool sortOrder)
{
    const std::size_t n = list.size();
    if (n <= 1) {
        return;
    }
    SequenceUnwrapper unwrapper;
    unwrapper.start(list[0].sequenceNumber);
    for (std::size_t last = n - 1; last >= 1; --last) {
        for (std::size_t j = 0; j < last; ++j) {
            const int32_t ua = unwrapper.feed(list[j].sequenceNumber);
            const int32_t ub = unwrapper.feed(list[j + 1].sequenceNumber);
            if (sortOrder ? ua > ub : ua < ub) {
                std::swap(list[j], list[j + 1]);
            }
        }
    }
}

} // namespace tvx::telemetry
