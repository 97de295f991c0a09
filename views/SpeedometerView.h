#pragma once
// The speed gauge: an arch-shaped dial from 0 to 200 km/h with a blue speed band and a
// needle, drawn anew from the bounds and the speed on every paint. It is painted with y
// growing upwards (the painter flips), so all its coordinates, including the point given to
// setLevelForMouse, are measured from the bottom left corner.

#include "views/SpeedometerGeometry.h"

#include <QPainterPath>
#include <QPointF>
#include <QWidget>

namespace tvx::views {

class SpeedometerView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float speed READ speed WRITE setSpeed)
    Q_PROPERTY(int ticks READ ticks WRITE setTicks)
    Q_PROPERTY(bool draggingIndicator READ draggingIndicator WRITE setDraggingIndicator)

public:
    explicit SpeedometerView(QWidget* parent = nullptr);

    float speed() const { return mSpeed; }
    int ticks() const { return mTicks; }
    void setTicks(int ticks) { mTicks = ticks; }
    bool draggingIndicator() const { return mDraggingIndicator; }
    void setDraggingIndicator(bool dragging) { mDraggingIndicator = dragging; }
    // The dial face outline as last drawn (empty before the first paint).
    const QPainterPath& boundingFrame() const { return mBoundingFrame; }
    void setBoundingFrame(const QPainterPath& frame) { mBoundingFrame = frame; }

    void saveSweepWithCenter(QPointF center, float startAngle, float endAngle);
    QPointF centerPoint() const { return iCenterPt; }
    float startAngle() const { return iStartAngle; }
    float endAngle() const { return iEndAngle; }

    // Draws the hub circle with painter (fixed at (114, 13)) and returns the pointer outline
    // in its design coordinates.
    QPainterPath speedPointerPath(QPainter& painter) const;

    QSize sizeHint() const override { return {240, 130}; }

public slots:
    // Clamped to 0..200; a repaint is requested only when the clamped value changes.
    void setSpeed(float speed);
    // Sets the speed (0..100 across the sweep) from a point in gauge coordinates (y up).
    void setLevelForMouse(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float mSpeed = 0.0f;
    int mTicks = 0;
    QPainterPath mBoundingFrame;
    float iStartAngle = 0.0f;
    float iEndAngle = 0.0f;
    QPointF iCenterPt;
    bool mDraggingIndicator = false;
};

} // namespace tvx::views
