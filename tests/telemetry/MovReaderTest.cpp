/*
 * Checks what is read from a movie's bytes: fixes, G-sensor samples, the state kept by the caller
 * and the map calls that follow from them. A test describes a movie with MovBuilder, varies or
 * breaks one part, builds the bytes and reads them back. Throughout, a block that can be located
 * adds five fixes and one sample, whatever its records hold, and a block that cannot be located
 * adds neither. Consecutive blocks overlap, so the tests move the newest counter on by five per
 * block to get five new fixes; a slot without a newer fix repeats the entry before it.
 */
#include "TelemetryFixtures.h"

#include "map/MapPlan.h"
#include "telemetry/MovReaderState.h"
#include "telemetry/Readers.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tvx::telemetry;
using tvx::map::MapCall;
using tvx::map::mapPlanForReading;
using namespace tvx::telemetry::testing;

namespace {

// These lists are compared with ==, so the order of the calls counts as well as their kind. The
// first is expected once some fix is valid, the second when telemetry was found but no fix in it
// is valid.
const std::vector<MapCall> kRouteCalls{MapCall::DelPreviousRouteAtMap, MapCall::Wait, MapCall::SetRouteAtGMap};
const std::vector<MapCall> kNoRouteCalls{MapCall::ClearRouteAtGMap, MapCall::LoadMap};
const std::vector<MapCall> kNoTelemetryCalls{MapCall::LoadMap, MapCall::ClearRouteAtGMap, MapCall::LoadMap};

// Starts from a fresh state, so nothing carries over from one read to the next; tests that look at
// the state call the reader directly.
TelemetryReading read(const QByteArray& bytes)
{
    ReaderState state;
    return readMovTelemetryFromBytes(bytes, state);
}

// Each number is the counter of a block's newest record, so 4 makes 0 to 4 the block's five
// newest. The cast wraps, which lets callers count on past 255: 299 is stored as 43.
MovBuilder withBlocks(const std::vector<int>& newestCounters, const PlainFix& base = {})
{
    MovBuilder builder;
    for (int newest : newestCounters) {
        builder.blocks.push_back(MovBlock{blockRecords(static_cast<uint8_t>(newest), base)});
    }
    return builder;
}

// Uses EXPECT throughout, so one bad case reports all its mismatches and the caller's loop goes on
// to the next; why names the case in each message.
void expectNoTelemetry(const TelemetryReading& reading, const char* why)
{
    EXPECT_EQ(reading.reader, "mov") << why;
    EXPECT_EQ(reading.outcome, ReadingOutcome::NoTelemetry) << why;
    EXPECT_EQ(mapPlanForReading(reading).calls, kNoTelemetryCalls) << why;
    EXPECT_TRUE(reading.fixes.empty()) << why;
    EXPECT_FALSE(reading.gsensor) << why << ": the G-sensor list stays as it was";
    EXPECT_FALSE(reading.plotRecordCount) << why;
    EXPECT_FALSE(mapPlanForReading(reading).routeScript) << why;
}

} // namespace

TEST(MovReader, SixtyBlocksGiveThreeHundredFixesAndSixtySamples)
{
    std::vector<int> newest;
    for (int k = 0; k < 60; ++k) {
        newest.push_back(4 + 5 * k);
    }
    MovBuilder builder = withBlocks(newest);
    // The expected samples fit value / 64 up to 128 and (value - 255) / 64 above it: 128 gives
    // 2.0, 129 gives -126 / 64 = -1.96875 and 254 gives -1 / 64 = -0.015625. Multiples of 1/64 are
    // exact in a float, so the test can compare with plain equality.
    builder.blocks[7].gx = 129;
    builder.blocks[7].gy = 128;
    builder.blocks[7].gz = 254;
    const TelemetryReading reading = read(builder.build().bytes);
    EXPECT_EQ(reading.outcome, ReadingOutcome::Telemetry);
    EXPECT_EQ(reading.fixes.size(), 300u);
    ASSERT_TRUE(reading.gsensor);
    ASSERT_EQ(reading.gsensor->size(), 60u);
    EXPECT_EQ(reading.plotRecordCount, 60);
    EXPECT_EQ((*reading.gsensor)[0].gsY, 1.0f);
    EXPECT_EQ((*reading.gsensor)[7].gsX, -1.96875f);
    EXPECT_EQ((*reading.gsensor)[7].gsY, 2.0f);
    EXPECT_EQ((*reading.gsensor)[7].gsZ, -0.015625f);
    EXPECT_EQ(statusesOf(reading.fixes), std::string(300, 'A'));
    EXPECT_EQ(mapPlanForReading(reading).calls, kRouteCalls);
    ASSERT_TRUE(mapPlanForReading(reading).routeScript);
    EXPECT_FALSE(mapPlanForReading(reading).routeScript->empty());
    EXPECT_TRUE(reading.fixes[0].dateTime.isValid());
}

