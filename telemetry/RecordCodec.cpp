#include "telemetry/RecordCodec.h"

#include <cstring>

namespace tvx::telemetry {
namespace {
constexpr std::size_t kFirstRangeEnd = 28;  // bytes 0-27 use key 1, bytes 28-51 key 2
constexpr std::size_t kCheckedBytes = 50;

} // namespace

std::optional<GPS_BINARY_INFO> recordFromBytes(QByteArrayView bytes)
{
    if (bytes.size() < static_cast<qsizetype>(kStoredRecordSize)) {
        return std::nullopt;
    }
    GPS_BINARY_INFO record{};
    std::memcpy(&record, bytes.data(), kStoredRecordSize);
    return record;
}

bool validateChecksum(GPS_BINARY_INFO record)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    // A is the sum of the bytes; B, the sum of A after each byte, counts byte i (50 - i)
    // times. Both modulo 256, so byte arithmetic; as independent sums over a fixed count
    // of bytes the compiler can add many bytes at once.
    uint8_t a = 0;
    uint8_t b = 0;
    constexpr std::size_t kWholeRun = 48;
    for (std::size_t i = 0; i < kWholeRun; ++i) {
        a = static_cast<uint8_t>(a + bytes[i]);
        b = static_cast<uint8_t>(b + static_cast<uint8_t>((kCheckedBytes - i) * bytes[i]));
    }
    for (std::size_t i = kWholeRun; i < kCheckedBytes; ++i) {
        a = static_cast<uint8_t>(a + bytes[i]);
        b = static_cast<uint8_t>(b + static_cast<uint8_t>((kCheckedBytes - i) * bytes[i]));
    }
    const auto expected50 = static_cast<uint8_t>(255 - static_cast<uint8_t>(a + b));
    return bytes[51] == b && bytes[50] == expected50;
}

GPS_BINARY_INFO descramble(GPS_BINARY_INFO stored)
{
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&stored);
    const uint8_t key1 = stored.key1;
    const uint8_t key2 = stored.key2;
    for (std::size_t i = 0; i < kFirstRangeEnd; ++i) {
        bytes[i] ^= key1;
    }
    for (std::size_t i = kFirstRangeEnd; i < kStoredRecordSize; ++i) {
        bytes[i] ^= key2;
    }
    return stored;
}

GPS_NMEA_INFO decodeRecord(const GPS_BINARY_INFO& r)
{
    GPS_NMEA_INFO fix;
    fix.sequenceNumber = r.sequenceNumber;
    fix.day = r.dateWord & 0x1Fu;
    fix.month = (r.dateWord >> 5) & 0x0Fu;
    fix.year = (r.dateWord >> 9) & 0xFFFu;
    fix.second = r.timeWord & 0x3Fu;
    fix.minute = (r.timeWord >> 6) & 0x3Fu;
    fix.hour = (r.timeWord >> 12) & 0x1Fu;
    fix.status = r.fixFlag != 0 ? 'A' : 'V';
    // Single precision on both steps: the labels and the route show these exact values.
    fix.latitude = static_cast<float>(r.latitude) / 100000.0f;
    fix.nsIndex = r.latitude < 0 ? 'S' : 'N';
    fix.longitude = static_cast<float>(r.longitude) / 100000.0f;
    fix.ewIndex = r.longitude < 0 ? 'W' : 'E';
    fix.speedKnots = static_cast<float>(static_cast<double>(r.speed) * 0.019438444924422843);
    fix.course = static_cast<float>(static_cast<double>(r.course) * 0.01);
    return fix;
}

} // namespace tvx::telemetry
