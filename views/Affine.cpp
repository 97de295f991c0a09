/*
 * Works out rectangle mappings and a shadow offset in plain numbers. Both scaleBounds() forms end
 * in mapFrom(), the short one by way of the long one with the origin as its point.
 */
#include "views/Affine.h"

#include <algorithm>
#include <cmath>

namespace tvx::views {

RectD Affine::mapRect(RectD r) const
{
    const PointD corners[4] = {map({r.x, r.y}), map({r.x + r.w, r.y}), map({r.x, r.y + r.h}),
                               map({r.x + r.w, r.y + r.h})};
    // A mirroring or rotating map changes the corners' order, so the extremes are searched for
    // instead of taken from fixed corners.
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const PointD& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace RectMappingCore {

Affine mapFrom(RectD source, RectD destination)
{
    Affine a;
    // Source needs a width and a height other than 0, as both are divisors. From x 10, w 20 to x
    // 0, w 40: m11 = 2 and tX = 0 - 2 * 10 = -20, so 10 goes to 0 and 30 to 40.
    a.m11 = destination.w / source.w;
    a.m12 = 0.0;
    a.m21 = 0.0;
    a.m22 = destination.h / source.h;
    a.tX = destination.x - a.m11 * source.x;
    a.tY = destination.y - a.m22 * source.y;
    return a;
}

Affine scaleBounds(RectD bounds, float toHeight, float centeredDistance, PointD abovePoint)
{
    const double scale = static_cast<float>(toHeight / bounds.h);
    // Bounds 40 by 20 with toHeight 10 give scale 0.5: 20 wide, starting 10 left of the point.
    const RectD destination{abovePoint.x - scale * bounds.w / 2.0, abovePoint.y + centeredDistance, scale * bounds.w,
                            scale * bounds.h};
    return mapFrom(bounds, destination);
}

Affine scaleBounds(RectD bounds, float toHeight, float centeredAboveOrigin)
{
    return scaleBounds(bounds, toHeight, centeredAboveOrigin, PointD{0.0, 0.0});
}

Affine flipVertical(RectD rect)
{
    return Affine{1.0, 0.0, 0.0, -1.0, 0.0, rect.h};
}

} // namespace RectMappingCore

PointD shadowOffsetAtDegrees(float degrees, float distance)
{
    const float radians = static_cast<float>(degrees * 0.01745328888888889);
    // -35 degrees at distance 10 gives about (8.2, -5.7).
    return {static_cast<double>(distance * std::cos(radians)), static_cast<double>(distance * std::sin(radians))};
}

} // namespace tvx::views