struct CounterRun {
    const char* name;
    std::vector<int> newestPerBlock;
    std::vector<int> expectedCounters;
    // An unwrapped value, not the stored byte, so it can exceed 255: a run ending at counter 8
    // after a wrap leaves 256 + 8 = 264.
    int32_t finalPrevious;
};

void PrintTo(const CounterRun& c, std::ostream* os)
{
    *os << c.name;
}

class MovCounterRuns : public ::testing::TestWithParam<CounterRun> {};

TEST_P(MovCounterRuns, StaleFixesRepeatTheEntryBefore)
{
    const CounterRun& run = GetParam();
    ReaderState state;
    const TelemetryReading reading = readMovTelemetryFromBytes(withBlocks(run.newestPerBlock).build().bytes, state);
    EXPECT_EQ(countersOf(reading.fixes), run.expectedCounters);
    EXPECT_EQ(state.previousSequenceNumber, run.finalPrevious);
    // back() on an empty list is undefined, so the test has to stop here when there are no fixes.
    // The line after it holds even if the last slot is a repeat, because a repeat carries the date
    // of the entry it copies.
    ASSERT_FALSE(reading.fixes.empty());
    EXPECT_EQ(state.previousDateTime, reading.fixes.back().dateTime);
}

// In repeated_block the first block takes 120 to 124 as 376 to 380. The second offers the same
// values, none above 380, so its five slots repeat 124. In older_block_after_newer, 36 to 40 read
// as 292 to 296, below the 306 already taken, and 50 is repeated.
INSTANTIATE_TEST_SUITE_P(
    Readers, MovCounterRuns,
    ::testing::Values(
        // 130 unwraps below the 385 taken last: it repeats 129, and 131 is new again.
        CounterRun{"middle_of_range",
                   {124, 129, 134},
                   {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 129, 131, 132, 133, 134},
                   134},
        CounterRun{"wrap_245_to_8",
                   {249, 254, 3, 8},
                   {245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8},
                   264},
        CounterRun{"repeated_block", {124, 124}, {120, 121, 122, 123, 124, 124, 124, 124, 124, 124}, 380},
        CounterRun{"older_block_after_newer", {50, 40}, {46, 47, 48, 49, 50, 50, 50, 50, 50, 50}, 306}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MovReader, StateIsTakenFromTheCaller)
{
    ReaderState state;
    // The block's newest counter, 9, unwraps to 265 at most, far below this. All five slots are
    // therefore stale, and there is no earlier entry to repeat.
    state.previousSequenceNumber = 10000; // nothing in the file is newer
    const TelemetryReading reading = readMovTelemetryFromBytes(withBlocks({9}).build().bytes, state);
    ASSERT_EQ(reading.fixes.size(), 5u);
    EXPECT_EQ(statusesOf(reading.fixes), "VVVVV") << "with no fix taken yet, a slot holds a fix marked not valid";
    EXPECT_EQ(mapPlanForReading(reading).calls, kNoRouteCalls);
    EXPECT_EQ(state.previousSequenceNumber, 10000);
}

TEST(MovReader, FixesFarFromTheFirstAreMarkedNotValid)
{
    struct Case {
        int32_t latitude;
        int32_t longitude;
        char status;
    };
    // Positions are in ten-millionths of a degree, so 250000000 is 25 degrees. A difference of 6.0
    // in latitude or longitude is already too much, 5.9 is not. The reference stays at the first
    // fix: 19.1 is accepted right after 31.0 was refused, though the two lie 11.9 degrees apart.
    const Case cases[] = {
        {250000000, 1215000000, 'A'}, // the first fix: the reference
        {309000000, 1215000000, 'A'}, // 5.9 degrees north
        {310000000, 1215000000, 'V'}, // 6.0
        {191000000, 1215000000, 'A'}, // 5.9 south
        {190000000, 1215000000, 'V'}, {250000000, 1274000000, 'A'},
        {250000000, 1275000000, 'V'}, {250000000, 1155000000, 'V'},
    };
    MovBuilder builder;
    int newest = 4;
    for (const Case& c : cases) {
        PlainFix base;
        base.latitude = c.latitude;
        base.longitude = c.longitude;
        builder.blocks.push_back(MovBlock{blockRecords(static_cast<uint8_t>(newest), base)});
        // Keeps each block's five counters newer than the last ones taken; a stale block would
        // repeat its neighbour's status and hide its own.
        newest += 5;
    }
    const TelemetryReading reading = read(builder.build().bytes);
    ASSERT_EQ(reading.fixes.size(), 5 * std::size(cases));
    // Block k owns entries 5k to 5k + 4. The size check above must be an ASSERT, since these
    // iterators would otherwise run past the end.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(statusesOf(GpsInfoList(reading.fixes.begin() + 5 * k, reading.fixes.begin() + 5 * k + 5)),
                  std::string(5, cases[k].status))
            << "block " << k;
    }
    EXPECT_EQ(mapPlanForReading(reading).calls, kRouteCalls);
}

