/*
 * Checks the path of one 52-byte stored record to a decoded fix: its check bytes, the removal of
 * its scrambling, the decoding of its fields, and the making of its time. The stages are tested
 * one by one and then together through convertBinaryToNMEA, which drops records that do not pass
 * and keeps the rest in order. The check bytes cover the record as stored, so they have to be
 * validated before descramble changes it. Times are compared with Qt's own, both for fixDateTime
 * and for the cache that stands in for it in a reading. G-sensor counts are a separate conversion,
 * tested here as well.
 */
#include "TelemetryFixtures.h"

#include "telemetry/FixDecoding.h"
#include "telemetry/GSensorEncoding.h"
#include "telemetry/RecordCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <random>

using namespace tvx::telemetry;
using namespace tvx::telemetry::testing;

namespace {

// The result of recordFromBytes is dereferenced unchecked, so the bytes passed in must make a
// whole record.
GPS_BINARY_INFO recordOf(const QByteArray& bytes)
{
    return *recordFromBytes(bytes);
}

// The bytes are copied, so the result may outlive a temporary record such as the one descramble
// returns.
QByteArray bytesOf(const GPS_BINARY_INFO& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), 52);
}

} // namespace

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct ChecksumCase {
    const char* name;
    QByteArray bytes;
    bool valid;
};

// GoogleTest finds this overload through the namespace of ChecksumCase, so it has to stay in the
// same one. Without it a failure would print the raw bytes of the case.
void PrintTo(const ChecksumCase& c, std::ostream* os)
{
    *os << c.name;
}

class Checksum : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(Checksum, AcceptsOnlyMatchingCheckBytes)
{
    EXPECT_EQ(validateChecksum(recordOf(GetParam().bytes)), GetParam().valid);
}

namespace {
// With fifty zero bytes both running sums are 0, so byte 50 must be 255 - 0 and byte 51 must be 0.
// Of all pairs only 255 and 0 pass.
QByteArray zerosWith50(uint8_t b50, uint8_t b51)
{
    QByteArray bytes(52, '\0');
    bytes[50] = static_cast<char>(b50);
    bytes[51] = static_cast<char>(b51);
    return bytes;
}
// Works on its own copy; changing the lowest bit moves the byte by one, the smallest damage there
// is.
QByteArray flipped(QByteArray bytes, int at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}
// The two bytes must differ, or the record stays as it was and still passes.
QByteArray swapped(QByteArray bytes, int a, int b)
{
    std::swap(bytes[a], bytes[b]);
    return bytes;
}
// Sums that wrap many times: every byte 0xFF.
QByteArray allHigh()
{
    // The first sum ends at 50 * 255 mod 256 = 206 and the second at 1275 * 255 mod 256 = 5, so
    // the check bytes are 255 - 211 = 44 and 5. They differ, which the case that swaps them relies
    // on.
    return withCheckBytes(QByteArray(50, '\xFF'));
}
} // namespace

