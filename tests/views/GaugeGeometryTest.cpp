/*
 * Pins the numbers behind the speedometer: dial radii and centre from the bounds, the pointer's
 * outline and scaling, the angles for a speed, and the level for a mouse position. The results
 * feed one another, as the geometry's length sets the pointer width, and that width with the outer
 * radius sets the sweep the mouse is mapped onto. Angles are in degrees, with 90 pointing straight
 * up and larger y lying higher.
 */
#include "views/SpeedometerGeometry.h"

#include "../support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tvx::views;

namespace {

// Bounds with the geometry expected for them. In every row r is the smaller of r0 and rMax, rInner
// is 0.3 r and length 1.25 r: at 228 by 160, r0 is 115.077 but rMax 106.435, so r is 106.435,
// rInner 31.931 and length 133.044.
struct BoundsCase {
    RectD bounds;
    double cx, cy;
    float rMax, r0, r, rInner, rOuter, length;
};

class GaugeBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(GaugeBounds, GivesTheDialRadiiAndCentre)
{
    const BoundsCase& c = GetParam();
    const GaugeGeometry g = gaugeGeometry(c.bounds);
    EXPECT_NEAR(g.cx, c.cx, 1e-3);
    EXPECT_NEAR(g.cy, c.cy, 1e-3);
    EXPECT_NEAR(g.rMax, c.rMax, 1e-3);
    EXPECT_NEAR(g.r0, c.r0, 1e-3);
    EXPECT_NEAR(g.r, c.r, 1e-3);
    EXPECT_NEAR(g.rInner, c.rInner, 1e-3);
    EXPECT_NEAR(g.rOuter, c.rOuter, 1e-3);
    EXPECT_NEAR(g.length, c.length, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, GaugeBounds,
    testing::Values(
        // Height-limited; the outer radius grows by the inner arc's rise.
        BoundsCase{{0, 0, 240, 130}, 120, 13.5945, 112.458f, 92.0f, 92.0f, 27.6f, 94.4055f, 115.0f},
        // The outer radius alone is capped by the width.
        BoundsCase{{0, 0, 200, 130}, 100, 13.5945, 92.382f, 92.0f, 92.0f, 27.6f, 92.382f, 115.0f},
        // Width-limited: dial and outer radius both at the cap.
        BoundsCase{{0, 0, 228, 160}, 114, 13.217, 106.435f, 115.077f, 106.435f, 31.931f, 106.435f, 133.044f},
        // The origin of the bounds moves the centre along.
        BoundsCase{{10, 20, 240, 130}, 130, 33.5945, 122.497f, 92.0f, 92.0f, 27.6f, 94.4055f, 115.0f}),
    [](const testing::TestParamInfo<BoundsCase>& info) {
        // GoogleTest needs distinct names within a suite. The origin is part of the name because
        // the first and last rows have the same size.
        const RectD& b = info.param.bounds;
        return tvx::testing::rowName("at " + std::to_string(int(b.x)) + " " + std::to_string(int(b.y)) + " size "
                                     + std::to_string(int(b.w)) + "x" + std::to_string(int(b.h)));
    });

// A curve stays inside the hull of its control points, so a box around those points could be too
// large, and a pointer scaled by it would come out too short.
TEST(GaugePointer, OutlineBoundsFollowTheCurveNotItsControlPoints)
{
    const RectD b = pointerOutlineBounds();
    EXPECT_NEAR(b.x, 130.358, 1e-3);
    EXPECT_NEAR(b.y, 158.05, 1e-3);
    EXPECT_NEAR(b.w, 7.592, 1e-3);
    EXPECT_NEAR(b.h, 67.389, 1e-3);
}

TEST(GaugePointer, ScalingStandsItOnTheOriginWithItsLength)
{
    // The outline is 67.389 high, so a length of 115 scales it by about 1.7065. Its width of 7.592
    // becomes 12.956, and centring puts the left edge at half of that, -6.478.
    const Affine t = pointerScaling(115.0f);
    const RectD scaled = t.mapRect(pointerOutlineBounds());
    EXPECT_NEAR(scaled.x, -6.478, 1e-3);
    EXPECT_NEAR(scaled.y, 0.0, 1e-9);
    EXPECT_NEAR(scaled.h, 115.0, 1e-4);
    EXPECT_NEAR(scaled.x + scaled.w / 2, 0.0, 1e-9);
    EXPECT_NEAR(pointerWidth(115.0f), 12.956f, 1e-3);
}

TEST(GaugeSweep, KeepsTwoThirdsOfThePointerWidthFromEachEnd)
{
    const GaugeGeometry g = gaugeGeometry({0, 0, 240, 130});
    const GaugeSweep s = gaugeSweep(pointerWidth(g.length), g.rOuter);
    // The two ends add up to 180, so the sweep is symmetrical about the upright.
    EXPECT_NEAR(s.startAngle, 15.537f, 1e-3);
    EXPECT_NEAR(s.endAngle, 164.463f, 1e-3);
}

// A speed with its angles. The scale runs from 175 degrees at 0 down to 5 at 200, or 0.85 degrees
// per unit: 60 gives 175 - 51 = 124. The rotation is the band angle less 90, as the pointer is
// drawn upright.
struct SpeedCase {
    float speed;
    float band;
    float rotation;
};

class GaugeSpeedAngles : public testing::TestWithParam<SpeedCase> {};

TEST_P(GaugeSpeedAngles, BandEndAndPointerAgree)
{
    const SpeedCase& c = GetParam();
    EXPECT_NEAR(bandAngle(c.speed), c.band, 1e-4);
    EXPECT_NEAR(pointerRotation(c.speed), c.rotation, 1e-4);
    // The upright pointer turned by the rotation points at the band's end.
    EXPECT_NEAR(90.0f + pointerRotation(c.speed), bandAngle(c.speed), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Scale, GaugeSpeedAngles,
                         testing::Values(SpeedCase{0, 175, 85}, SpeedCase{60, 124, 34}, SpeedCase{100, 90, 0},
                                         SpeedCase{200, 5, -85}),
                         [](const testing::TestParamInfo<SpeedCase>& info) {
                             // The fraction is cut off, so two speeds with the same whole part
                             // would get the same name.
                             return "kmh_" + std::to_string(int(info.param.speed));
                         });

TEST(GaugeSpeed, ClampsIntoTheDial)
{
    // NaN compares false with everything, so a plain range check could let it through; it has to
    // come out as 0. Values inside the range must return unchanged, hence the exact comparison.
    const std::pair<float, float> cases[] = {{-5.0f, 0.0f},
                                             {250.0f, 200.0f},
                                             {0.0f, 0.0f},
                                             {200.0f, 200.0f},
                                             {60.0f, 60.0f},
                                             {199.5f, 199.5f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 200.0f}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clampGaugeSpeed(in), out) << in;
}

struct MouseCase {
    const char* name;
    PointD point;
    std::optional<float> level;
};

// The level falls as the angle grows: 0 at the sweep's left end, 100 at its right. At 45 degrees
// it is (164.463 - 45) / 148.926, about 80.2. Points below the centre take the level of an end,
// the left one at 0 and the right one at 100, and straight below counts as right. The centre has
// no direction and so no level.
TEST(GaugeMouse, MapsTheAngleAcrossTheSweepToAHundred)
{
    const PointD c{120.0, 13.5945};
    const GaugeSweep sweep{15.537f, 164.463f};
    const MouseCase cases[] = {
        {"right and below", {200, 5}, 100.0f},
        {"left and below", {40, 5}, 0.0f},
        {"straight above", {120, 100}, 50.0f},
        {"straight below", {120, 0}, 100.0f},
        {"at 45 degrees", {170, 13.5945 + 50}, (164.463f - 45.0f) / (164.463f - 15.537f) * 100.0f},
        {"at 135 degrees", {70, 13.5945 + 50}, (164.463f - 135.0f) / (164.463f - 15.537f) * 100.0f},
        {"on the centre", c, std::nullopt},
    };
    for (const MouseCase& m : cases) {
        const std::optional<float> level = levelForMouse(m.point, c, sweep);
        // Stops the test on a mismatch, so the expected level is known to be present where it is
        // read below.
        ASSERT_EQ(level.has_value(), m.level.has_value()) << m.name;
        if (level) {
            EXPECT_NEAR(*level, *m.level, 1e-3) << m.name;
        }
    }
    // Before the first draw there is no sweep to map onto.
    EXPECT_FALSE(levelForMouse({200, 5}, {0, 0}, GaugeSweep{}).has_value());
}

} // namespace