TEST(MovReader, BlocksWithFewValidRecordsStillAddFive)
{
    // Lists of slots to damage. Slot r of a block holds counter newest - 29 + r, so with newest 9
    // the four slots left, 26 to 29, hold 6 to 9.
    std::vector<int> allButLastFour;
    for (int r = 0; r < 26; ++r) {
        allButLastFour.push_back(r);
    }
    std::vector<int> all(30);
    std::iota(all.begin(), all.end(), 0);
    std::vector<int> twelve{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 27, 29};

    MovBuilder builder;
    builder.blocks.push_back(MovBlock{blockRecords(4, {}, all)});            // nothing valid yet
    builder.blocks.push_back(MovBlock{blockRecords(9, {}, allButLastFour)}); // 6, 7, 8, 9 valid
    builder.blocks.push_back(MovBlock{blockRecords(14, {}, twelve)});        // 18 valid
    builder.blocks.push_back(MovBlock{blockRecords(19, {}, all)});           // a whole second lost
    ReaderState state;
    const TelemetryReading reading = readMovTelemetryFromBytes(builder.build().bytes, state);
    ASSERT_EQ(reading.fixes.size(), 20u);
    EXPECT_EQ(statusesOf(reading.fixes), "VVVVVAAAAAAAAAAAAAAA");
    EXPECT_EQ(countersOf(GpsInfoList(reading.fixes.begin() + 5, reading.fixes.begin() + 10)),
              (std::vector<int>{6, 7, 8, 9, 9}));
    // Block 2 lost its records 27 and 29 (counters 12 and 14): its five newest are 8..13
    // less 12, so 8 and 9 are stale and repeat 9.
    EXPECT_EQ(countersOf(GpsInfoList(reading.fixes.begin() + 10, reading.fixes.begin() + 15)),
              (std::vector<int>{9, 9, 10, 11, 13}));
    EXPECT_EQ(countersOf(GpsInfoList(reading.fixes.begin() + 15, reading.fixes.end())),
              (std::vector<int>{13, 13, 13, 13, 13}));
    // The last block has no valid record, so the state still holds counter 13 from the block
    // before, one lap up.
    EXPECT_EQ(state.previousSequenceNumber, 256 + 13);
    ASSERT_TRUE(reading.gsensor);
    EXPECT_EQ(reading.gsensor->size(), 4u) << "every block adds its sample whatever its records hold";
}

TEST(MovReader, NoRecordPassingItsCheckIsNoTelemetry)
{
    // Tables, chunks and blocks are all well formed here; the damaged records alone must be enough
    // to turn the outcome into NoTelemetry.
    std::vector<int> all(30);
    std::iota(all.begin(), all.end(), 0);
    MovBuilder builder;
    for (int newest : {4, 9, 14}) {
        builder.blocks.push_back(MovBlock{blockRecords(static_cast<uint8_t>(newest), {}, all)});
    }
    // The bytes behind the sound chunks of an ordinary movie: its "samples" are noise.
    expectNoTelemetry(read(builder.build().bytes), "no valid record in any block");
}

