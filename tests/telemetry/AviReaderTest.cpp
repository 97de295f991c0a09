/*
 * Feeds AVI files built in memory to the telemetry reader and checks the fixes, the outcome and
 * the map calls planned from them. A sound entry of the index leads to one encoded record, and
 * each entry gives one fix: a record that fails its check repeats the fix before it, or gives an
 * empty 'V' fix when none came before. The tests then cover when such records count as a drive at
 * all, which fix the distance limit is measured from, and which part of the file is searched for
 * the index.
 */
#include "TelemetryFixtures.h"

#include "map/MapPlan.h"
#include "telemetry/Readers.h"

#include <gtest/gtest.h>

using namespace tvx::telemetry;
using tvx::map::MapCall;
using tvx::map::mapPlanForReading;
using namespace tvx::telemetry::testing;

namespace {

// These lists are compared whole, so the order of the calls and a repeated LoadMap both matter.
const std::vector<MapCall> kRouteCalls{MapCall::DelPreviousRouteAtMap, MapCall::Wait, MapCall::SetRouteAtGMap};
const std::vector<MapCall> kNoRouteCalls{MapCall::ClearRouteAtGMap, MapCall::LoadMap};
const std::vector<MapCall> kNoTelemetryCalls{MapCall::LoadMap, MapCall::ClearRouteAtGMap, MapCall::LoadMap};

// Positions are in ten-millionths of a degree: 250000000 is 25 degrees north, which the reader
// gives as 2500.0. The counter and both keys keep only their low eight bits, so a sequence of 256
// or more wraps.
PlainFix fixAt(int sequence, int32_t latitude = 250000000, int32_t longitude = 1215000000)
{
    PlainFix fix;
    fix.sequenceNumber = static_cast<uint8_t>(sequence);
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.key1 = static_cast<uint8_t>(sequence * 7);
    fix.key2 = static_cast<uint8_t>(sequence * 13 + 1);
    return fix;
}

} // namespace

TEST(AviReader, OneFixPerSoundIndexEntry)
{
    AviBuilder builder;
    // Entries 2, 5, 8 and so on are damaged. With 600 entries the 8-bit counter also wraps, which
    // must not disturb the one fix per entry.
    for (int k = 0; k < 600; ++k) {
        // Only the first record has to pass.
        builder.entries.push_back({k % 3 == 2 ? damagedRecord(fixAt(k)) : encodeRecord(fixAt(k))});
    }
    const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
    EXPECT_EQ(reading.reader, "avi");
    EXPECT_EQ(reading.outcome, ReadingOutcome::Telemetry);
    ASSERT_EQ(reading.fixes.size(), 600u);
    EXPECT_EQ(reading.fixes[4].sequenceNumber, 4);
    EXPECT_EQ(reading.fixes[5].sequenceNumber, 4) << "a failed record repeats the one before";
    // Entry 599 is damaged (599 % 3 is 2), so it repeats entry 598, whose counter wrapped to 598 -
    // 512 = 86.
    EXPECT_EQ(reading.fixes[599].sequenceNumber, static_cast<uint8_t>(598));
    EXPECT_FALSE(reading.fixes[0].dateTime.isValid()) << "the AVI reader leaves the time empty";
    EXPECT_EQ(reading.fixes[0].latitude, 2500.0f);
    EXPECT_FALSE(reading.gsensor);
    EXPECT_FALSE(reading.plotRecordCount);
    EXPECT_EQ(mapPlanForReading(reading).calls, kRouteCalls);
    EXPECT_TRUE(mapPlanForReading(reading).routeScript);
}

