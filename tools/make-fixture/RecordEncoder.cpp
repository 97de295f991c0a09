/*
 * Packs one fix into a 52-byte record. The fields go in plain, low byte first, then bytes 0 to 49
 * are XORed with two keys, and last two running sums fill bytes 50 and 51. The sums must come
 * after the XOR, because checkBytesMatch adds up the stored bytes as they are. The damaged
 * function uses that same check to make sure its change shows. The G-sensor functions stand apart
 * and convert between g and counts.
 */
#include "tools/make-fixture/RecordEncoder.h"

#include <algorithm>
#include <cmath>

namespace tvx::fixture {
namespace {

void putLe16(StoredRecord& r, int at, uint16_t v)
{
    r[at] = uint8_t(v);
    r[at + 1] = uint8_t(v >> 8);
}

void putLe32(StoredRecord& r, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[at + i] = uint8_t(v >> (8 * i));
}

struct Sums {
    uint8_t a = 0;
    uint8_t b = 0;
};

Sums runningSums(const StoredRecord& r)
{
    Sums s;
    for (int i = 0; i < 50; ++i) {
        s.a = uint8_t(s.a + r[i]);
        s.b = uint8_t(s.b + s.a);
    }
    return s;
}

} // namespace

StoredRecord encodeRecord(const RecordFields& f)
{
    StoredRecord r{};
    r[1] = f.sequenceNumber;
    putLe32(r, 4, (f.day & 0x1F) | ((f.month & 0xF) << 5) | ((f.year & 0xFFF) << 9));
    putLe32(r, 8, (f.second & 0x3F) | ((f.minute & 0x3F) << 6) | ((f.hour & 0x1F) << 12));
    r[12] = f.fix ? 1 : 0;
    putLe32(r, 16, uint32_t(f.latitudeE7));
    putLe32(r, 24, uint32_t(f.longitudeE7));
    putLe16(r, 32, f.speedCmPerSecond);
    putLe16(r, 36, f.courseHundredths);

    // Bytes 20 and 28 are zero in the plain record, so after scrambling they hold the keys.
    for (int i = 0; i < 28; ++i)
        r[i] ^= f.key1;
    for (int i = 28; i < 50; ++i)
        r[i] ^= f.key2;

    const Sums s = runningSums(r);
    r[51] = s.b;
    r[50] = uint8_t(255 - uint8_t(s.a + s.b));
    return r;
}

bool checkBytesMatch(const StoredRecord& r)
{
    const Sums s = runningSums(r);
    return r[51] == s.b && r[50] == uint8_t(255 - uint8_t(s.a + s.b));
}

StoredRecord damaged(const StoredRecord& stored)
{
    StoredRecord r = stored;
    // A changed byte can, rarely, leave both sums matching; try the next one then.
    for (int at = 33; at < 50; ++at) {
        r = stored;
        r[at] ^= 0x5A;
        if (!checkBytesMatch(r))
            return r;
    }
    r[50] ^= 0xFF;
    return r;
}

uint8_t key1For(uint8_t sequenceNumber)
{
    return uint8_t(sequenceNumber * 37 + 11);
}

uint8_t key2For(uint8_t sequenceNumber)
{
    return uint8_t(sequenceNumber * 91 + 200);
}

uint32_t gSensorCount(double g)
{
    // For example, -0.5 g is 32 steps and count 223, which gSensorValue turns back into -0.5.
    // Larger values are held at 128 (2 g) or 129 (-126/64 g), and a negative that rounds to no
    // steps becomes 0.
    const long steps = std::lround(std::abs(g) * 64.0);
    if (g >= 0.0 || steps == 0)
        return uint32_t(std::min(steps, 128L));
    return uint32_t(255 - std::min(steps, 126L));
}

double gSensorValue(uint32_t count)
{
    if (count <= 128)
        return count / 64.0;
    if (count >= 255)
        return 0.0;
    return -double(255 - count) / 64.0;
}

} // namespace tvx::fixture