// The bytes behind the sound chunks of an ordinary movie hold, now and then, a record that
// passes its check bytes by chance. Alone, or with values no fix can have, it is no drive:
// before, it stood in for every later fix.
TEST(MovReader, RecordsThatPassByChanceAreNoTelemetry)
{
    // A sound record written over the noise in one slot of one block.
    struct Plant {
        int block;
        int slot;
        PlainFix fix;
    };
    const auto at = [](uint8_t counter) {
        PlainFix fix;
        fix.sequenceNumber = counter;
        fix.key1 = static_cast<uint8_t>(counter * 3);
        return fix;
    };
    // Its counter follows 42, but 1000000000 is 100 degrees of latitude, so it must not count as
    // the neighbour that confirms record 42.
    PlainFix offTheGlobe = at(43);
    offTheGlobe.latitude = 1000000000;
    struct Case {
        const char* name;
        std::vector<Plant> plants;
        bool telemetry;
    };
    // Telemetry needs two plausible records whose counters follow each other, in the same block or
    // in adjacent ones. The slots between them do not matter: 42 in slot 3 and 43 in slot 20 are
    // enough. A record repeated in each block has no follower, and blocks 0 and 2 are too far
    // apart.
    const Case cases[] = {
        {"only_noise", {}, false},
        {"one_record_off_the_globe", {{1, 5, quickTimeChanceFix()}}, false},
        {"one_record_that_could_be_a_fix", {{1, 5, at(42)}}, false},
        {"the_same_record_in_every_block", {{0, 3, at(42)}, {1, 3, at(42)}, {2, 3, at(42)}, {3, 3, at(42)}}, false},
        {"records_two_blocks_apart", {{0, 3, at(42)}, {2, 9, at(43)}}, false},
        {"next_to_one_off_the_globe", {{1, 3, at(42)}, {1, 4, offTheGlobe}}, false},
        {"two_that_follow_in_a_block", {{1, 20, at(43)}, {1, 3, at(42)}}, true},
        {"two_that_follow_in_next_blocks", {{1, 3, at(42)}, {2, 3, at(43)}}, true},
    };
    for (const Case& c : cases) {
        // Seeded again for each case, so the noise is the same under all of them and the planted
        // records are the sole difference.
        std::mt19937 random(7);
        MovBuilder builder;
        for (int k = 0; k < 4; ++k) {
            MovBlock block;
            for (int r = 0; r < 30; ++r) {
                block.records.push_back(noiseRecord(random));
            }
            builder.blocks.push_back(block);
        }
        for (const Plant& p : c.plants) {
            builder.blocks[p.block].records[p.slot] = encodeRecord(p.fix);
        }
        const TelemetryReading reading = read(builder.build().bytes);
        if (!c.telemetry) {
            expectNoTelemetry(reading, c.name);
            continue;
        }
        EXPECT_EQ(reading.outcome, ReadingOutcome::Telemetry) << c.name;
        // Two valid records are enough to accept the movie, and then all four blocks add their
        // five slots, 4 x 5 = 20, including those that hold nothing but noise.
        EXPECT_EQ(reading.fixes.size(), 20u) << c.name;
        EXPECT_EQ(reading.gsensor ? reading.gsensor->size() : 0u, 4u) << c.name;
    }

    // A recorder's layout, with counters that follow, does not make values off the globe
    // a drive.
    PlainFix farNorth;
    farNorth.latitude = 1000000000;
    expectNoTelemetry(read(withBlocks({4, 9, 14}, farNorth).build().bytes), "every record off the globe");
}

// A recorder that starts before it has a fix writes 'V' records at 0, 0; the drive is
// measured against its first valid fix instead, so its route is kept.
TEST(MovReader, FixesBeforeTheFirstValidOneDoNotBecomeTheReference)
{
    PlainFix noFix;
    noFix.valid = false;
    noFix.latitude = 0;
    noFix.longitude = 0;
    MovBuilder builder;
    builder.blocks.push_back(MovBlock{blockRecords(4, noFix)});
    builder.blocks.push_back(MovBlock{blockRecords(9)}); // 25 N, 121.5 E
    // 31.0 is 6.0 degrees from the first valid fix at 25.0, so this block is refused. Measured
    // from the records at 0, 0, the 25 degree block would be refused as well and no route would be
    // left.
    PlainFix far;
    far.latitude = 310000000;
    builder.blocks.push_back(MovBlock{blockRecords(14, far)});
    const TelemetryReading reading = read(builder.build().bytes);
    EXPECT_EQ(statusesOf(reading.fixes), "VVVVVAAAAAVVVVV");
    EXPECT_EQ(mapPlanForReading(reading).calls, kRouteCalls);
    EXPECT_TRUE(mapPlanForReading(reading).routeScript);
}

