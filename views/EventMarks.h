#pragma once
// The driving events on the G-sensor plot: a mark per event at its second along the top
// of the plot area, its shape and colour by kind (braking a downward triangle, speeding
// up an upward one, a turn a diamond, an impact a star). The events list shows the same
// marks beside its rows.

#include "events/DrivingEvents.h"

#include <qcustomplot.h>

#include <QIcon>

#include <vector>

namespace tvx::views {

QCPScatterStyle eventMarkStyle(events::EventKind kind, double size = 9.0);
// The mark alone, for a list row.
QIcon eventMarkIcon(events::EventKind kind);

class EventMarks : public QCPLayerable {
    Q_OBJECT
public:
    explicit EventMarks(QCustomPlot* plot);

    void setEvents(const std::vector<events::DrivingEvent>& found) { mEvents = found; }
    const std::vector<events::DrivingEvent>& eventsMarked() const { return mEvents; }
    // Where the mark of an event is drawn, in the plot's pixels.
    QPointF markCentre(const events::DrivingEvent& event) const;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    std::vector<events::DrivingEvent> mEvents;
};

} // namespace tvx::views