// The all-zero record has to fail: it is what an unused slot of a block looks like, and it must
// not turn into a fix.
INSTANTIATE_TEST_SUITE_P(
    Records, Checksum,
    ::testing::Values(ChecksumCase{"all_zero", QByteArray(52, '\0'), false},
                      ChecksumCase{"zero_with_255", zerosWith50(255, 0), true},
                      ChecksumCase{"zero_with_254", zerosWith50(254, 0), false},
                      ChecksumCase{"zero_with_b51_set", zerosWith50(255, 1), false},
                      ChecksumCase{"encoded", encodeRecord(PlainFix{}), true},
                      ChecksumCase{"wrapping_sums", allHigh(), true},
                      ChecksumCase{"payload_bit_flipped", flipped(encodeRecord(PlainFix{}), 17), false},
                      ChecksumCase{"key_bit_flipped", flipped(encodeRecord(PlainFix{}), 20), false},
                      ChecksumCase{"byte_49_flipped", flipped(encodeRecord(PlainFix{}), 49), false},
                      // A sum of bytes alone would miss two bytes that changed places; B does not.
                      ChecksumCase{"bytes_swapped", swapped(encodeRecord(PlainFix{.sequenceNumber = 7}), 1, 2), false},
                      ChecksumCase{"check_bytes_swapped", swapped(allHigh(), 50, 51), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Descramble, KeysUndoTheirRangesAndReadZeroAfter)
{
    struct Keys {
        uint8_t k1, k2;
    };
    // Keys of 0 leave the record as it is, and equal keys would hide a mix-up of the two ranges,
    // so unequal pairs are tried as well.
    for (const Keys keys : {Keys{0, 0}, Keys{0xFF, 0x01}, Keys{0x5A, 0xC3}, Keys{0x80, 0x80}}) {
        PlainFix plain;
        plain.sequenceNumber = 201;
        plain.latitude = -123456789;
        plain.longitude = 987654321;
        plain.speed = 1234;
        plain.course = 35999;
        plain.key1 = keys.k1;
        plain.key2 = keys.k2;
        const QByteArray stored = encodeRecord(plain);
        EXPECT_EQ(static_cast<uint8_t>(stored[20]), keys.k1);
        EXPECT_EQ(static_cast<uint8_t>(stored[28]), keys.k2);
        const GPS_BINARY_INFO clear = descramble(recordOf(stored));
        const QByteArray clearBytes = bytesOf(clear);
        // The key bytes lie inside the ranges they cover, and a byte combined with itself by
        // exclusive or gives 0.
        EXPECT_EQ(clearBytes[20], 0) << int(keys.k1);
        EXPECT_EQ(clearBytes[28], 0) << int(keys.k2);
        EXPECT_EQ(clear.sequenceNumber, 201);
        EXPECT_EQ(clear.latitude, -123456789);
        EXPECT_EQ(clear.longitude, 987654321);
        EXPECT_EQ(clear.speed, 1234);
        EXPECT_EQ(clear.course, 35999);
        // The check bytes are scrambled too: byte 50 with the second key.
        EXPECT_EQ(static_cast<uint8_t>(clearBytes[50]), static_cast<uint8_t>(stored[50]) ^ keys.k2);
    }
}

TEST(Descramble, EachKeyCoversExactlyItsRange)
{
    // Zero bytes take on the value of the key applied to them, so the result shows which key
    // reached which byte: 0x11 up to byte 27, 0x22 from byte 29 on. The check bytes do not match
    // here, and descramble does not look at them.
    QByteArray stored(52, '\0');
    stored[20] = '\x11';
    stored[28] = '\x22';
    const QByteArray clear = bytesOf(descramble(recordOf(stored)));
    for (int i = 0; i < 52; ++i) {
        const uint8_t expected = (i == 20 || i == 28) ? 0 : (i < 28 ? 0x11 : 0x22);
        EXPECT_EQ(static_cast<uint8_t>(clear[i]), expected) << "byte " << i;
    }
}

TEST(DecodeRecord, ZeroRecordWithPassingCheckDecodesToEmptyFix)
{
    // Both keys are 0 in this record, so its fields are zero after descrambling too.
    const QByteArray stored = zerosWith50(255, 0);
    const GpsInfoList fixes = convertBinaryToNMEA(std::vector<GPS_BINARY_INFO>(1, recordOf(stored)));
    ASSERT_EQ(fixes.size(), 1u);
    const GPS_NMEA_INFO& fix = fixes[0];
    EXPECT_EQ(fix.sequenceNumber, 0);
    EXPECT_EQ(fix.status, 'V');
    EXPECT_EQ(fix.latitude, 0.0f);
    EXPECT_EQ(fix.nsIndex, 'N');
    EXPECT_EQ(fix.longitude, 0.0f);
    EXPECT_EQ(fix.ewIndex, 'E');
    EXPECT_EQ(fix.speedKnots, 0.0f);
    EXPECT_EQ(fix.course, 0.0f);
    EXPECT_EQ(fix.year + fix.month + fix.day + fix.hour + fix.minute + fix.second, 0u);
    // Year, month and day 0 make no calendar date, so the time stays empty although the record
    // passes.
    EXPECT_FALSE(fix.dateTime.isValid());
}

TEST(DecodeRecord, PositionsInSinglePrecisionWithHemisphereLetters)
{
    struct Case {
        int32_t stored;
        // The stored number divided by 100000, which is degrees times 100: 250312340 gives
        // 2503.1234, or 25.031234 degrees.
        float degreesTimes100;
        char ns;
        char ew;
    };
    // Zero counts as north and east. The last value is no latitude, but decodeRecord does not
    // check bounds, so one number can serve both fields.
    const Case cases[] = {
        {0, 0.0f, 'N', 'E'},
        {-1, -0.00001f, 'S', 'W'},
        {1, 0.00001f, 'N', 'E'},
        {250312340, 2503.1234f, 'N', 'E'},
        {-338000000, -3380.0f, 'S', 'W'},
        {-1800000000, -18000.0f, 'S', 'W'},
    };
    for (const Case& c : cases) {
        GPS_BINARY_INFO r{};
        r.latitude = c.stored;
        r.longitude = c.stored;
        const GPS_NMEA_INFO fix = decodeRecord(r);
        EXPECT_EQ(fix.latitude, c.degreesTimes100) << c.stored;
        EXPECT_EQ(fix.longitude, c.degreesTimes100) << c.stored;
        EXPECT_EQ(fix.nsIndex, c.ns) << c.stored;
        EXPECT_EQ(fix.ewIndex, c.ew) << c.stored;
    }
}

TEST(DecodeRecord, FieldsSpeedCourseAndDateBits)
{
    GPS_BINARY_INFO r{};
    r.sequenceNumber = 77;
    r.fixFlag = 2;
    r.speed = 1000;
    r.course = 65535;
    // Bits above the fields must not leak into them.
    r.dateWord = 0xFFE00000u | (2023u << 9) | (12u << 5) | 31u;
    // Seconds take bits 0 to 5, minutes 6 to 11 and hours 12 to 16, so the filler starts at bit
    // 17. In the date word the day takes bits 0 to 4, the month 5 to 8 and the year 9 to 20.
    r.timeWord = 0xFFFE0000u | (23u << 12) | (59u << 6) | 58u;
    const GPS_NMEA_INFO fix = decodeRecord(r);
    EXPECT_EQ(fix.sequenceNumber, 77);
    EXPECT_EQ(fix.status, 'A');
    // The stored speed is in cm/s: 1000 is 10 m/s, or about 19.44 knots. The product is made in
    // double precision and rounded once, so it can be compared exactly.
    EXPECT_EQ(fix.speedKnots, static_cast<float>(1000 * 0.019438444924422843));
    EXPECT_FLOAT_EQ(fix.speedKnots, 19.438444f);
    // The course is stored in hundredths of a degree and is not brought below 360.
    EXPECT_EQ(fix.course, static_cast<float>(655.35));
    EXPECT_EQ(fix.year, 2023u);
    EXPECT_EQ(fix.month, 12u);
    EXPECT_EQ(fix.day, 31u);
    EXPECT_EQ(fix.hour, 23u);
    EXPECT_EQ(fix.minute, 59u);
    EXPECT_EQ(fix.second, 58u);
    EXPECT_FALSE(fix.dateTime.isValid()) << "the decoder of one record leaves the time empty";
}

TEST(GSensorCounts, OnesComplementSteps)
{
    struct Case {
        uint32_t count;
        float g;
    };
    // Counts up to 128 are count / 64, and those above are (count - 255) / 64: 129 gives -126 / 64
    // = -1.96875. Both 0 and 255 therefore mean zero.
    const Case cases[] = {
        {0, 0.0f},
        {1, 0.015625f},
        {64, 1.0f},
        {127, 1.984375f},
        {128, 2.0f},
        {129, -1.96875f},
        {254, -0.015625f},
        {255, 0.0f},
        // Words above one byte are read by their low byte.
        {0xFFFFFFFEu, -0.015625f},
        {0x100u, 0.0f},
        {0x140u, 1.0f},
        {0x1FFu, 0.0f},
    };
    for (const Case& c : cases) {
        const float g = gsensorValueFromCount(c.count);
        EXPECT_EQ(g, c.g) << c.count;
        // Negative zero compares equal to zero, so only its sign bit can give it away.
        EXPECT_FALSE(std::signbit(g) && g == 0.0f) << "no negative zero for " << c.count;
    }
    // Three different values, so that axes in the wrong order would show.
    const GSENSOR_INFO s = gsensorFromCounts(64, 254, 128);
    EXPECT_EQ(s.gsX, 1.0f);
    EXPECT_EQ(s.gsY, -0.015625f);
    EXPECT_EQ(s.gsZ, 2.0f);
}

TEST(FixDateTime, ValidOnlyForRealDatesAndTimes)
{
    struct Case {
        uint32_t y, mo, d, h, mi, s;
        bool valid;
    };
    // Month 15, hour 31, second 63 and year 4095 are the highest values the bit fields can hold.
    // Year 0 fails because QDate has no such year.
    const Case cases[] = {
        {2024, 5, 17, 10, 20, 30, true},  {2024, 2, 29, 0, 0, 0, true},    {2023, 2, 29, 0, 0, 0, false},
        {2024, 0, 1, 0, 0, 0, false},     {2024, 13, 1, 0, 0, 0, false},   {2024, 15, 1, 0, 0, 0, false},
        {2024, 1, 0, 0, 0, 0, false},     {2024, 1, 1, 24, 0, 0, false},   {2024, 1, 1, 31, 0, 0, false},
        {2024, 1, 1, 23, 60, 0, false},   {2024, 1, 1, 23, 59, 63, false}, {0, 1, 1, 0, 0, 0, false},
        {4095, 12, 31, 23, 59, 59, true},
    };
    for (const Case& c : cases) {
        const QDateTime t = fixDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.isValid(), c.valid) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
        if (c.valid) {
            EXPECT_EQ(t.toLocalTime().date(), QDate(int(c.y), int(c.mo), int(c.d)));
            EXPECT_EQ(t.toLocalTime().time(), QTime(int(c.h), int(c.mi), int(c.s)));
        }
    }
}

TEST(FixDateTime, WallClockTimesADaylightSavingChangeSkipsAreInvalid)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // Clocks in Berlin went from 2:00 to 3:00 that night, so 2:30 never came, and 1:59:59 and
    // 3:00:00 are one second apart.
    EXPECT_FALSE(fixDateTime(2024, 3, 31, 2, 30, 0, berlin).isValid());
    const QDateTime before = fixDateTime(2024, 3, 31, 1, 59, 59, berlin);
    const QDateTime after = fixDateTime(2024, 3, 31, 3, 0, 0, berlin);
    // secsTo gives 0 for an invalid time, so both are checked first.
    ASSERT_TRUE(before.isValid());
    ASSERT_TRUE(after.isValid());
    EXPECT_EQ(before.secsTo(after), 1);
    // The hour that repeats in autumn still names a time.
    EXPECT_TRUE(fixDateTime(2024, 10, 27, 2, 30, 0, berlin).isValid());
}