TEST(MovReader, EveryFixNotValidClearsTheRoute)
{
    PlainFix base;
    // Records that pass their check but are flagged as having no fix still count as telemetry: the
    // fixes and samples are kept, and the map gets the calls for a missing route, not those for
    // missing telemetry.
    base.valid = false;
    const TelemetryReading reading = read(withBlocks({4, 9}, base).build().bytes);
    EXPECT_EQ(reading.outcome, ReadingOutcome::Telemetry);
    EXPECT_EQ(reading.fixes.size(), 10u);
    EXPECT_EQ(mapPlanForReading(reading).calls, kNoRouteCalls);
    EXPECT_FALSE(mapPlanForReading(reading).routeScript);
    EXPECT_EQ(reading.plotRecordCount, 2);
}

TEST(MovReader, TablesWithoutTelemetry)
{
    const MovBuilder good = withBlocks({4, 9});
    // A first build supplies real chunk offsets. The tables come after the blocks, so replacing
    // them does not move a chunk, and each case differs from a good file in its tables alone.
    const MovFile reference = good.build();
    const auto& offsets = reference.chunkOffsets;
    struct Case {
        const char* name;
        QByteArray tables;
    };
    // Order matters as much as presence: the sound header has to come before the tables, and the
    // description before the chunk table. With two chunk tables the last count decides, so a final
    // count of 0 cancels the good table before it.
    const Case cases[] = {
        {"no_sound_header", stsdAtom(1, 8) + stcoAtom(2, offsets)},
        {"tables_before_sound_header", stsdAtom(1, 8) + stcoAtom(2, offsets) + smhdAtom()},
        {"no_chunk_table", smhdAtom() + stsdAtom(1, 8)},
        {"zero_chunks", smhdAtom() + stsdAtom(1, 8) + stcoAtom(0, offsets)},
        {"negative_count", smhdAtom() + stsdAtom(1, 8) + stcoAtom(-2, offsets)},
        {"last_table_counts_none", smhdAtom() + stsdAtom(1, 8) + stcoAtom(2, offsets) + stcoAtom(0, {})},
        // The audio length is unknown, so the telemetry behind these chunks cannot be found.
        {"chunk_table_before_description", smhdAtom() + stcoAtom(2, offsets) + stsdAtom(1, 8)},
        {"every_chunk_beyond_the_file", smhdAtom() + stsdAtom(1, 8) + stcoAtom(2, {0x7FFFFFF0u, 0xF0000000u})},
        {"count_cut_by_end_of_file", smhdAtom() + stsdAtom(1, 8) + QByteArray("\0\0\0\x10stco\0\0\0\0\0\0", 14)},
    };
    for (const Case& c : cases) {
        MovBuilder builder = good;
        builder.tables = c.tables;
        QByteArray bytes = builder.build().bytes;
        // The 14 bytes hold the atom's size, type, version and flags, and then two of the four
        // count bytes. Without the chop, the atoms that follow would supply the other two and the
        // count would not be cut.
        if (std::string(c.name) == "count_cut_by_end_of_file") {
            bytes.chop(24); // the builder's trailing atoms
        }
        expectNoTelemetry(read(bytes), c.name);
    }
}

