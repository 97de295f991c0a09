#include "telemetry/RecordCodec.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tvx::telemetry {
namespace {
constexpr std::size_t kFirstRangeEnd = 28; // bytes 0-27 use key 1, bytes 28-51 key 2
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
    // times. Both are wanted modulo 256 only, so they are plain weighted sums of a fixed
    // run of bytes, which lets the first 48 bytes be added 16 at a time.
    uint32_t a = 0;
    uint32_t b = 0;
    constexpr std::size_t kWholeRun = 48;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;     // of the bytes, in two 64-bit halves per load
    __m128i weighted = zero; // of byte times weight, in four 32-bit lanes
    for (std::size_t at = 0; at < kWholeRun; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
        // Weights 50 - i for the 16 bytes from at, as 16-bit lanes (at most 50 x 255 x 2 per
        // pair, far inside the 32-bit sums).
        const auto w = [at](int k) { return static_cast<short>(kCheckedBytes - at - static_cast<std::size_t>(k)); };
        const __m128i wLow = _mm_setr_epi16(w(0), w(1), w(2), w(3), w(4), w(5), w(6), w(7));
        const __m128i wHigh = _mm_setr_epi16(w(8), w(9), w(10), w(11), w(12), w(13), w(14), w(15));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), wLow));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), wHigh));
    }
    a = static_cast<uint32_t>(_mm_cvtsi128_si32(sums))
        + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    weighted = _mm_add_epi32(weighted, _mm_srli_si128(weighted, 8));
    weighted = _mm_add_epi32(weighted, _mm_srli_si128(weighted, 4));
    b = static_cast<uint32_t>(_mm_cvtsi128_si32(weighted));
#else
    for (std::size_t i = 0; i < kWholeRun; ++i) {
        a += bytes[i];
        b += static_cast<uint32_t>(kCheckedBytes - i) * bytes[i];
    }
#endif
    for (std::size_t i = kWholeRun; i < kCheckedBytes; ++i) {
        a += bytes[i];
        b += static_cast<uint32_t>(kCheckedBytes - i) * bytes[i];
    }
    const auto a8 = static_cast<uint8_t>(a);
    const auto b8 = static_cast<uint8_t>(b);
    const auto expected50 = static_cast<uint8_t>(255 - static_cast<uint8_t>(a8 + b8));
    return bytes[51] == b8 && bytes[50] == expected50;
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