// The cache makes times from an hour's offset; around every kind of change it must name
// the same instants (and the same invalid times) as the zone does.
TEST(FixTimeCache, SameInstantsAsTheZoneAroundOffsetChanges)
{
    struct Day {
        const char* zone;
        int year, month, day;
    };
    const Day days[] = {
        {"Europe/Berlin", 2024, 3, 31},       // an hour skipped
        {"Europe/Berlin", 2024, 10, 27},      // an hour repeated
        {"Australia/Lord_Howe", 2024, 10, 6}, // half an hour skipped
        {"Asia/Tokyo", 2024, 5, 17},          // no change
    };
    for (const Day& d : days) {
        const QTimeZone zone(d.zone);
        ASSERT_TRUE(zone.isValid()) << d.zone;
        // One cache serves the whole day, so an offset kept from before the change would show up
        // after it.
        FixTimeCache times(zone);
        for (uint32_t minuteOfDay = 0; minuteOfDay < 24 * 60; minuteOfDay += 7) {
            // The seconds repeat the minute's number, so they vary as well; steps of seven minutes
            // bring at least eight times in each hour.
            const uint32_t h = minuteOfDay / 60, m = minuteOfDay % 60, s = minuteOfDay % 60;
            const QDateTime want = fixDateTime(d.year, d.month, d.day, h, m, s, zone);
            const QDateTime got = times.dateTime(d.year, d.month, d.day, h, m, s);
            ASSERT_EQ(got.isValid(), want.isValid()) << d.zone << " " << h << ":" << m;
            if (want.isValid()) {
                EXPECT_EQ(got, want) << d.zone << " " << h << ":" << m;
                EXPECT_EQ(got.toTimeZone(zone).time(), QTime(int(h), int(m), int(s)));
            }
        }
    }
    FixTimeCache times;
    EXPECT_EQ(times.dateTime(2024, 5, 17, 10, 20, 30), fixDateTime(2024, 5, 17, 10, 20, 30));
    // The same time again, so that the answer can come from what the first call left in the cache.
    // The month 13 that follows must not be answered from it.
    EXPECT_EQ(times.dateTime(2024, 5, 17, 10, 20, 30), fixDateTime(2024, 5, 17, 10, 20, 30));
    EXPECT_FALSE(times.dateTime(2024, 13, 17, 10, 20, 30).isValid());
}