TEST(MovReader, DamagedChunksAreDroppedAndTheRestRead)
{
    const MovFile reference = withBlocks({4, 9, 14}).build();
    const auto& c = reference.chunkOffsets;
    const auto size = static_cast<uint32_t>(reference.bytes.size());
    struct Case {
        const char* name;
        std::vector<uint32_t> offsets;
        int32_t count;
        std::size_t blocks;
    };
    // A dropped chunk takes its five fixes and its sample with it but leaves the others alone. An
    // offset of size - 20 lies inside the file yet has no room for a block behind it, and a count
    // of 2 leaves the third good chunk unread.
    const Case cases[] = {
        {"all_good", {c[0], c[1], c[2]}, 3, 3},
        {"offset_beyond_the_file", {c[0], 0xFFFFFF00u, c[2]}, 3, 2},
        {"offset_at_2_pow_31", {c[0], c[1], 0x80000000u}, 3, 2},
        {"offset_just_inside_the_file", {c[0], c[1], size - 20}, 3, 2},
        {"count_beyond_the_table", {c[0], c[1], c[2]}, 0x7FFFFFFF, 3},
        {"count_below_the_table", {c[0], c[1], c[2]}, 2, 2},
    };
    for (const Case& k : cases) {
        MovBuilder builder = withBlocks({4, 9, 14});
        QByteArray tables = smhdAtom() + stsdAtom(1, 8) + stcoAtom(k.count, k.offsets);
        builder.tables = tables;
        QByteArray bytes = builder.build().bytes;
        // With a count this large, whatever follows the table would be taken for further offsets,
        // so the trailing atoms have to go; the three real offsets are then the last bytes of the
        // file.
        if (k.count == 0x7FFFFFFF) {
            bytes.chop(24); // the table runs to the end of the file
        }
        const TelemetryReading reading = read(bytes);
        EXPECT_EQ(reading.outcome, ReadingOutcome::Telemetry) << k.name;
        EXPECT_EQ(reading.fixes.size(), 5 * k.blocks) << k.name;
        ASSERT_TRUE(reading.gsensor) << k.name;
        EXPECT_EQ(reading.gsensor->size(), k.blocks) << k.name;
    }
}