TEST(AviReader, FailedRecordRepeatsTheEntryBeforeWithItsStatus)
{
    AviBuilder builder;
    for (int k = 0; k < 4; ++k) {
        PlainFix fix = fixAt(k);
        // Entry 3 decodes well but reports no valid fix. The damaged entry 4 copies it whole, so
        // the 'V' is repeated along with counter 3.
        fix.valid = k != 3;
        builder.entries.push_back({encodeRecord(fix)});
    }
    builder.entries.push_back({damagedRecord(fixAt(4))});
    const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
    EXPECT_EQ(countersOf(reading.fixes), (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_EQ(statusesOf(reading.fixes), "AAAVV");
}

TEST(AviReader, FixesFarFromTheFirstAreMarkedNotValid)
{
    struct Case {
        int32_t latitude;
        int32_t longitude;
        char status;
    };
    // The first row is the reference, at 25 N, 121.5 E. A difference of 5.9 degrees (30.9 N or
    // 127.4 E) is still accepted and one of 6.0 is not, on either axis alone, and to the south as
    // well as the north.
    const Case cases[] = {
        {250000000, 1215000000, 'A'}, {309000000, 1215000000, 'A'}, {310000000, 1215000000, 'V'},
        {250000000, 1274000000, 'A'}, {250000000, 1275000000, 'V'}, {190000000, 1215000000, 'V'},
    };
    AviBuilder builder;
    std::string expected;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        builder.entries.push_back({encodeRecord(fixAt(int(k), cases[k].latitude, cases[k].longitude))});
        expected += cases[k].status;
    }
    EXPECT_EQ(statusesOf(readAviTelemetryFromBytes(builder.build()).fixes), expected);
}

// A recorder that starts before it has a fix writes 'V' records at 0, 0; the drive is
// measured against its first valid fix instead, so its route is kept.
TEST(AviReader, FixesBeforeTheFirstValidOneDoNotBecomeTheReference)
{
    AviBuilder builder;
    PlainFix first = fixAt(0, 0, 0);
    first.valid = false;
    builder.entries.push_back({encodeRecord(first)});
    for (int k = 1; k < 9; ++k) {
        builder.entries.push_back({encodeRecord(fixAt(k))}); // 25 N, 121.5 E
    }
    builder.entries.push_back({encodeRecord(fixAt(9, 310000000))}); // 6 degrees north of the first valid
    const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
    EXPECT_EQ(statusesOf(reading.fixes), "VAAAAAAAAV");
    EXPECT_EQ(reading.outcome, ReadingOutcome::Telemetry);
    EXPECT_EQ(mapPlanForReading(reading).calls, kRouteCalls);
    EXPECT_TRUE(mapPlanForReading(reading).routeScript);
}

// The sound entries of an ordinary AVI point at sound, not at records: when not one record
// passes its check there is no telemetry, rather than a drive of made-up 'V' fixes.
TEST(AviReader, NoRecordPassingItsCheckIsNoTelemetry)
{
    AviBuilder builder;
    for (int k = 0; k < 6; ++k) {
        builder.entries.push_back({damagedRecord(fixAt(k))});
    }
    const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
    EXPECT_EQ(reading.outcome, ReadingOutcome::NoTelemetry);
    EXPECT_TRUE(reading.fixes.empty());
    EXPECT_EQ(mapPlanForReading(reading).calls,
              (std::vector<MapCall>{MapCall::LoadMap, MapCall::ClearRouteAtGMap, MapCall::LoadMap}));
}

// Now and then an ordinary AVI's data at the indexed distance passes the check bytes by
// chance. Alone, or with values no fix can have, it is no drive: before, it stood in for
// every later fix.
TEST(AviReader, RecordsThatPassByChanceAreNoTelemetry)
{
    struct Plant {
        int entry;
        PlainFix fix;
    };
    // The longitude is -190 degrees, past the limit of 180. Its counter does follow 42, so only
    // the position can rule it out.
    PlainFix offTheGlobe = fixAt(43);
    offTheGlobe.longitude = -1900000000;
    struct Case {
        const char* name;
        std::vector<Plant> plants;
        bool telemetry;
    };
    // A drive needs two records in neighbouring entries, both with possible positions and with the
    // second moving on from the first. Each refused case breaks one of these conditions or has
    // fewer than two records.
    const Case cases[] = {
        {"only_noise", {}, false},
        {"one_record_off_the_globe", {{4, quickTimeChanceFix()}}, false},
        {"one_record_that_could_be_a_fix", {{4, fixAt(42)}}, false},
        {"records_two_entries_apart", {{4, fixAt(42)}, {6, fixAt(43)}}, false},
        {"the_same_record_twice", {{4, fixAt(42)}, {5, fixAt(42)}}, false},
        {"next_to_one_off_the_globe", {{4, fixAt(42)}, {5, offTheGlobe}}, false},
        {"two_that_follow", {{4, fixAt(42)}, {5, fixAt(43)}}, true},
    };
    for (const Case& c : cases) {
        // Seeded afresh for each case, so the same noise surrounds the planted records and only
        // the plants differ.
        std::mt19937 random(11);
        AviBuilder builder;
        for (int k = 0; k < 10; ++k) {
            builder.entries.push_back({noiseRecord(random)});
        }
        for (const Plant& p : c.plants) {
            builder.entries[static_cast<std::size_t>(p.entry)].record = encodeRecord(p.fix);
        }
        const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
        if (!c.telemetry) {
            EXPECT_EQ(reading.outcome, ReadingOutcome::NoTelemetry) << c.name;
            EXPECT_TRUE(reading.fixes.empty()) << c.name;
            EXPECT_EQ(mapPlanForReading(reading).calls, kNoTelemetryCalls) << c.name;
            continue;
        }
        EXPECT_EQ(reading.outcome, ReadingOutcome::Telemetry) << c.name;
        // Entries 0 to 3 have nothing before them to repeat and become empty 'V' fixes with
        // counter 0. Entries 6 to 9 fail too, but repeat 43 with its 'A'.
        EXPECT_EQ(countersOf(reading.fixes), (std::vector<int>{0, 0, 0, 0, 42, 43, 43, 43, 43, 43})) << c.name;
        EXPECT_EQ(statusesOf(reading.fixes), "VVVVAAAAAA") << c.name;
    }
}

TEST(AviReader, EveryLaterRecordFailingRepeatsTheLastThatPassed)
{
    AviBuilder builder;
    builder.entries.push_back({encodeRecord(fixAt(41))});
    // This second good record is needed: 41 alone would not count as a drive, and the failures
    // after it would have nothing to repeat.
    builder.entries.push_back({encodeRecord(fixAt(42))});
    for (int k = 2; k < 8; ++k) {
        builder.entries.push_back({damagedRecord(fixAt(k))});
    }
    const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
    EXPECT_EQ(countersOf(reading.fixes), (std::vector<int>{41, 42, 42, 42, 42, 42, 42, 42}));
    EXPECT_EQ(statusesOf(reading.fixes), std::string(8, 'A'));
}

TEST(AviReader, FirstRecordFailingAddsAFixMarkedNotValid)
{
    AviBuilder builder;
    builder.entries.push_back({damagedRecord(fixAt(0))});
    builder.entries.push_back({encodeRecord(fixAt(1))});
    // 27 N is two degrees from entry 1, within the limit, but far outside it if measured from the
    // placeholder at 0.
    builder.entries.push_back({encodeRecord(fixAt(2, 270000000))});
    const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
    ASSERT_EQ(reading.fixes.size(), 3u);
    EXPECT_EQ(reading.fixes[0].status, 'V');
    EXPECT_EQ(reading.fixes[0].latitude, 0.0f);
    // The reference comes from the first record that decoded, not from the placeholder,
    // so the drive is not thrown away for one damaged record.
    EXPECT_EQ(statusesOf(reading.fixes), "VAA");
    EXPECT_EQ(mapPlanForReading(reading).calls, kRouteCalls);
}

TEST(AviReader, RecordsOutsideTheFileCountAsFailed)
{
    struct Case {
        const char* name;
        int32_t offset;
    };
    // The reader adds 98316 to an offset, so the first case names position -52, a whole record
    // before the file begins. Adding 98316 to 0x7FFFFFFF goes past what 32 bits signed can hold,
    // so the sum has to be made in a wider type.
    const Case cases[] = {
        {"negative", -98316 - 52},
        {"most_negative", INT32_MIN},
        {"beyond_the_end", 0x7FFFFFFF},
        {"overlapping_the_end", 0x7FFF0000},
    };
    for (const Case& c : cases) {
        AviBuilder builder;
        builder.entries.push_back({encodeRecord(fixAt(4))});
        builder.entries.push_back({encodeRecord(fixAt(5))});
        // The record itself is good and only its offset makes it fail. Entry 3 must still be read
        // normally afterwards.
        builder.entries.push_back({encodeRecord(fixAt(6)), c.offset});
        builder.entries.push_back({encodeRecord(fixAt(7))});
        const TelemetryReading reading = readAviTelemetryFromBytes(builder.build());
        EXPECT_EQ(countersOf(reading.fixes), (std::vector<int>{4, 5, 5, 7})) << c.name;
    }
}

// The index comes first and the records lie at the very end; their offsets are negative,
// yet the positions they name are inside the file.
TEST(AviReader, RecordEndingAtTheEndOfTheFile)
{
    // The second round cuts off the final byte, which leaves 51 of the last record's 52 bytes.
    for (const int shortBy : {0, 1}) {
        QByteArray bytes("idx1", 4);
        appendLe32(bytes, 48);
        const int32_t recordsAt = 80;
        for (int k = 0; k < 3; ++k) {
            bytes.append("01wb", 4);
            appendLe32(bytes, 0);
            // The first record, at 80, gets the offset 80 - 98316 = -98236. The cast keeps the
            // bits of the negative number.
            appendLe32(bytes, static_cast<uint32_t>(recordsAt + 52 * k - 98316));
            appendLe32(bytes, 52);
        }
        // The index ends at 8 + 3 * 16 = 56, so 24 zero bytes fill the gap up to the records.
        bytes.append(QByteArray(recordsAt - bytes.size(), '\0'));
        for (const int sequence : {8, 9, 10}) {
            bytes.append(encodeRecord(fixAt(sequence)));
        }
        bytes.chop(shortBy);
        const TelemetryReading reading = readAviTelemetryFromBytes(bytes);
        ASSERT_EQ(reading.outcome, ReadingOutcome::Telemetry) << shortBy;
        // The last record cut off counts as one that failed: its slot repeats the one before.
        EXPECT_EQ(countersOf(reading.fixes), (shortBy == 0 ? std::vector<int>{8, 9, 10} : std::vector<int>{8, 9, 9}));
        EXPECT_EQ(statusesOf(reading.fixes), "AAA");
    }
}

TEST(AviReader, IndexWithoutSoundEntriesHasNoTelemetry)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    AviBuilder noIndex;
    noIndex.withIndex = false;
    noIndex.entries.push_back({encodeRecord(fixAt(1))});
    AviBuilder emptyIndex;
    // The length is given because the text holds zero bytes, and QByteArray would otherwise stop
    // at the first one.
    QByteArray soundBeforeIndex("RIFF....01wb\0\0\0\0\0\0\0\0\0\0\0\0idx1\0\0\0\0", 32);
    soundBeforeIndex.append(QByteArray(64, '\0'));
    // "01wb" right after the index's type code lies inside its header, not in its entries.
    QByteArray soundInHeader("idx101wb\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    // The cut entry has 11 of the 16 bytes an index entry takes. Its text is split in two because
    // "\0" followed directly by "01" would be read as a single octal escape.
    const Case cases[] = {
        {"no_index", noIndex.build()},
        {"empty_index", emptyIndex.build()},
        {"sound_entry_before_index", soundBeforeIndex},
        {"sound_code_in_header", soundInHeader},
        {"tiny", QByteArray("idx1")},
        {"cut_entry", QByteArray("idx1\0\0\0\0"
                                 "01wb\0\0\0\0\0\0\0",
                                 19)},
    };
    for (const Case& c : cases) {
        const TelemetryReading reading = readAviTelemetryFromBytes(c.bytes);
        EXPECT_EQ(reading.outcome, ReadingOutcome::NoTelemetry) << c.name;
        EXPECT_EQ(mapPlanForReading(reading).calls, kNoTelemetryCalls) << c.name;
        EXPECT_TRUE(reading.fixes.empty()) << c.name;
        EXPECT_FALSE(reading.gsensor) << c.name;
    }
    // Empty input is kept apart from a file without telemetry: it is unreadable, and the map gets
    // no calls at all.
    const TelemetryReading empty = readAviTelemetryFromBytes(QByteArray());
    EXPECT_EQ(empty.outcome, ReadingOutcome::Unreadable);
    EXPECT_TRUE(mapPlanForReading(empty).calls.empty());
}

TEST(AviReader, OnlyTheLast512000BytesAreSearched)
{
    AviBuilder builder;
    builder.entries.push_back({encodeRecord(fixAt(3)), 600000});
    builder.entries.push_back({encodeRecord(fixAt(4)), 600100});
    QByteArray bytes = builder.build();
    // Zeros in front leave the index as near to the end as before, so it is still found although
    // the file is now longer than the part searched.
    bytes.prepend(QByteArray(600000, '\0')); // the records move to where the index points
    EXPECT_EQ(countersOf(readAviTelemetryFromBytes(bytes).fixes), (std::vector<int>{3, 4}));
    QByteArray longer = builder.build();
    // The last 512000 bytes are now nothing but these zeros, so the index lies outside the part
    // searched.
    longer.append(QByteArray(512000, '\0'));
    EXPECT_EQ(readAviTelemetryFromBytes(longer).outcome, ReadingOutcome::NoTelemetry);
}
