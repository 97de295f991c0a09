#include "TelemetryFixtures.h"

#include "telemetry/FixDecoding.h"
#include "telemetry/RecordCodec.h"
#include "telemetry/RecordPlausibility.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

using namespace tvx::telemetry;
using namespace tvx::telemetry::testing;

namespace {

GPS_BINARY_INFO recordOf(const QByteArray& bytes)
{
    return *recordFromBytes(bytes);
}

// A recorder fix in Taipei, as the tests write them, with some fields changed.
template <typename Change>
PlainFix fixWith(Change change)
{
    PlainFix fix;
    change(fix);
    return fix;
}

constexpr uint16_t kCmPerSecondAt700Knots = 36011; // 700 knots is 36011.5 cm/s

} // namespace

TEST(RecordPlausibility, RecordsThatCannotBeAFixDoNotPass)
{
    struct Case {
        const char* name;
        PlainFix fix;
        bool passes;
    };
    const Case cases[] = {
        {"recorder_fix", PlainFix{}, true},
        // What a recorder writes before its first fix: no position, no speed, and no date
        // or time either, or the time of its own clock.
        {"no_fix_yet_all_zero", fixWith([](PlainFix& f) {
             f.valid = false;
             f.latitude = f.longitude = 0;
             f.year = f.month = f.day = f.hour = f.minute = f.second = 0;
         }),
         true},
        {"no_fix_with_clock_time", fixWith([](PlainFix& f) {
             f.valid = false;
             f.latitude = f.longitude = 0;
         }),
         true},
        {"parked", fixWith([](PlainFix& f) { f.speed = 0; }), true},
        {"north_pole", fixWith([](PlainFix& f) { f.latitude = 900000000; }), true},
        {"south_pole", fixWith([](PlainFix& f) { f.latitude = -900000000; }), true},
        {"past_the_north_pole", fixWith([](PlainFix& f) { f.latitude = 900001000; }), false},
        {"past_the_south_pole", fixWith([](PlainFix& f) { f.latitude = -900001000; }), false},
        {"date_line_east", fixWith([](PlainFix& f) { f.longitude = 1800000000; }), true},
        {"date_line_west", fixWith([](PlainFix& f) { f.longitude = -1800000000; }), true},
        {"past_the_date_line", fixWith([](PlainFix& f) { f.longitude = 1800010000; }), false},
        {"past_the_date_line_west", fixWith([](PlainFix& f) { f.longitude = -1800010000; }), false},
        {"fastest_car", fixWith([](PlainFix& f) { f.speed = kCmPerSecondAt700Knots; }), true},
        {"faster_than_any_car", fixWith([](PlainFix& f) { f.speed = kCmPerSecondAt700Knots + 1; }), false},
        {"highest_stored_speed", fixWith([](PlainFix& f) { f.speed = 65535; }), false},
        {"last_minute_of_the_day", fixWith([](PlainFix& f) {
             f.hour = 23;
             f.minute = 59;
             f.second = 59;
         }),
         true},
        {"leap_second", fixWith([](PlainFix& f) {
             f.hour = 23;
             f.minute = 59;
             f.second = 60;
         }),
         true},
        {"second_61", fixWith([](PlainFix& f) { f.second = 61; }), false},
        {"minute_60", fixWith([](PlainFix& f) { f.minute = 60; }), false},
        {"hour_24", fixWith([](PlainFix& f) { f.hour = 24; }), false},
        {"december_31", fixWith([](PlainFix& f) {
             f.month = 12;
             f.day = 31;
         }),
         true},
        // Not a calendar date, yet within the fields' bounds: kept, with an empty time.
        {"february_30", fixWith([](PlainFix& f) {
             f.month = 2;
             f.day = 30;
         }),
         true},
        {"month_0", fixWith([](PlainFix& f) { f.month = 0; }), false},
        {"month_13", fixWith([](PlainFix& f) { f.month = 13; }), false},
        {"day_0", fixWith([](PlainFix& f) { f.day = 0; }), false},
        {"year_without_month_or_day", fixWith([](PlainFix& f) {
             f.month = 0;
             f.day = 0;
         }),
         false},
        // A record without a fix is no excuse for a place off the globe.
        {"no_fix_off_the_globe", fixWith([](PlainFix& f) {
             f.valid = false;
             f.latitude = -1883604700;
         }),
         false},
        // The records that passed their check bytes by chance in two ordinary movies.
        {"quicktime_sample", quickTimeChanceFix(), false},
        {"action_camera", fixWith([](PlainFix& f) {
             f.sequenceNumber = 126;
             f.latitude = 784838770;
             f.longitude = 366038500;
             f.speed = 54480; // 1059 knots
             f.course = 7539;
             f.year = 3627;
             f.month = 0;
             f.day = 31;
             f.hour = 6;
             f.minute = 12;
             f.second = 17;
         }),
         false},
    };
    for (const Case& c : cases) {
        const GPS_BINARY_INFO stored = recordOf(encodeRecord(c.fix));
        ASSERT_TRUE(validateChecksum(stored)) << c.name;
        EXPECT_EQ(isPlausibleFix(decodeRecord(descramble(stored))), c.passes) << c.name;
        EXPECT_EQ(recordPasses(stored), c.passes) << c.name;
        // The decoder of a block leaves out what does not pass, as it leaves out a record
        // whose check bytes do not match.
        EXPECT_EQ(convertBinaryToNMEA({stored}).size(), c.passes ? 1u : 0u) << c.name;
        EXPECT_FALSE(recordPasses(recordOf(damagedRecord(c.fix)))) << c.name << ", damaged";
    }
}