TEST(MovReader, SkipLengthPastTheFileDropsTheBlock)
{
    MovBuilder builder = withBlocks({4, 9});
    MovFile file = builder.build();
    // The second chunk's skip length now points far beyond the end of the file.
    const qsizetype skipAt = static_cast<qsizetype>(file.chunkOffsets[1] + builder.audioBytes() + 2);
    file.bytes[skipAt] = '\xFF';
    file.bytes[skipAt + 1] = '\xFF';
    const TelemetryReading reading = read(file.bytes);
    EXPECT_EQ(reading.fixes.size(), 5u);
    EXPECT_EQ(reading.gsensor->size(), 1u);

    // A file cut inside its last block loses that block only.
    const MovFile cut = withBlocks({4, 9}).build();
    const QByteArray tables = cut.bytes.mid(static_cast<qsizetype>(cut.tailStart));
    // Bytes before the cut keep their positions, so the first chunk's offset in the appended
    // tables still holds; the second block has just 1000 bytes of its own before the tables begin.
    QByteArray truncated = cut.bytes.left(static_cast<qsizetype>(cut.blockPositions[1] + 1000));
    truncated.append(tables);
    const TelemetryReading lastCut = read(truncated);
    EXPECT_EQ(countersOf(lastCut.fixes), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(lastCut.gsensor->size(), 1u);

    // Cut inside the second chunk's audio: its skip length reads bytes of the tables.
    QByteArray inAudio = cut.bytes.left(static_cast<qsizetype>(cut.chunkOffsets[1] + 10));
    inAudio.append(tables);
    EXPECT_EQ(countersOf(read(inAudio).fixes), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(MovReader, SecondTableAddsItsChunksAfterTheFirst)
{
    const MovFile reference = withBlocks({4, 9, 14}).build();
    const auto& c = reference.chunkOffsets;
    MovBuilder builder = withBlocks({4, 9, 14});
    // The count of the last table decides how many of all the chunks found are read.
    builder.tables = smhdAtom() + stsdAtom(1, 8) + stcoAtom(1, {c[0]}) + stcoAtom(2, {c[2], c[1]});
    const TelemetryReading reading = read(builder.build().bytes);
    EXPECT_EQ(countersOf(reading.fixes), (std::vector<int>{0, 1, 2, 3, 4, 10, 11, 12, 13, 14}));
}

// The audio length is a 32-bit product, as the recorder computes it: 2 x 2^30 x 2 is 0.
TEST(MovReader, AudioLengthComesFromTheLastDescription)
{
    // The lengths are channels x rate x 2: 1 x 8 gives 16 bytes, 2 x 11 gives 44 and 2 x 8000
    // gives 32000.
    for (const auto& [channels, rate] : {std::pair<uint16_t, uint32_t>{1, 8}, {2, 11}, {2, 8000}, {2, 0x40000000u}}) {
        MovBuilder builder = withBlocks({4, 9});
        builder.channels = channels;
        builder.rateValue = rate;
        const MovFile file = builder.build();
        // The first description would make the audio 7 x 3 x 2 = 42 bytes long, which matches none
        // of the cases, so using it would look for each block in the wrong place.
        builder.tables = smhdAtom() + stsdAtom(7, 3) + stsdAtom(channels, rate) + stcoAtom(2, file.chunkOffsets);
        const TelemetryReading reading = read(builder.build().bytes);
        EXPECT_EQ(countersOf(reading.fixes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}))
            << channels << "x" << rate;
    }
}

TEST(MovReader, OnlyTheLast512000BytesAreSearched)
{
    MovBuilder builder = withBlocks({4, 9});
    // More than the window's size, so the blocks fall outside the last 512000 bytes while the
    // tables stay inside.
    builder.paddingBeforeTables = 600000;
    const MovFile file = builder.build();
    ASSERT_GT(file.bytes.size(), 512000);
    const TelemetryReading reading = read(file.bytes);
    EXPECT_EQ(reading.fixes.size(), 10u) << "blocks outside the window are read from the file";

    // As many zero bytes as the window is long push the tables wholly in front of it, so the same
    // good movie now counts as having none.
    QByteArray longer = file.bytes;
    longer.append(QByteArray(512000, '\0'));
    expectNoTelemetry(read(longer), "tables before the window");
}

TEST(MovReader, ShortAndEmptyFiles)
{
    // Literals with zero bytes need their length passed, or QByteArray would stop at the first
    // zero. The last one claims five offsets but ends two bytes into the first.
    const QByteArray smallCases[] = {
        QByteArray("x"),        QByteArray("smhd"),
        QByteArray("smhdstsd"), QByteArray("smhd") + stsdAtom(1, 8).left(20),
        QByteArray("smhdstco"), smhdAtom() + stsdAtom(1, 8) + QByteArray("\0\0\0\x10stco\0\0\0\0\0\0\0\x05\0\0", 18),
    };
    for (const QByteArray& bytes : smallCases) {
        // The input can hold zero bytes that would end a message early, so its hex form names the
        // case.
        expectNoTelemetry(read(bytes), bytes.toHex().constData());
    }
    // An empty file is unreadable, which is not the same as having no telemetry: it carries an
    // error text and plans no map calls at all, so the map is left as it is.
    const TelemetryReading empty = read(QByteArray());
    EXPECT_EQ(empty.outcome, ReadingOutcome::Unreadable);
    EXPECT_TRUE(mapPlanForReading(empty).calls.empty());
    EXPECT_FALSE(empty.errorString.isEmpty());
}

// A block is first read as far as the longest skip seen before it; a longer skip, one past
// any guess, must still be read whole.
TEST(MovReader, SkipLengthsOfEveryKindFindTheirBlocks)
{
    // The order within a run matters, since what was seen earlier decides how much is read at
    // first: 4000 after 300 and 5, then 65535, the largest skip 16 bits can hold, then 0. The run
    // with 255, 256 and 257 crosses from one significant byte to two.
    const std::vector<std::vector<uint16_t>> runs = {
        {0, 0, 0},
        {3, 200, 3, 255, 256, 257},
        {300, 5, 4000, 65535, 0},
        {131, 12, 49, 86, 123, 20},
    };
    for (const auto& skips : runs) {
        std::vector<int> newest;
        for (std::size_t k = 0; k < skips.size(); ++k) {
            newest.push_back(static_cast<int>(4 + 5 * k));
        }
        MovBuilder builder = withBlocks(newest);
        for (std::size_t k = 0; k < skips.size(); ++k) {
            builder.blocks[k].skip = skips[k];
            // Marks the block with its own index, so a sample taken from the wrong place shows up:
            // block 3 must give 3 / 64.
            builder.blocks[k].gx = static_cast<uint32_t>(k);
        }
        const TelemetryReading reading = read(builder.build().bytes);
        ASSERT_EQ(reading.outcome, ReadingOutcome::Telemetry) << "skips from " << skips[0];
        // With newest counters 4, 9, 14 and so on, n blocks give 0 to 5n - 1 without a gap or a
        // repeat; one lost or misplaced block breaks the sequence.
        std::vector<int> expected(5 * skips.size());
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(countersOf(reading.fixes), expected) << "skips from " << skips[0];
        ASSERT_TRUE(reading.gsensor);
        ASSERT_EQ(reading.gsensor->size(), skips.size());
        for (std::size_t k = 0; k < skips.size(); ++k) {
            EXPECT_EQ((*reading.gsensor)[k].gsX, static_cast<float>(k) / 64.0f) << "block " << k;
        }
    }
}
