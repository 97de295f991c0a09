// Decoding, ordering and taking the fixes of one block: 30 stored records from the
// input, sorted both ways, then taken as the MOV reader takes them. The reader's shortcut
// (sorting counters, decoding only the newest) must agree with decoding everything, and
// its check of the stored fields with the check of the decoded fix.

#include "telemetry/FixDecoding.h"
#include "telemetry/MovBlockFixes.h"
#include "telemetry/RecordCodec.h"
#include "telemetry/RecordPlausibility.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace tvx::telemetry;
    std::vector<GPS_BINARY_INFO> stored;
    for (std::size_t at = 0; at + kStoredRecordSize <= size && stored.size() < kRecordsPerBlock;
         at += kStoredRecordSize) {
        const auto record = recordFromBytes(
            QByteArrayView(reinterpret_cast<const char*>(data) + at, static_cast<qsizetype>(kStoredRecordSize)));
        if (!record) {
            std::abort();
        }
        stored.push_back(*record);
        if (recordPasses(*record) != (validateChecksum(*record) && isPlausibleFix(decodeRecord(descramble(*record))))) {
            std::abort();
        }
    }
    GpsInfoList decoded = convertBinaryToNMEA(stored);
    if (decoded.size() > stored.size()) {
        std::abort();
    }
    FixTimeCache times;
    const GpsInfoList newest = newestValidFixes(stored, kFixesPerBlock, times);
    GpsInfoList falling = decoded;
    gpsNMEADataBubbleSort(falling, false);
    gpsNMEADataBubbleSort(decoded, true);
    if (falling.size() != decoded.size()) {
        std::abort();
    }
    const std::size_t taken = std::min(kFixesPerBlock, decoded.size());
    if (newest.size() != taken) {
        std::abort();
    }
    for (std::size_t k = 0; k < taken; ++k) {
        const GPS_NMEA_INFO& want = decoded[decoded.size() - taken + k];
        if (newest[k].sequenceNumber != want.sequenceNumber || newest[k].second != want.second
            || newest[k].latitude != want.latitude || newest[k].dateTime != want.dateTime) {
            std::abort();
        }
    }
    ReaderState state;
    ReferencePosition reference;
    GpsInfoList fixes;
    takeBlockFixes(decoded, state, reference, fixes);
    takeBlockFixes(falling, state, reference, fixes);
    if (fixes.size() != 2 * kFixesPerBlock) {
        std::abort();
    }
    return 0;
}
