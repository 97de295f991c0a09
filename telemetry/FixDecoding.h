#pragma once
// A block's stored records as decoded fixes, and their order across the counter wrap.

#include "telemetry/TelemetryStore.h"

#include <QTimeZone>

#include <array>
#include <span>
#include <vector>

namespace tvx::telemetry {

class RecordAgreement;

inline constexpr std::size_t kRecordsPerBlock = 30;

// The fix time in the local (system) time zone; invalid when the fields make no date and
// time there, a wall-clock time that a daylight-saving change skips included.
QDateTime fixDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second);
QDateTime fixDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                      const QTimeZone& zone);

// Remembers the fix times made lately. Making a local time costs microseconds, and the
// records of consecutive blocks share most of their seconds, so a reading keeps one.
// Within an hour whose offset from UTC does not change, a time is made from that offset;
// its times are the same instants as fixDateTime's, held as local time at a fixed offset.
class FixTimeCache {
public:
    explicit FixTimeCache(QTimeZone zone = QTimeZone::systemTimeZone()) : mZone(std::move(zone)) {}

    QDateTime dateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second);

private:
    struct Slot {
        uint64_t key = 0;
        bool used = false;
        QDateTime value;
    };
    struct Hour {
        uint64_t key = 0;
        bool used = false;
        bool steady = false; // one offset from UTC for the whole hour
        int offset = 0;
    };
    QDateTime make(uint64_t hourKey, uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                   uint32_t second);

    // The zone itself, not Qt::LocalTime: each local time made that way asks the C
    // library, which looks at the zone file again every time.
    QTimeZone mZone;
    Hour mHour;
    std::array<Slot, 512> mSlots{};
};

// The records of the first 30 entries (fewer when fewer are given) that pass their
// check and can be a fix (recordPasses), descrambled and decoded with their dateTime, in input order.
GpsInfoList convertBinaryToNMEA(const std::vector<GPS_BINARY_INFO>& stored, FixTimeCache* times = nullptr);

// Exchanges neighbours by unwrapped counter: rising when sortOrder, else falling.
// One unwrapper, started from entry 0, is carried over every comparison of every pass.
void gpsNMEADataBubbleSort(GpsInfoList& list, bool sortOrder);

// Where that sort takes entries with these counters: entry i of the sorted list is entry
// result[i] of the input.
std::vector<uint32_t> bubbleSortOrder(const std::vector<uint8_t>& counters, bool sortOrder);

// The count newest valid fixes of a block (with their dateTime), oldest first: the same
// records as the last count entries of convertBinaryToNMEA sorted rising, without
// decoding the records that would not be among them. The counters of all the block's
// passing records go to agreement, as one group, when one is given.
GpsInfoList newestValidFixes(std::span<const GPS_BINARY_INFO> stored, std::size_t count, FixTimeCache& times,
                             RecordAgreement* agreement = nullptr);

} // namespace tvx::telemetry
