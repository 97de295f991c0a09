/*
 * Makes records that pass the check bytes without coming from a real drive, and wraps one in noise
 * laid out like the recorder's block. The noise is redrawn until it fails the check, so the given
 * record is the only slot that passes.
 */
#include "tools/make-fixture/ChanceRecords.h"

#include <random>

namespace tvx::fixture {
namespace {

// The 30 slots of 52 bytes fill 1560 bytes; the last 20 are plain noise.
constexpr int kBlockSize = 1580;
constexpr int kRecordSlots = 30;
constexpr int kRecordSlot = 7; // where in the block the record lies

StoredRecord noise(std::mt19937& random)
{
    StoredRecord r{};
    do {
        for (uint8_t& byte : r)
            byte = uint8_t(random());
    } while (checkBytesMatch(r));
    return r;
}

} // namespace

StoredRecord offTheGlobeRecord()
{
    RecordFields f;
    f.sequenceNumber = 215;
    f.year = 2271;
    f.month = 10;
    f.day = 23;
    f.hour = 17;
    f.minute = 14;
    f.second = 18;
    f.fix = true;
    // Degrees times 10^7, so -188.36. The course below, 418.11 degrees, is also past a full
    // circle.
    f.latitudeE7 = -1883604700;
    f.longitudeE7 = 582911800;
    f.speedCmPerSecond = 64221;
    f.courseHundredths = 41811;
    f.key1 = 0x3D;
    f.key2 = 0x8E;
    return encodeRecord(f);
}

StoredRecord loneFixRecord(const FixtureOptions& options)
{
    // Converted first, so that the date and time fields are all in UTC.
    const QDateTime t = options.startTime.toUTC();
    RecordFields f;
    f.sequenceNumber = 40;
    f.year = uint32_t(t.date().year());
    f.month = uint32_t(t.date().month());
    f.day = uint32_t(t.date().day());
    f.hour = uint32_t(t.time().hour());
    f.minute = uint32_t(t.time().minute());
    f.second = uint32_t(t.time().second());
    f.fix = true;
    f.latitudeE7 = 356812000;
    f.longitudeE7 = 1397671000;
    f.speedCmPerSecond = 1100;
    f.courseHundredths = 9000;
    f.key1 = key1For(f.sequenceNumber);
    f.key2 = key2For(f.sequenceNumber);
    return encodeRecord(f);
}

QByteArray cameraDataWith(const StoredRecord& record, unsigned seed)
{
    std::mt19937 random(seed);
    // From 0 to 119, stored high byte first. The given record then starts at 48 + skip + 7 * 52.
    const int skip = int(random() % 120);
    QByteArray data;
    data.append(char(random()));
    data.append(char(random()));
    data.append(char(skip >> 8));
    data.append(char(skip & 0xFF));
    for (int i = 0; i < 44 + skip; ++i)
        data.append(char(random()));
    for (int slot = 0; slot < kRecordSlots; ++slot) {
        const StoredRecord r = slot == kRecordSlot ? record : noise(random);
        data.append(reinterpret_cast<const char*>(r.data()), int(r.size()));
    }
    // The 48 is the four leading bytes plus the fixed 44.
    while (data.size() < 48 + skip + kBlockSize)
        data.append(char(random()));
    return data;
}

} // namespace tvx::fixture
