#pragma once
// The speed gauge: an arch-shaped dial from 0 to its full scale (200 km/h, or 120 mph)
// with numbers and ticks in the unit shown, a blue speed band and a needle, drawn anew from the bounds and the speed on every paint. It is painted with y
// growing upwards (the painter flips), so all its coordinates, including the point given to
// setLevelForMouse, are measured from the bottom left corner.

#include "views/SpeedometerGeometry.h"

#include <QPainterPath>
#include <QPointF>
#include <QString>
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

    // The dial's end and the unit of its numbers; the speed given to setSpeed is in it.
    void setScale(float fullScale, const QString& unit);
    float fullScale() const { return mFullScale; }
    QString unit() const { return mUnit; }
    // The numbers written on the dial, from 0 up.
    QList<int> dialNumbers() const;

public slots:
    // Clamped to 0..full scale; a repaint is requested only when the clamped value changes.
    void setSpeed(float speed);
    // Sets the speed (0..100 across the sweep) from a point in gauge coordinates (y up).
    void setLevelForMouse(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintScale(QPainter& painter, const GaugeGeometry& g);

    float mSpeed = 0.0f;
    int mTicks = 0;
    float mFullScale = kMaxGaugeSpeed;
    QString mUnit = QStringLiteral("km/h");
    QPainterPath mBoundingFrame;
    float iStartAngle = 0.0f;
    float iEndAngle = 0.0f;
    QPointF iCenterPt;
    bool mDraggingIndicator = false;
};

} // namespace tvx::views
