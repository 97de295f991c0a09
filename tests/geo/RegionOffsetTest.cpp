/*
 * Checks the table of shifted positions, the interpolation between its nodes and the mask that
 * decides where the shift applies. Row and column count whole degrees from 18 north and 72 east,
 * and a node holds the shifted position itself, in units of 1/8388608 degree, not a difference.
 * The grid tests read nodes directly; the others go through applyRegionOffset, which overwrites
 * its two arguments and reports whether it did. Outside the region the arguments must come back
 * unchanged.
 */
#include "geo/RegionOffset.h"
#include "geo/RegionOffsetGrid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

using namespace tvx::geo;

// Row 20, column 40 is the node at 38 north, 112 east. Neither index is checked, so callers must
// stay inside kGridRows and kGridColumns.
RegionOffsetNode node(int row, int column)
{
    return gRegionOffsetGrid()[row * kGridColumns + column];
}

TEST(RegionOffsetGrid, FixedNodesHoldTheirStoredPairs)
{
    struct Row {
        int row, column;
        int32_t latitude, longitude;
    };
    // The last entry, 54 north and 135 east, holds INT32_MIN twice instead of a position, which is
    // why the sweep over all nodes skips it.
    for (const Row& r :
         {Row{0, 0, 150972957, 603996632}, Row{1, 1, 159361565, 612385249}, Row{20, 40, 318772397, 939578953},
          Row{36, 62, 452984819, 1124073475}, Row{36, 63, INT32_MIN, INT32_MIN}}) {
        EXPECT_EQ(node(r.row, r.column).latitude, r.latitude) << r.row << "," << r.column;
        EXPECT_EQ(node(r.row, r.column).longitude, r.longitude) << r.row << "," << r.column;
    }
}

TEST(RegionOffsetGrid, OtherNodesAreTheApproximationRounded)
{
    double latitude = 0;
    double longitude = 0;
    // The approximation gives 38.000620 here, while the stored node (20, 40) is 318772397 /
    // 8388608 = 38.000631. A fixed node therefore can't be replaced by the computed value.
    regionShiftedPosition(38.0, 112.0, latitude, longitude);
    EXPECT_NEAR(latitude, 38.000620, 5e-7);
    EXPECT_NEAR(longitude, 112.006533, 5e-7);

    // Absolute shifted positions, a few arc seconds from the node.
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            if (row == 36 && column == 63)
                continue;
            // Latitude may lie 15 arc seconds to either side of the node. Longitude is centred on
            // 17.5 with the same tolerance, so its shift must lie between 0 and 35 arc seconds,
            // eastwards.
            const RegionOffsetNode n = node(row, column);
            EXPECT_NEAR(n.latitude / kGridUnit, 18.0 + row, 15.0 / 3600) << row << "," << column;
            EXPECT_NEAR(n.longitude / kGridUnit, 72.0 + column + 17.5 / 3600, 17.5 / 3600) << row << "," << column;
        }
    }
    // 30 north, 110 east is row 12, column 38, a node that must equal the approximation rounded to
    // the nearest grid unit.
    regionShiftedPosition(30.0, 110.0, latitude, longitude);
    EXPECT_EQ(node(12, 38).latitude, std::lround(latitude * kGridUnit));
    EXPECT_EQ(node(12, 38).longitude, std::lround(longitude * kGridUnit));
}

TEST(RegionOffset, PositionOnANodeInsideTheRegionGivesTheStoredNode)
{
    double latitude = 38.0;
    double longitude = 112.0;
    ASSERT_TRUE(isInOffsetRegion(latitude, longitude));
    EXPECT_TRUE(applyRegionOffset(latitude, longitude));
    // On a node both fractions are zero, so the other three corners add nothing. Exact equality
    // holds because 8388608 is a power of two and the division loses no bits.
    EXPECT_EQ(latitude, 318772397 / 8388608.0);
    EXPECT_EQ(longitude, 939578953 / 8388608.0);
}

TEST(RegionOffset, BetweenNodesWeightsEachNodeByItsNearness)
{
    // Unequal fractions in both directions, so swapped weights or nodes show.
    const double lat = 38.25;
    const double lng = 112.75;
    // The fractions are 0.25 north and 0.75 east, so a, b, c and d weigh 0.1875, 0.5625, 0.0625
    // and 0.1875, which add up to 1.
    const RegionOffsetNode a = node(20, 40), b = node(20, 41), c = node(21, 40), d = node(21, 41);
    const double expectedLat =
        (0.75 * 0.25 * a.latitude + 0.75 * 0.75 * b.latitude + 0.25 * 0.25 * c.latitude + 0.25 * 0.75 * d.latitude)
        / 8388608.0;
    const double expectedLng =
        (0.75 * 0.25 * a.longitude + 0.75 * 0.75 * b.longitude + 0.25 * 0.25 * c.longitude + 0.25 * 0.75 * d.longitude)
        / 8388608.0;
    double latitude = lat;
    double longitude = lng;
    ASSERT_TRUE(applyRegionOffset(latitude, longitude));
    // Allows a few units in the last place, since the products may be summed in another order than
    // here.
    EXPECT_DOUBLE_EQ(latitude, expectedLat);
    EXPECT_DOUBLE_EQ(longitude, expectedLng);
    // The shift is the regional datum offset: a few hundred metres north-east at most.
    EXPECT_GT(longitude - lng, 0.0);
    // 0.005 degrees of latitude is about 550 metres.
    EXPECT_LT(std::fabs(latitude - lat), 0.005);
}

