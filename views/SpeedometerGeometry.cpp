/*
 * Computes the measures of a speed gauge: its centre and radii from a rectangle, the angles for a
 * speed, the pointer's outline and scaling, and the level under the mouse. Angles that go in or
 * out are in degrees. The pointer's width, taken from its scaled outline bounds, is what
 * gaugeSweep needs to narrow the sweep, and levelForMouse turns a point back into a level within
 * such a sweep.
 */
#include "views/SpeedometerGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvx::views {

namespace {

const float kFiveDegrees = static_cast<float>(5.0 * std::numbers::pi / 180.0);

// Extremes of one coordinate of a cubic segment: its ends and the roots of its derivative.
void extendByCubic(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    auto at = [&](double t) {
        const double u = 1.0 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    lo = std::min({lo, p0, p3});
    hi = std::max({hi, p0, p3});
    // Derivative / 3 = a t^2 + b t + c.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto consider = [&](double t) {
        // The ends are already counted, and roots outside the segment are not on the curve.
        if (t > 0.0 && t < 1.0) {
            const double v = at(t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // Without a squared term the derivative is linear, and dividing by 2a would fail. If b
    // vanishes too, the ends are the extremes.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            consider(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0.0)
        return;
    const double root = std::sqrt(disc);
    consider((-b + root) / (2 * a));
    consider((-b - root) / (2 * a));
}

} // namespace

GaugeGeometry gaugeGeometry(RectD bounds)
{
    const float tan5 = std::tan(kFiveDegrees);
    const float sin5 = std::sin(kFiveDegrees);
    GaugeGeometry g;
    g.cx = bounds.x + 0.5 * bounds.w;
    const double side = tan5 * g.cx;
    g.rMax = std::sqrt(static_cast<float>(side * side + g.cx * g.cx)) - 8.0f;
    g.r0 = static_cast<float>(bounds.h / 1.3 - 8.0);
    // The smaller limit wins. A box of 400 by 260 at 0, 0 gives rMax about 192.8 and r0 192, so r
    // is 192 and rInner 57.6; rOuter would be about 197.0 and is cut to rMax.
    g.r = g.r0 > g.rMax ? g.rMax : g.r0;
    g.length = 1.25f * g.r;
    g.rInner = static_cast<float>(0.3 * g.r);
    g.cy = bounds.y + 16.0 - g.rInner * sin5;
    g.rOuter = g.r + g.rInner * sin5;
    if (g.rOuter > g.rMax)
        g.rOuter = g.rMax;
    return g;
}

float clampGaugeSpeed(float speed)
{
    // NaN fails every comparison, so without its own test it would pass through.
    if (std::isnan(speed) || speed < 0.0f)
        return 0.0f;
    if (speed > kMaxGaugeSpeed)
        return kMaxGaugeSpeed;
    return speed;
}

float bandAngle(float speed)
{
    // Falls as speed rises: 0 gives 175, 100 gives 90 and 200 gives 5. pointerRotation is this
    // angle less 90.
    return 170.0f - speed * 0.85f + 5.0f;
}

float pointerRotation(float speed)
{
    return 85.0f - 0.85f * speed;
}

const PointerOutline& pointerOutline()
{
    // Each segment holds two control points and its end, and begins where the last one ended; the
    // third returns to the start and closes the outline.
    static const PointerOutline outline{{134.39, 158.05},
                                        {{{134.39, 158.05}, {137.95, 159.75}, {137.95, 159.75}},
                                         {{127.19, 307.55}, {131.02, 159.75}, {131.02, 159.75}},
                                         {{131.02, 159.75}, {134.39, 158.05}, {134.39, 158.05}}}};
    return outline;
}

RectD pointerOutlineBounds()
{
    const PointerOutline& o = pointerOutline();
    double minX = o.start.x, maxX = o.start.x, minY = o.start.y, maxY = o.start.y;
    PointD from = o.start;
    for (const auto& segment : o.segments) {
        // Control points may lie off the curve. The middle segment's y leaves 159.75 towards a
        // control at 307.55 and returns; its derivative is zero at t = 1/3, so the bounds reach
        // only about 225.4.
        extendByCubic(from.x, segment[0].x, segment[1].x, segment[2].x, minX, maxX);
        extendByCubic(from.y, segment[0].y, segment[1].y, segment[2].y, minY, maxY);
        from = segment[2];
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Affine pointerScaling(float length)
{
    return RectMappingCore::scaleBounds(pointerOutlineBounds(), length, 0.0f);
}

float pointerWidth(float length)
{
    return static_cast<float>(pointerScaling(length).mapRect(pointerOutlineBounds()).w);
}

GaugeSweep gaugeSweep(float pointerWidth, float rOuter)
{
    // Arc length over radius, turned into degrees: width 20 and rOuter 200 give 13.4 / 100
    // radians, about 7.7 degrees. The sweep then runs from about 12.7 to 167.3, even about 90.
    const float p = static_cast<float>((0.67 * pointerWidth) / (rOuter / 2.0) * 180.0 / std::numbers::pi);
    return {5.0f + p, 170.0f - 2.0f * p + (5.0f + p)};
}

std::optional<float> levelForMouse(PointD point, PointD center, GaugeSweep sweep)
{
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    // The centre has no angle, and an empty sweep would divide by zero below.
    if ((dx == 0.0 && dy == 0.0) || sweep.endAngle == sweep.startAngle)
        return std::nullopt;
    // atan covers only -90 to 90, so points left of the centre get 180 more. With dx 0 the
    // quotient is infinite and atan still gives 90 or -90.
    double theta = std::atan(static_cast<float>(dy / dx)) * (180.0 / std::numbers::pi);
    if (point.x < center.x)
        theta += 180.0;
    if (theta > sweep.endAngle)
        theta = sweep.endAngle;
    if (theta < sweep.startAngle)
        theta = sweep.startAngle;
    // The end angle is level 0 and the start angle 100. In a sweep of 10 to 170, a point at dx
    // -10, dy 10 has theta 135 and level 21.875.
    return static_cast<float>((sweep.endAngle - theta) / (sweep.endAngle - sweep.startAngle) * 100.0);
}

} // namespace tvx::views