// The fix times of a reading are made in the system zone: whatever TZ says, a cached time
// must name the wall-clock time the fields give, at the instant Qt's own local time gives
// (except where the zone repeats the hour: either of its instants names that time).
TEST(FixTimeCache, AgreesWithLocalTimeUnderTheSystemZone)
{
    struct Day {
        const char* tz;
        int year, month, day;
    };
    const Day days[] = {
        {"Europe/Berlin", 2026, 3, 29},
        {"Europe/Berlin", 2026, 10, 25},
        {"America/New_York", 2026, 3, 8},
        {"America/New_York", 2026, 11, 1},
        {"Australia/Sydney", 2026, 4, 5},
        {"Australia/Sydney", 2026, 10, 4},
        {"America/Santiago", 2026, 9, 6},
        {"Asia/Tokyo", 2026, 3, 29},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 3, 29}, // a rule, not a name
        {"Nowhere/Else", 2026, 5, 17},               // no such zone: UTC to the C library
    };
    // The value alone cannot tell an unset TZ from an empty one, and the C library treats them
    // differently, so both facts are kept for the restore.
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    for (const Day& d : days) {
        qputenv("TZ", d.tz);
        // The C library reads TZ again here; the cache is made afterwards because the offsets it
        // keeps hold for one zone.
        tzset();
        ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray(d.tz));
        FixTimeCache times; // the system zone, as a reading makes it
        const QDate date(d.year, d.month, d.day);
        for (int minuteOfDay = 0; minuteOfDay < 24 * 60; ++minuteOfDay) {
            for (const int s : {0, 31, 59}) {
                const QTime time(minuteOfDay / 60, minuteOfDay % 60, s);
                const QDateTime local(date, time, Qt::LocalTime);
                const QDateTime got =
                    times.dateTime(uint32_t(d.year), uint32_t(d.month), uint32_t(d.day), uint32_t(time.hour()),
                                   uint32_t(time.minute()), uint32_t(time.second()));
                // Qt may give a skipped time as invalid or as a valid time moved out of the gap,
                // so either one counts as skipped.
                const bool skipped = !local.isValid() || local.time() != time;
                ASSERT_EQ(got.isValid(), !skipped) << d.tz << " " << qPrintable(time.toString());
                if (skipped) {
                    continue;
                }
                const QDateTime gotLocal = got.toLocalTime();
                EXPECT_EQ(gotLocal.date(), date) << d.tz << " " << qPrintable(time.toString());
                EXPECT_EQ(gotLocal.time(), time) << d.tz << " " << qPrintable(time.toString());
                // A time is repeated when the clock showed the same an hour earlier or later: 2:30
                // in Berlin on 25 October 2026 is both 0:30 and 1:30 UTC. This works because the
                // changes listed are of one hour.
                const bool repeated = QDateTime::fromSecsSinceEpoch(local.toSecsSinceEpoch() - 3600).time() == time
                                      || QDateTime::fromSecsSinceEpoch(local.toSecsSinceEpoch() + 3600).time() == time;
                if (!repeated) {
                    EXPECT_EQ(got.toSecsSinceEpoch(), local.toSecsSinceEpoch())
                        << d.tz << " " << qPrintable(time.toString());
                }
            }
        }
    }
    if (hadTz) {
        qputenv("TZ", savedTz);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

TEST(ConvertBinaryToNMEA, KeepsValidRecordsInInputOrderAndFillsTheirTime)
{
    std::vector<GPS_BINARY_INFO> stored;
    std::vector<int> expectedSequence;
    for (int i = 0; i < 30; ++i) {
        PlainFix fix;
        // The counters fall from 100 to 71, so a result sorted by counter would not match the
        // expected order.
        fix.sequenceNumber = static_cast<uint8_t>(100 - i);
        fix.second = static_cast<uint32_t>(i);
        const bool damaged = i % 5 == 1 || i % 5 == 3; // 12 of 30
        stored.push_back(recordOf(damaged ? damagedRecord(fix) : encodeRecord(fix)));
        if (!damaged) {
            expectedSequence.push_back(100 - i);
        }
    }
    PlainFix extra; // entries after the thirtieth are never looked at
    extra.sequenceNumber = 1;
    stored.push_back(recordOf(encodeRecord(extra)));

    const GpsInfoList fixes = convertBinaryToNMEA(stored);
    ASSERT_EQ(fixes.size(), 18u);
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        EXPECT_EQ(fixes[i].sequenceNumber, expectedSequence[i]);
        EXPECT_TRUE(fixes[i].dateTime.isValid());
    }
    EXPECT_EQ(fixes[0].dateTime, QDateTime(QDate(2024, 5, 17), QTime(10, 20, 0), Qt::LocalTime)); // the same instant

    // Dates a recorder can write that make no calendar date: the 30th of February, and
    // no date at all before the receiver has one. A month 0 with a day is no fix's date.
    PlainFix february30;
    february30.month = 2;
    february30.day = 30;
    PlainFix noDateYet;
    // A date of all zeros passes as that of a recorder without a fix, unlike month 0 beside a real
    // day.
    noDateYet.year = noDateYet.month = noDateYet.day = 0;
    PlainFix monthZero;
    monthZero.month = 0;
    const GpsInfoList odd = convertBinaryToNMEA(
        {recordOf(encodeRecord(february30)), recordOf(encodeRecord(monthZero)), recordOf(encodeRecord(noDateYet))});
    ASSERT_EQ(odd.size(), 2u) << "a record without a calendar date is still decoded";
    // The record with month 0 lay between the other two, so the second result is the one without a
    // date.
    EXPECT_EQ(odd[0].day, 30u);
    EXPECT_EQ(odd[1].month, 0u);
    for (const GPS_NMEA_INFO& fix : odd) {
        EXPECT_FALSE(fix.dateTime.isValid());
        EXPECT_EQ(fix.latitude, 2500.0f);
    }

    EXPECT_TRUE(convertBinaryToNMEA(std::vector<GPS_BINARY_INFO>(30, GPS_BINARY_INFO{})).empty());
}

