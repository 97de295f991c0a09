#include "telemetry/FixDecoding.h"

#include "telemetry/RecordCodec.h"
#include "telemetry/RecordPlausibility.h"
#include "telemetry/SequenceUnwrapper.h"
#include "telemetry/VectorState.h"

#include <algorithm>
#include <utility>

namespace tvx::telemetry {

QDateTime fixDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second)
{
    return fixDateTime(year, month, day, hour, minute, second, QTimeZone::systemTimeZone());
}

QDateTime fixDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                      const QTimeZone& zone)
{
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    const QTime time(static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    // TZ may name a zone whose data is not installed: Qt then has no zone at all, while the
    // C library and with it every other local time of the program read it as UTC. Without
    // a zone the times would all be empty.
    const QDateTime dateTime = zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time, Qt::LocalTime);
    // A wall-clock time that the local zone skips (a daylight-saving gap) names no instant.
    if (!dateTime.isValid() || dateTime.time() != time || dateTime.date() != date) {
        return {};
    }
    return dateTime;
}

QDateTime FixTimeCache::dateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                                 uint32_t second)
{
    // The decoded fields are at most 12, 4, 5, 5, 6 and 6 bits wide.
    const uint64_t key = (uint64_t{year} << 26) | (uint64_t{month} << 22) | (uint64_t{day} << 17)
                         | (uint64_t{hour} << 12) | (uint64_t{minute} << 6) | uint64_t{second};
    Slot& slot = mSlots[(key * 0x9E3779B97F4A7C15ull) >> 55];
    if (!slot.used || slot.key != key) {
        slot.key = key;
        slot.used = true;
        slot.value = make(key >> 12, year, month, day, hour, minute, second);
        // The decoding goes on in SSE; see clearUpperVectorState.
        clearUpperVectorState();
    }
    return slot.value;
}

QDateTime FixTimeCache::make(uint64_t hourKey, uint32_t year, uint32_t month, uint32_t day, uint32_t hour,
                             uint32_t minute, uint32_t second)
{
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    const QTime time(static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    if (!mHour.used || mHour.key != hourKey) {
        mHour = Hour{hourKey, true, false, 0};
        const QDateTime first = fixDateTime(year, month, day, hour, 0, 0, mZone);
        const QDateTime last = fixDateTime(year, month, day, hour, 59, 59, mZone);
        // A change of offset inside the hour (or a gap at its start) shows in its ends.
        if (first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc()
            && first.secsTo(last) == 3599) {
            mHour.steady = true;
            mHour.offset = first.offsetFromUtc();
        }
    }
    if (mHour.steady) {
        return QDateTime(date, time, Qt::OffsetFromUTC, mHour.offset);
    }
    const QDateTime zoned = fixDateTime(year, month, day, hour, minute, second, mZone);
    return zoned.isValid() ? zoned.toOffsetFromUtc(zoned.offsetFromUtc()) : zoned;
}

GpsInfoList convertBinaryToNMEA(const std::vector<GPS_BINARY_INFO>& stored, FixTimeCache* times)
{
    GpsInfoList result;
    const std::size_t count = std::min(stored.size(), kRecordsPerBlock);
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const GPS_BINARY_INFO copy = stored[i];
        if (!recordPasses(copy)) {
            continue;
        }
        GPS_NMEA_INFO fix = decodeRecord(descramble(copy));
        fix.dateTime = times ? times->dateTime(fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.second)
                             : fixDateTime(fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.second);
        result.push_back(std::move(fix));
    }
    return result;
}

