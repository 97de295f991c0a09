#pragma once
// The driving events of what the document plays (a clip, or a drive as one movie), found
// once per reading with the thresholds of the settings, for every view that marks them
// (map, plot, list). Times are on the movie's timeline; fixIndex is into the reading's fixes.

#include "events/DrivingEvents.h"
#include "telemetry/Reading.h"

#include <QObject>

#include <vector>

namespace tvx::document {

class DocumentEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new reading: its events are found again.
    void setReading(telemetry::ReadingPtr reading);
    // New thresholds: found again only when they differ.
    void setThresholds(const events::EventThresholds& thresholds);

    const std::vector<events::DrivingEvent>& events() const { return mEvents; }
    const events::EventThresholds& thresholds() const { return mThresholds; }

signals:
    // The events were found again (a new reading or new thresholds), also when none.
    void changed();

private:
    void find();

    telemetry::ReadingPtr mReading;
    events::EventThresholds mThresholds;
    std::vector<events::DrivingEvent> mEvents;
};

} // namespace tvx::document
