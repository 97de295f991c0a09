/*
 * Pins the conversions from stored readings to texts: positions to degrees, minutes and seconds,
 * knots to whole km/h, and doubles to fixed decimals. The position and speed checks are tables of
 * value cases, each row becoming a named test. The number checks compare fixedText with printf
 * digit for digit under the C locale, then repeat under a decimal comma locale, where printf
 * itself changes and fixedText must not.
 */
#include "geo/Conversions.h"
#include "geo/NumberText.h"

#include "DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace tvx::geo;

// A stored position is degrees times 100, so 2503.75 means 25.0375 degrees. That floors to 25, the
// rest gives 0.0375 * 60 = 2.25 minutes, and 0.25 * 60 leaves 15.00 seconds. The field named hour
// holds the whole degrees.
struct PositionCase {
    float stored;
    float degrees;
    const char* hour;
    const char* minute;
    const char* second;
};

class PositionTexts : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionTexts, DegreesMinutesSeconds)
{
    const PositionCase& c = GetParam();
    // Both flag values must give the same degrees.
    for (char flag : {char(1), char(0)}) {
        const float degrees = convertDegree(c.stored, flag);
        // Exact float equality: the degrees come out as the very float the literal names, and the
        // three texts below are derived from it.
        EXPECT_EQ(degrees, c.degrees);
        EXPECT_EQ(convertDegreeHourToString(degrees), c.hour);
        EXPECT_EQ(convertDegreeMinToString(degrees), c.minute);
        EXPECT_EQ(convertDegreeSecToString(degrees), c.second);
    }
}

// The last row shows the floor at work: -0.125 goes down to -1, which leaves 0.875 * 60 = 52.5, so
// 52 minutes and 30.00 seconds.
INSTANTIATE_TEST_SUITE_P(
    Table, PositionTexts,
    ::testing::Values(PositionCase{2503.75f, 25.0375f, "25", "2", "15.00"},
                      PositionCase{12130.5f, 121.305f, "121", "18", "18.00"},
                      PositionCase{0.0f, 0.0f, "0", "0", "0.00"},
                      // Floored towards minus infinity: -34 degrees plus 12 minutes.
                      PositionCase{-3380.0f, -33.8f, "-34", "12", "0.00"},
                      // Single precision steps: the seconds come from 39.531235 (a float), 52.445068.
                      PositionCase{3953.1234f, 39.531234f, "39", "31", "52.45"},
                      PositionCase{-12.5f, -0.125f, "-1", "52", "30.00"}),
    [](const ::testing::TestParamInfo<PositionCase>& info) {
        // Test names take no sign or point, so -3380 becomes minus_33800000.
        const long long scaled = std::llround(double(info.param.stored) * 10000);
        return (scaled < 0 ? "minus_" : "stored_") + std::to_string(scaled < 0 ? -scaled : scaled);
    });

// The km/h value is cut, not rounded: 107.99 * 1.852 is about 199.997 and must still give 199,
// while 108 gives 200.016 and so 200.
struct SpeedCase {
    float knots;
    int kmh;
    const char* text;
};

class SpeedTexts : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedTexts, WholeKmhInBothForms)
{
    const SpeedCase& c = GetParam();
    EXPECT_EQ(speedInKmh(c.knots), c.kmh);
    EXPECT_EQ(convertKnotsToKmh(c.knots), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedTexts,
                         ::testing::Values(SpeedCase{5.4f, 10, "10"}, SpeedCase{107.99f, 199, "199"},
                                           SpeedCase{108.0f, 200, "200"}, SpeedCase{0.0f, 0, "0"},
                                           SpeedCase{120.0f, 222, "222"}, SpeedCase{655.35f, 1213, "1213"}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                             return "centiknots_" + std::to_string(std::lround(info.param.knots * 100));
                         });

TEST(NumberText, OutOfRangeValuesSaturateInsteadOfOverflowing)
{
    EXPECT_EQ(saturatingInt(1e30), 2147483647);
    EXPECT_EQ(saturatingInt(-1e30), -2147483647 - 1);
    // NaN compares false with both limits, so it needs an answer of its own.
    EXPECT_EQ(saturatingInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(convertDegreeHourToString(std::numeric_limits<float>::infinity()), "2147483647");
}

TEST(NumberText, FixedTextMatchesTheCLocalePrintf)
{
    // At two decimals 0.125 is an exact tie and goes to the even 0.12, while 2.675 is stored
    // slightly low and gives 2.67. The tiny negative value keeps its sign as -0.00.
    for (double value :
         {0.0, -0.0, 25.0375, -25.0375, 0.125, 0.375, 1e-7, 123456789.123456789, -0.0000005, 2.675, 0.005}) {
        for (int decimals : {2, 6}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            EXPECT_EQ(fixedText(value, decimals), expected) << value;
        }
    }
}

// Positions, speeds and seconds of every size, ties and near-ties included: the quick
// path for ordinary values must never write other digits than the exact conversion.
TEST(NumberText, FixedTextMatchesPrintfOnManyValues)
{
    std::mt19937_64 random(20261220);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 300000; ++i) {
        // The exponent runs from -4 to 9, so magnitudes go from 0.0001 to a thousand million.
        const double magnitude = std::pow(10.0, static_cast<double>(i % 14) - 4.0);
        double value = unit(random) * magnitude;
        if (i % 3 == 0) {
            // A tie or a hair beside one at six decimals.
            value = (std::round(value * 1e6) + 0.5) / 1e6 + static_cast<double>(i % 5 - 2) * 1e-17;
        }
        const int decimals = i % 2 == 0 ? 6 : 2;
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
        // Stops at the first mismatch, and the hexadecimal form names the exact double that caused
        // it.
        ASSERT_EQ(fixedText(value, decimals), expected) << std::hexfloat << value;
    }
}

TEST(NumberText, DecimalPointUnderADecimalCommaLocale)
{
    // Lives to the end of the test, and its destructor puts the earlier LC_NUMERIC back for the
    // tests that follow.
    tvx::testing::DecimalCommaLocale german;
    ASSERT_TRUE(german.active()) << "no de_DE.UTF-8 in " << german.folder() << " (made by make_test_locale)";
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.2f", 15.0);
    ASSERT_STREQ(printed, "15,00"); // the locale really is in force
    EXPECT_EQ(convertDegreeSecToString(25.0375f), "15.00");
    EXPECT_EQ(fixedText(25.0375, 6), "25.037500");
}

} // namespace
