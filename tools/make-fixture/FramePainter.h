#pragma once
// The pictures of a synthetic movie: a road seen from the car, with the clip time and
// the speed the player should show burned in, encoded as JPEG.

#include "tools/make-fixture/TelemetryPlan.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

namespace tvx::fixture {

class FramePainter {
public:
    FramePainter(const TelemetryPlan& plan, QSize size, bool telemetryShown);

    QImage paint(double t) const;

private:
    const TelemetryPlan& mPlan;
    QSize mSize;
    bool mTelemetryShown = true;
    QImage mBackground; // sky, ground and road: the same in every frame
    QImage mSkyline;    // two widths of buildings, scrolled with the heading
};

// Every frame of the movie, as JPEG, made on a few threads.
std::vector<QByteArray> encodeFrames(const TelemetryPlan& plan, const FixtureOptions& options);

} // namespace tvx::fixture
