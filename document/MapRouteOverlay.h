#pragma once
// The document's side of what the map page shows beside the route script: the route's
// fixes with their time of day and speed in the user's unit, coloured by speed or in one
// colour, and the driving events; and back from the page, a chosen fix as a moment of the
// movie to seek to (for a drive played as one, of the drive's timeline).

#include "drives/DriveGrouping.h"
#include "events/DrivingEvents.h"
#include "settings/PlayerSettings.h"
#include "telemetry/Reading.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace tvx::map {
class MapBridge;
}

namespace tvx::document {

class MapRouteOverlay : public QObject {
    Q_OBJECT
public:
    explicit MapRouteOverlay(map::MapBridge& bridge, QObject* parent = nullptr);

    // The movie time at which fix i is shown (fix i at 1 + i / 5 s), a hair later so that
    // the displays show that fix and not the one before.
    static double seekSecondsOfFix(std::size_t fixIndex);

    // A new reading, with the drive it is played as (none: a clip). The details follow
    // with its events.
    void setReading(telemetry::ReadingPtr reading, const std::optional<drives::Drive>& drive);
    // The events found in that reading (again after new thresholds); the details are sent.
    void setEvents(const std::vector<events::DrivingEvent>& events);
    void setSettings(const settings::PlayerSettings& settings);
    void setColouredBySpeed(bool bySpeed);
    bool colouredBySpeed() const { return mBySpeed; }

    // The number the page tells back with a chosen fix: the details of each reading have their own.
    int routeId() const { return mRouteId; }

signals:
    // The user chose a fix of the route on the map: seek there.
    void seekRequested(double movieSeconds);

private:
    void update();
    void fixChosen(int route, int fixIndex);

    QPointer<map::MapBridge> mBridge;
    std::vector<events::DrivingEvent> mEvents;
    telemetry::ReadingPtr mReading;
    std::optional<drives::Drive> mDrive;
    settings::PlayerSettings mSettings;
    bool mBySpeed = true;
    int mRouteId = 0;
};

} // namespace tvx::document