struct Place {
    const char* name;
    double latitude;
    double longitude;
    bool inside;
};

class RegionMaskPlaces : public ::testing::TestWithParam<Place> {};

// The mask and the return value of applyRegionOffset must agree for each place. Outside, the
// coordinates are compared exactly, so even a rounding round trip would fail.
TEST_P(RegionMaskPlaces, MainlandOnlyAndUntouchedOutside)
{
    const Place& p = GetParam();
    EXPECT_EQ(isInOffsetRegion(p.latitude, p.longitude), p.inside) << p.name;
    double latitude = p.latitude;
    double longitude = p.longitude;
    EXPECT_EQ(applyRegionOffset(latitude, longitude), p.inside) << p.name;
    if (p.inside) {
        EXPECT_NE(longitude, p.longitude) << p.name;
    } else {
        EXPECT_EQ(latitude, p.latitude) << p.name;
        EXPECT_EQ(longitude, p.longitude) << p.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegionMaskPlaces,
    ::testing::Values(Place{"Shanghai", 31.2304, 121.4737, true}, Place{"Beijing", 39.9042, 116.4074, true},
                      Place{"Urumqi", 43.8256, 87.6168, true}, Place{"Lhasa", 29.6520, 91.1721, true},
                      Place{"Haikou", 20.0440, 110.1999, true}, Place{"Harbin", 45.8038, 126.5350, true},
                      Place{"Taipei", 25.0330, 121.5654, false}, Place{"Hong Kong", 22.3193, 114.1694, false},
                      Place{"Macao", 22.1987, 113.5439, false}, Place{"Seoul", 37.5665, 126.9780, false},
                      Place{"Tokyo", 35.6762, 139.6503, false}, Place{"Ulaanbaatar", 47.8864, 106.9057, false},
                      Place{"Hanoi", 21.0278, 105.8342, false}, Place{"Kathmandu", 27.7172, 85.3240, false},
                      Place{"Yellow Sea", 35.0, 123.0, false}),
    [](const ::testing::TestParamInfo<Place>& info) {
        std::string name = info.param.name;
        // Hong Kong becomes Hong_Kong, as a test name takes letters, digits and underscores. The
        // cast matters because isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

class RegionBounds : public ::testing::TestWithParam<std::pair<double, double>> {};

// The values sit on or just past the edges: 54.0 is the latitude of the last row and already
// outside, 17.999999 lies just south of the first. Two rows are Shanghai with one sign flipped.
// NaN and 1e300 have to be refused before they are turned into a row or column number.
TEST_P(RegionBounds, OutsideTheTablesIsLeftUnchanged)
{
    const auto [lat, lng] = GetParam();
    double latitude = lat;
    double longitude = lng;
    EXPECT_FALSE(isInOffsetRegion(lat, lng));
    EXPECT_FALSE(applyRegionOffset(latitude, longitude));
    // Bit for bit, so that a NaN left alone compares equal too.
    EXPECT_EQ(std::bit_cast<uint64_t>(latitude), std::bit_cast<uint64_t>(lat));
    EXPECT_EQ(std::bit_cast<uint64_t>(longitude), std::bit_cast<uint64_t>(lng));
}

INSTANTIATE_TEST_SUITE_P(Table, RegionBounds,
                         ::testing::Values(std::pair{54.0, 120.0}, std::pair{60.0, 100.0}, std::pair{17.999999, 110.0},
                                           std::pair{30.0, 71.999999}, std::pair{30.0, 136.0}, std::pair{40.0, 140.0},
                                           std::pair{-30.0, -110.0}, std::pair{-31.2304, 121.4737},
                                           std::pair{31.2304, -121.4737}, std::pair{0.0, 0.0},
                                           std::pair{std::nan(""), 110.0}, std::pair{30.0, std::nan("")},
                                           std::pair{1e300, 1e300}, std::pair{-1e300, 110.0}),
                         [](const ::testing::TestParamInfo<std::pair<double, double>>& info) {
                             return "position" + std::to_string(info.index);
                         });

TEST(RegionOffset, EastEdgeOfTheGridUsesOnlyItsOwnColumn)
{
    // Longitude 135 has no weight on a column 64, which does not exist; under the
    // sanitizers a read there fails this test. At 53.5 N the would-be east neighbour of
    // the upper row lies past the end of the table. The mainland ends west of 135 E, so
    // the mask keeps such positions out; the interpolation is checked directly.
    for (const double lat : {40.25, 53.5}) {
        // 40.25 gives row 22 and 53.5 gives row 35, whose upper neighbour, row 36, is the last
        // one. That corner node's INT32_MIN pair enters the sum like any other number, so the
        // second pass checks arithmetic, not a place.
        const int row = static_cast<int>(lat) - 18;
        const RegionOffsetNode a = node(row, 63), c = node(row + 1, 63);
        double latitude = lat;
        double longitude = 135.0;
        ASSERT_TRUE(interpolateRegionOffset(latitude, longitude));
        const double fy = lat - static_cast<int>(lat);
        EXPECT_DOUBLE_EQ(latitude, ((1 - fy) * a.latitude + fy * double(c.latitude)) / 8388608.0);
        EXPECT_DOUBLE_EQ(longitude, ((1 - fy) * a.longitude + fy * double(c.longitude)) / 8388608.0);
    }
    double latitude = 40.0;
    // A millionth of a degree past the last column is refused, and the longitude must come back as
    // it was.
    double longitude = 135.000001;
    EXPECT_FALSE(interpolateRegionOffset(latitude, longitude));
    EXPECT_EQ(longitude, 135.000001);
}

} // namespace
