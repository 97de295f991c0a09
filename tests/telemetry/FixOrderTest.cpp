/*
 * Pins down the order given to fixes whose one-byte counters wrap from 255 to 0. The unwrapper is
 * checked against worked tables and the list sort against hand-made cases; two random tests then
 * compare the faster code with a plain, slower computation. The unwrapper keeps state between
 * feeds, so a counter's value depends on those fed before it, and a sorted result depends on which
 * counter stood first in the list.
 */
#include "TelemetryFixtures.h"

#include "telemetry/FixDecoding.h"
#include "telemetry/RecordCodec.h"
#include "telemetry/SequenceUnwrapper.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace tvx::telemetry;
using tvx::telemetry::testing::countersOf;

namespace {

GpsInfoList withCounters(const std::vector<int>& counters)
{
    GpsInfoList list;
    for (std::size_t i = 0; i < counters.size(); ++i) {
        GPS_NMEA_INFO fix;
        fix.sequenceNumber = static_cast<uint8_t>(counters[i]);
        fix.second = static_cast<uint32_t>(i); // tells equal counters apart
        list.push_back(fix);
    }
    return list;
}

// Both ends count, so range(240, 255) holds 16 values. Keep to at or above from - 1, which gives
// an empty list; anything lower makes a negative size that the cast turns into a huge one.
std::vector<int> range(int from, int to) // inclusive
{
    std::vector<int> values(static_cast<std::size_t>(to - from + 1));
    std::iota(values.begin(), values.end(), from);
    return values;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(SequenceUnwrapper, FeedsAcrossTheHalves)
{
    struct Case {
        const char* name;
        int start;
        std::vector<int> fed;
        std::vector<int> unwrapped;
    };
    // A start below 128 reads lower counters one lap up: 100 gives 100 + 256 = 356, while 200
    // stays 200. From the upper half 0 opens the next lap as 256, but 16 stays 16. From the lower
    // half 128 goes on to 384, but 144 fed first stays 144 and leaves 127 at 383. After 240, 0,
    // 130, 255 a second lap opens, so 1 gives 512 + 1 = 513.
    const Case cases[] = {
        {"start_fed_again", 200, {200, 200}, {200, 200}},
        {"lower_start_counts_as_following", 100, {100, 200, 50}, {356, 200, 306}},
        {"upper_to_lower_wrap", 250, {250, 255, 0, 15, 16}, {250, 255, 256, 271, 272}},
        {"only_top_nibble_zero_wraps", 250, {16, 0}, {16, 256}},
        {"lower_to_upper", 120, {120, 127, 128, 143, 144}, {376, 383, 384, 399, 400}},
        {"144_does_not_switch", 120, {144, 127}, {144, 383}},
        {"two_wraps", 240, {240, 0, 130, 255, 1}, {240, 256, 386, 511, 513}},
        {"same_counter_twice", 250, {3, 3}, {259, 259}},
    };
    for (const Case& c : cases) {
        SequenceUnwrapper u;
        u.start(static_cast<uint8_t>(c.start));
        std::vector<int> got;
        for (int counter : c.fed) {
            got.push_back(u.feed(static_cast<uint8_t>(counter)));
        }
        EXPECT_EQ(got, c.unwrapped) << c.name;
    }
}

struct SortCase {
    const char* name;
    std::vector<int> input;
    bool rising;
    std::vector<int> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SortCase; without it a failing case is printed as raw bytes.
void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.name;
}

class BubbleSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(BubbleSort, OrdersByUnwrappedCounter)
{
    GpsInfoList list = withCounters(GetParam().input);
    gpsNMEADataBubbleSort(list, GetParam().rising);
    EXPECT_EQ(countersOf(list), GetParam().expected);
}

namespace {
std::vector<int> reversed(std::vector<int> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}
const std::vector<int> kWrapped30 = concat(range(240, 255), range(0, 13));
} // namespace

// {3, 250} and {250, 3} both end as {250, 3}, since 3 reads as 259 from either start. In {100,
// 200, 50} the values are 356, 200 and 306, which gives 200, 50, 100. The names become part of the
// test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fixes, BubbleSort,
    ::testing::Values(SortCase{"empty", {}, true, {}}, SortCase{"one", {77}, true, {77}},
                      SortCase{"wrap_rising", {250, 3, 252, 1, 254, 255, 0, 2}, true, {250, 252, 254, 255, 0, 1, 2, 3}},
                      SortCase{
                          "wrap_falling", {250, 3, 252, 1, 254, 255, 0, 2}, false, {3, 2, 1, 0, 255, 254, 252, 250}},
                      SortCase{"block_stored_low_first", concat(range(0, 13), range(240, 255)), true, kWrapped30},
                      SortCase{"block_stored_falling", reversed(kWrapped30), true, kWrapped30},
                      SortCase{"block_across_middle", concat(range(130, 143), range(114, 129)), true, range(114, 143)},
                      SortCase{"lower_first_follows_upper", {100, 200, 50}, true, {200, 50, 100}},
                      SortCase{"low_then_high_swaps", {3, 250}, true, {250, 3}},
                      SortCase{"high_then_low_stays", {250, 3}, true, {250, 3}},
                      SortCase{"middle", {130, 120, 125, 140}, true, {120, 125, 130, 140}},
                      SortCase{"plain_falling", {1, 5, 3}, false, {5, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BubbleSortStability, EqualCountersKeepTheirOrder)
{
    // The 4s start at positions 1 and 3, the 9s at 0 and 2; the sort must exchange neighbours on a
    // strict difference for these positions to stay in rising order.
    GpsInfoList list = withCounters({9, 4, 9, 4});
    gpsNMEADataBubbleSort(list, true);
    ASSERT_EQ(countersOf(list), (std::vector<int>{4, 4, 9, 9}));
    EXPECT_EQ(list[0].second, 1u);
    EXPECT_EQ(list[1].second, 3u);
    EXPECT_EQ(list[2].second, 0u);
    EXPECT_EQ(list[3].second, 2u);
}

// The reader sorts counters before decoding and decodes only the five newest: on any
// block this must pick the same records, in the same order, as decoding and sorting all.
TEST(NewestValidFixes, MatchDecodingAndSortingTheWholeBlock)
{
    // A fixed seed and plain % instead of a standard distribution give the same rounds with any
    // standard library, so a failing round can be repeated.
    std::mt19937 random(20240517);
    // Many starts lie near the edges where unwrapping changes, and the run of 30 crosses them:
    // from 250 it reaches 279, stored as 23.
    const int starts[] = {0, 5, 14, 100, 113, 120, 126, 127, 128, 140, 200, 226, 240, 250, 255};
    for (int round = 0; round < 3000; ++round) {
        const int start = starts[round % std::size(starts)] + static_cast<int>(random() % 3);
        std::vector<GPS_BINARY_INFO> stored;
        // The turn of the ring moves with the round: in round 1, slot 0 holds start + 1 and slot
        // 29 holds start.
        for (int r = 0; r < 30; ++r) {
            // Mostly a run of counters in ring order, some repeated, some far off.
            int counter = start + static_cast<int>((r + round) % 30);
            if (random() % 8 == 0) {
                counter = static_cast<int>(random() % 256);
            }
            tvx::telemetry::testing::PlainFix fix;
            fix.sequenceNumber = static_cast<uint8_t>(counter);
            fix.second = static_cast<uint32_t>(r);
            fix.key1 = static_cast<uint8_t>(random());
            fix.key2 = static_cast<uint8_t>(random());
            // About one record in five is damaged, so the five newest counters often include one
            // that cannot be used and the search has to go on to older records.
            const bool damaged = random() % 5 == 0;
            const QByteArray bytes =
                damaged ? tvx::telemetry::testing::damagedRecord(fix) : tvx::telemetry::testing::encodeRecord(fix);
            stored.push_back(*recordFromBytes(bytes));
        }
        GpsInfoList all = convertBinaryToNMEA(stored);
        gpsNMEADataBubbleSort(all, true);
        FixTimeCache times;
        const GpsInfoList newest = newestValidFixes(stored, 5, times);
        const std::size_t expected = std::min<std::size_t>(5, all.size());
        ASSERT_EQ(newest.size(), expected) << "round " << round;
        for (std::size_t k = 0; k < expected; ++k) {
            // Rising order puts the newest at the back: with 24 fixes decoded and 5 expected, k =
            // 0 is compared with index 19.
            const GPS_NMEA_INFO& want = all[all.size() - expected + k];
            EXPECT_EQ(newest[k].sequenceNumber, want.sequenceNumber) << "round " << round;
            EXPECT_EQ(newest[k].second, want.second) << "round " << round << ": a different record";
            EXPECT_EQ(newest[k].dateTime, want.dateTime);
        }
    }
}

// The sort is computed on counters with shortcuts; the described exchange of neighbours,
// done literally, is the oracle.
TEST(BubbleSortOrder, MatchesTheLiteralExchangeOfNeighbours)
{
    // Returns for each final place the index its counter came from: {3, 250} rising gives {1, 0}.
    // One unwrapper serves all passes, so each comparison inherits the state left by the one
    // before, and feeding j before j + 1 is part of the result.
    const auto literal = [](std::vector<uint8_t> counters, bool rising) {
        std::vector<uint32_t> from(counters.size());
        std::iota(from.begin(), from.end(), 0u);
        // An empty list has no counters[0] to start from, and its size() - 1 would wrap to a huge
        // index.
        if (counters.size() <= 1) {
            return from;
        }
        SequenceUnwrapper u;
        u.start(counters[0]);
        for (std::size_t last = counters.size() - 1; last >= 1; --last) {
            for (std::size_t j = 0; j < last; ++j) {
                const int32_t ua = u.feed(counters[j]);
                const int32_t ub = u.feed(counters[j + 1]);
                if (rising ? ua > ub : ua < ub) {
                    std::swap(counters[j], counters[j + 1]);
                    std::swap(from[j], from[j + 1]);
                }
            }
        }
        return from;
    };
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        const std::size_t n = random() % 41;
        const int base = static_cast<int>(random() % 256);
        // Two rounds in three keep the counters within 40 of base, which makes equal and close
        // ones frequent.
        const int spread = (round % 3 == 0) ? 256 : 40;
        std::vector<uint8_t> counters(n);
        for (auto& c : counters) {
            c = static_cast<uint8_t>(base + static_cast<int>(random() % spread));
        }
        if (round % 4 == 1 && n > 0) {
            // A ring of records: a rising run turned round, now and then a counter repeated.
            const std::size_t turn = random() % n;
            for (std::size_t i = 0; i < n; ++i) {
                // With base 250, n 10 and turn 4 this gives 254, 255, 0, 1, 2, 3 and then 250 to
                // 253.
                counters[i] = static_cast<uint8_t>(base + static_cast<int>((i + turn) % n));
                if (i > 0 && random() % 10 == 0) {
                    counters[i] = counters[i - 1];
                }
            }
        }
        for (const bool rising : {true, false}) {
            // Indices are compared, not counters, so a wrong order among equal counters fails too.
            ASSERT_EQ(bubbleSortOrder(counters, rising), literal(counters, rising))
                << "round " << round << (rising ? " rising" : " falling");
        }
    }
}