namespace {

// The sort order of n counters into from (n entries); sorted and packed are scratch of n
// entries each, so a caller with a block on the stack needs no allocation.
void sortOrderInto(const uint8_t* counters, std::size_t n, bool sortOrder, uint32_t* from, uint8_t* sorted,
                   uint64_t* packed)
{
    for (std::size_t i = 0; i < n; ++i) {
        from[i] = static_cast<uint32_t>(i);
    }
    if (n <= 1) {
        return;
    }
    // The unwrapper leaves its upper phase only on a counter of 0-15 and its lower phase
    // only on one of 128-143. Once it is in a phase whose way out no counter of the list
    // offers, it never changes again: each counter keeps one unwrapped value from then on.
    // The passes still to come, with bounds last down to 1, are then a whole exchange sort
    // of entries 0 to last by fixed values, which leaves them stably sorted by those
    // values; the entries after last are already where the passes before left them.
    const bool anyUpTo15 = std::any_of(counters, counters + n, [](uint8_t c) { return c <= 15; });
    const bool any128To143 = std::any_of(counters, counters + n, [](uint8_t c) { return (c & 0xF0) == 0x80; });
    std::copy(counters, counters + n, sorted);
    SequenceUnwrapper unwrapper;
    unwrapper.start(sorted[0]);
    for (std::size_t last = n - 1; last >= 1; --last) {
        if (unwrapper.isSettledFor(anyUpTo15, any128To143)) {
            // With the position in the low half, a plain sort of the packed pairs keeps
            // equal values in their order.
            for (std::size_t i = 0; i <= last; ++i) {
                const auto value = static_cast<uint32_t>(unwrapper.settledValue(sorted[i]));
                packed[i] = (uint64_t{sortOrder ? value : UINT32_MAX - value} << 32) | i;
            }
            // The recorder keeps its records in a ring, so a block is mostly one rising
            // run turned round: then a rotation sorts it. The pairs are all different, so
            // any way of sorting them gives the one stable order.
            const std::size_t end = last + 1;
            std::size_t turn = 1;
            while (turn < end && packed[turn - 1] < packed[turn]) {
                ++turn;
            }
            std::size_t second = turn + 1;
            while (second < end && packed[second - 1] < packed[second]) {
                ++second;
            }
            if (turn < end && second >= end && packed[last] < packed[0]) {
                std::rotate(packed, packed + turn, packed + end);
            } else if (turn < end) {
                std::sort(packed, packed + end);
            }
            for (std::size_t k = 0; k <= last; ++k) {
                packed[k] = (uint64_t{from[static_cast<uint32_t>(packed[k])]} << 32);
            }
            for (std::size_t k = 0; k <= last; ++k) {
                from[k] = static_cast<uint32_t>(packed[k] >> 32);
            }
            return;
        }
        // The entry carried up the pass stays in registers; each step leaves the smaller
        // (or, falling, the larger) of the two behind. Selects, not branches: whether
        // neighbours change places is unpredictable.
        uint8_t carried = sorted[0];
        uint32_t carriedFrom = from[0];
        for (std::size_t j = 0; j < last; ++j) {
            const uint8_t next = sorted[j + 1];
            const uint32_t nextFrom = from[j + 1];
            const int32_t ua = unwrapper.feed(carried);
            const int32_t ub = unwrapper.feed(next);
            const bool exchange = sortOrder ? ua > ub : ua < ub;
            sorted[j] = exchange ? next : carried;
            from[j] = exchange ? nextFrom : carriedFrom;
            carried = exchange ? carried : next;
            carriedFrom = exchange ? carriedFrom : nextFrom;
        }
        sorted[last] = carried;
        from[last] = carriedFrom;
    }
}

} // namespace

std::vector<uint32_t> bubbleSortOrder(const std::vector<uint8_t>& counters, bool sortOrder)
{
    const std::size_t n = counters.size();
    std::vector<uint32_t> from(n);
    std::vector<uint8_t> sorted(n);
    std::vector<uint64_t> packed(n);
    sortOrderInto(counters.data(), n, sortOrder, from.data(), sorted.data(), packed.data());
    return from;
}

void gpsNMEADataBubbleSort(GpsInfoList& list, bool sortOrder)
{
    const std::size_t n = list.size();
    if (n <= 1) {
        return;
    }
    // The exchanges depend on the counters alone, so they are made on the counters and
    // the positions they came from; the records move once at the end.
    std::vector<uint8_t> counters(n);
    for (std::size_t i = 0; i < n; ++i) {
        counters[i] = list[i].sequenceNumber;
    }
    const std::vector<uint32_t> from = bubbleSortOrder(counters, sortOrder);
    GpsInfoList sorted;
    sorted.reserve(n);
    for (const uint32_t i : from) {
        sorted.push_back(std::move(list[i]));
    }
    list = std::move(sorted);
}

GpsInfoList newestValidFixes(std::span<const GPS_BINARY_INFO> stored, std::size_t count, FixTimeCache& times,
                             RecordAgreement* agreement)
{
    const std::size_t n = std::min(stored.size(), kRecordsPerBlock);
    std::array<uint32_t, kRecordsPerBlock> valid{};
    std::array<uint8_t, kRecordsPerBlock> counters{};
    std::size_t m = 0;
    if (agreement) {
        agreement->nextGroup();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (recordPasses(stored[i])) {
            valid[m] = static_cast<uint32_t>(i);
            // The counter lies in the first scrambled range.
            counters[m] = static_cast<uint8_t>(stored[i].sequenceNumber ^ stored[i].key1);
            if (agreement) {
                agreement->add(counters[m]);
            }
            ++m;
        }
    }
    std::array<uint32_t, kRecordsPerBlock> from{};
    std::array<uint8_t, kRecordsPerBlock> sorted{};
    std::array<uint64_t, kRecordsPerBlock> packed{};
    sortOrderInto(counters.data(), m, true, from.data(), sorted.data(), packed.data());
    const std::size_t taken = std::min(count, m);
    GpsInfoList fixes;
    fixes.reserve(taken);
    for (std::size_t k = m - taken; k < m; ++k) {
        GPS_NMEA_INFO fix = decodeRecord(descramble(stored[valid[from[k]]]));
        fix.dateTime = times.dateTime(fix.year, fix.month, fix.day, fix.hour, fix.minute, fix.second);
        fixes.push_back(std::move(fix));
    }
    return fixes;
}

} // namespace tvx::telemetry
