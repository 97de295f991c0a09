#pragma once
// The speed gauge's geometry, worked out from the view's bounds and the speed in the
// single/double precision mix the gauge has always used, so that the drawing and the mouse
// mapping agree with the numbers below to the last digit. Coordinates are unflipped (y up).

#include "views/Affine.h"

#include <optional>

namespace tvx::views {

constexpr float kMaxGaugeSpeed = 200.0f;

struct GaugeGeometry {
    double cx = 0.0; // dial centre
    double cy = 0.0;
    float rMax = 0.0f;   // radius the width allows
    float r0 = 0.0f;     // radius the height allows
    float r = 0.0f;      // dial radius
    float length = 0.0f; // pointer length, 1.25 r
    float rInner = 0.0f;
    float rOuter = 0.0f;
};

struct GaugeSweep {
    float startAngle = 0.0f;
    float endAngle = 0.0f;
};

GaugeGeometry gaugeGeometry(RectD bounds);

// Below 0 gives 0, above 200 gives 200; a value that is not a number gives 0.
float clampGaugeSpeed(float speed);

// End angle of the speed band: 175 - 0.85 speed.
float bandAngle(float speed);
// Rotation of the upright pointer about the dial centre: 85 - 0.85 speed.
float pointerRotation(float speed);

// The pointer outline in its design coordinates: start point and three cubic segments
// (control 1, control 2, end), a needle pointing up.
struct PointerOutline {
    PointD start;
    PointD segments[3][3];
};
const PointerOutline& pointerOutline();
// Tight bounding box of the outline's curves (not of its control points).
RectD pointerOutlineBounds();
// Transform that stands the pointer on the origin with height `length`.
Affine pointerScaling(float length);
// Width of the scaled pointer, in single precision.
float pointerWidth(float length);

// The angles the mouse mapping keeps the pointer within.
GaugeSweep gaugeSweep(float pointerWidth, float rOuter);

// The level (0..100) a point gives with the saved centre and sweep; none when the point lies
// on the centre or no sweep has been drawn yet, where the angle is undefined.
std::optional<float> levelForMouse(PointD point, PointD center, GaugeSweep sweep);

} // namespace tvx::views