TEST(RecordPlausibility, PassingRecordsAgreeWhenTheirCountersFollowEachOther)
{
    using Groups = std::vector<std::vector<uint8_t>>;
    struct Case {
        const char* name;
        Groups groups;
        bool agreed;
    };
    const Case cases[] = {
        {"no_record", {}, false},
        {"empty_groups", {{}, {}, {}}, false},
        {"one_record", {{42}}, false},
        {"one_record_in_every_group", {{42}, {42}, {42}, {42}}, false},
        {"a_repeat_is_no_step", {{42, 42, 42}}, false},
        {"gap_of_two", {{42, 44}}, false},
        {"next_in_the_group", {{42, 43}}, true},
        {"before_in_the_group", {{43, 42}}, true},
        {"across_the_wrap", {{0, 255}}, true},
        {"next_group", {{42}, {43}}, true},
        {"previous_group", {{43}, {42}}, true},
        {"a_group_between", {{42}, {}, {43}}, false},
        {"late_in_the_file", {{7}, {200}, {100}, {120, 30, 121}}, true},
    };
    for (const Case& c : cases) {
        RecordAgreement agreement;
        for (const std::vector<uint8_t>& group : c.groups) {
            agreement.nextGroup();
            for (const uint8_t counter : group) {
                agreement.add(counter);
            }
        }
        EXPECT_EQ(agreement.agreed(), c.agreed) << c.name;
    }
}

// A block's passing records go to the agreement as one group, whatever their order.
TEST(RecordPlausibility, NewestValidFixesFeedsTheBlocksCountersAsOneGroup)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> passing; // counters of the block's passing records
        bool agreed;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"one", {90}, false},
        {"apart", {90, 3, 200}, false},
        {"two_in_any_order", {90, 3, 200, 89}, true},
    };
    for (const Case& c : cases) {
        std::vector<GPS_BINARY_INFO> block;
        for (const uint8_t counter : c.passing) {
            block.push_back(recordOf(encodeRecord(PlainFix{.sequenceNumber = counter})));
        }
        // A passing record that cannot be a fix, with a counter next to every one above.
        for (const uint8_t counter : c.passing) {
            PlainFix offTheGlobe{.sequenceNumber = static_cast<uint8_t>(counter + 1)};
            offTheGlobe.latitude = 1000000000;
            block.push_back(recordOf(encodeRecord(offTheGlobe)));
        }
        block.resize(kRecordsPerBlock, GPS_BINARY_INFO{});
        FixTimeCache times;
        RecordAgreement agreement;
        const GpsInfoList newest = newestValidFixes(block, 5, times, &agreement);
        EXPECT_EQ(newest.size(), c.passing.size()) << c.name;
        EXPECT_EQ(agreement.agreed(), c.agreed) << c.name;
    }
}

// The readers check the stored fields, the decoder's callers the decoded fix: both must
// say the same of every record, at the edges of the bounds (where single precision rounds
// a stored value onto the bound) and of any content.
TEST(RecordPlausibility, StoredAndDecodedChecksAgree)
{
    std::vector<GPS_BINARY_INFO> records;
    for (const int32_t edge : {900000000, 1800000000}) {
        for (int32_t d = -200; d <= 200; ++d) {
            for (const int sign : {1, -1}) {
                PlainFix fix;
                (edge == 900000000 ? fix.latitude : fix.longitude) = sign * (edge + d);
                records.push_back(recordOf(encodeRecord(fix)));
            }
        }
    }
    for (int speed = 35900; speed <= 36100; ++speed) {
        PlainFix fix;
        fix.speed = static_cast<uint16_t>(speed);
        records.push_back(recordOf(encodeRecord(fix)));
    }
    std::mt19937 random(90);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes(50, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random() & 0xFF);
        }
        records.push_back(recordOf(withCheckBytes(bytes)));
    }
    int passing = 0;
    for (const GPS_BINARY_INFO& stored : records) {
        const GPS_NMEA_INFO decoded = decodeRecord(descramble(stored));
        ASSERT_EQ(recordPasses(stored), isPlausibleFix(decoded))
            << decoded.latitude << " " << decoded.longitude << " " << decoded.speedKnots;
        passing += recordPasses(stored) ? 1 : 0;
    }
    EXPECT_GT(passing, 0);
    EXPECT_LT(passing, int(records.size()));
}