// The check as defined, two running sums byte by byte, against the validator on records
// of any content: every record made to match passes, and any one changed bit fails.
TEST(Checksum, MatchesTheRunningSumsOnAnyRecord)
{
    // A fixed seed gives the same records in every run, so a failing round can be repeated.
    std::mt19937 random(52);
    for (int round = 0; round < 20000; ++round) {
        unsigned char bytes[52];
        uint8_t a = 0;
        uint8_t b = 0;
        for (int i = 0; i < 50; ++i) {
            // Every seventh round uses only bytes from 0xFD to 0xFF, so that the sums wrap as
            // often as they can.
            bytes[i] = static_cast<unsigned char>(round % 7 == 0 ? 0xFF - random() % 3 : random());
            a = static_cast<uint8_t>(a + bytes[i]);
            b = static_cast<uint8_t>(b + a);
        }
        bytes[50] = static_cast<unsigned char>(255 - static_cast<uint8_t>(a + b));
        bytes[51] = b;
        GPS_BINARY_INFO record{};
        std::memcpy(&record, bytes, 52);
        ASSERT_TRUE(validateChecksum(record)) << "round " << round;
        // A flip in byte i below 50 changes the first sum by some d and the second by (50 - i) *
        // d. To pass, the second sum and the total of both would have to stay the same modulo 256,
        // which needs d = 0, and one bit never gives that. A flip in a check byte fails by direct
        // comparison.
        bytes[random() % 52] ^= static_cast<unsigned char>(1u << (random() % 8));
        std::memcpy(&record, bytes, 52);
        ASSERT_FALSE(validateChecksum(record)) << "round " << round;
    }
}
