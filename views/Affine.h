#pragma once
// A plain affine transform and the rectangle mappings the gauge needs, free of QtGui so the
// gauge geometry is computed and checked without a window. The widgets turn it into a
// QTransform (toQTransform in DrawingExtensions.h).

namespace tvx::views {

struct PointD {
    double x = 0.0;
    double y = 0.0;
};

struct RectD {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
};

// x' = m11 x + m21 y + tX, y' = m12 x + m22 y + tY.
struct Affine {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double tX = 0.0;
    double tY = 0.0;

    PointD map(PointD p) const { return {m11 * p.x + m21 * p.y + tX, m12 * p.x + m22 * p.y + tY}; }
    RectD mapRect(RectD r) const; // bounding box of the mapped corners
};

namespace RectMappingCore {

// Maps source exactly onto destination, each axis scaled on its own.
Affine mapFrom(RectD source, RectD destination);
// Keeps the proportions, takes the height toHeight, centred on abovePoint.x with the lower
// edge at abovePoint.y + centeredDistance.
Affine scaleBounds(RectD bounds, float toHeight, float centeredDistance, PointD abovePoint);
Affine scaleBounds(RectD bounds, float toHeight, float centeredAboveOrigin);
// y' = h - y.
Affine flipVertical(RectD rect);

} // namespace RectMappingCore

// The shadow offset of a drop shadow cast at degrees (counter-clockwise, y upwards).
PointD shadowOffsetAtDegrees(float degrees, float distance);

} // namespace tvx::views
