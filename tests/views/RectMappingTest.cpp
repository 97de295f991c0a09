/*
 * Checks the affine maps used to place drawings: rectangle to rectangle, scaling to a height above
 * a point, a vertical flip, and the shadow offset for an angle. Expected values are worked out by
 * hand, and the matrix is tested either by its entries or by mapping points and rectangles through
 * it. Coordinates have y pointing up, so a rectangle's origin is its lower left corner.
 */
#include "views/Affine.h"

#include <gtest/gtest.h>

using namespace tvx::views;

namespace {

// The tolerance fits expected values written to three decimals; the label tells which point
// failed.
void expectPoint(PointD actual, PointD expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST(RectMapping, MapFromSameRectangleIsTheIdentity)
{
    const Affine a = RectMappingCore::mapFrom({3, 4, 50, 60}, {3, 4, 50, 60});
    EXPECT_DOUBLE_EQ(a.m11, 1);
    EXPECT_DOUBLE_EQ(a.m12, 0);
    EXPECT_DOUBLE_EQ(a.m21, 0);
    EXPECT_DOUBLE_EQ(a.m22, 1);
    EXPECT_DOUBLE_EQ(a.tX, 0);
    EXPECT_DOUBLE_EQ(a.tY, 0);
}

TEST(RectMapping, MapFromScalesEachAxisOnItsOwn)
{
    // The factors are 20 / 10 = 2 across and 20 / 20 = 1 up, so the far corner goes to 10 * 2 +
    // 100 = 120 and 20 + 50 = 70.
    const Affine a = RectMappingCore::mapFrom({0, 0, 10, 20}, {100, 50, 20, 20});
    EXPECT_DOUBLE_EQ(a.m11, 2);
    EXPECT_DOUBLE_EQ(a.m22, 1);
    EXPECT_DOUBLE_EQ(a.tX, 100);
    EXPECT_DOUBLE_EQ(a.tY, 50);
    expectPoint(a.map({10, 20}), {120, 70}, "far corner");
    // Offsets of the source are taken out before scaling.
    const Affine b = RectMappingCore::mapFrom({5, 5, 10, 10}, {0, 0, 30, 30});
    // The factor is 3: (5 - 5) * 3 = 0 and (15 - 5) * 3 = 30.
    expectPoint(b.map({5, 5}), {0, 0}, "source origin");
    expectPoint(b.map({15, 15}), {30, 30}, "source corner");
}

TEST(RectMapping, ScaleBoundsCentresAboveThePoint)
{
    // The height 67.389 becomes 115, a factor of about 1.7065. The width follows to 12.956, and
    // half of it, 6.478, lies left of x = 0.
    const RectD pointer{130.358, 158.05, 7.592, 67.389};
    const RectD onOrigin = RectMappingCore::scaleBounds(pointer, 115.0f, 0.0f).mapRect(pointer);
    EXPECT_NEAR(onOrigin.x, -6.478, 1e-3);
    EXPECT_NEAR(onOrigin.y, 0, 1e-9);
    EXPECT_NEAR(onOrigin.w, 12.956, 1e-3);
    EXPECT_NEAR(onOrigin.h, 115, 1e-4);

    // The factor is 40 / 20 = 2, so the width is 20 and x starts at 100 - 10 = 90; y is the
    // point's 50 plus the lift of 5.
    const RectD lifted = RectMappingCore::scaleBounds({0, 0, 10, 20}, 40.0f, 5.0f, {100, 50}).mapRect({0, 0, 10, 20});
    EXPECT_NEAR(lifted.x, 90, 1e-9);
    EXPECT_NEAR(lifted.y, 55, 1e-9);
    EXPECT_NEAR(lifted.w, 20, 1e-9);
    EXPECT_NEAR(lifted.h, 40, 1e-9);
}

TEST(RectMapping, FlipVerticalUsesOnlyTheHeight)
{
    // Each y becomes 10 - y; the rectangle's origin of (5, 5) plays no part.
    const Affine f = RectMappingCore::flipVertical({5, 5, 10, 10});
    expectPoint(f.map({0, 0}), {0, 10}, "bottom");
    expectPoint(f.map({0, 10}), {0, 0}, "top");
    expectPoint(f.map({7, 3}), {7, 7}, "x kept");
}

TEST(ShadowOffset, FollowsTheAngleWithYUpwards)
{
    struct Case {
        float degrees, distance;
        PointD offset;
    };
    // For -35 degrees and distance 4: 4 * cos = 3.277 and 4 * sin = -2.294, where the negative y
    // means downwards.
    const Case cases[] = {{-35, 4, {3.277, -2.294}}, {90, 2, {0, 2}}, {0, 3, {3, 0}}, {180, 1, {-1, 0}}};
    for (const Case& c : cases)
        expectPoint(shadowOffsetAtDegrees(c.degrees, c.distance), c.offset, "offset");
}

} // namespace
