/*
 * Builds the route details script for the map page from the current reading, its drive, the
 * driving events and the settings, and turns a fix clicked there into a seek. setReading stores
 * the reading under a new route number and sends nothing; setEvents, or a change of speed unit,
 * datum shift or colouring, runs update, which rebuilds the whole script. setReading has to come
 * before setEvents, because it empties the event list. A click brings its route number back and
 * counts when that is still the current one.
 */
#include "document/MapRouteOverlay.h"

#include "document/DriveTexts.h"
#include "document/EventRows.h"
#include "map/MapBridge.h"
#include "map/RouteDetails.h"
#include "playback/DriveClock.h"
#include "playback/Presentation.h"

#include <QSettings>

#include "settings/RouteColouring.h"

namespace tvx::document {

namespace {

constexpr double kFixSeconds = 0.2;
// Less than any frame: the moment is inside the fix's fifth of a second whatever rounds.
constexpr double kInsideFix = 0.001;

// The nearest fix with a position to i, no further than two seconds away (an event of
// the G-sensor may fall on a second without a valid fix).
std::optional<std::size_t> validFixNear(const telemetry::GpsInfoList& fixes, std::size_t i)
{
    constexpr std::size_t kReach = 10;
    // Searches outwards, the earlier fix first at equal distance: from 20 it tries 20, 19, 21, 18,
    // 22. The test i >= d keeps the unsigned subtraction from wrapping below zero.
    for (std::size_t d = 0; d <= kReach; ++d) {
        if (i >= d && i - d < fixes.size() && fixes[i - d].status == 'A')
            return i - d;
        if (i + d < fixes.size() && fixes[i + d].status == 'A')
            return i + d;
    }
    return std::nullopt;
}

} // namespace

MapRouteOverlay::MapRouteOverlay(map::MapBridge& bridge, QObject* parent)
    : QObject(parent), mBridge(&bridge), mBySpeed(settings::routeColouredBySpeed(QSettings()))
{
    connect(&bridge, &map::MapBridge::fixChosen, this, &MapRouteOverlay::fixChosen);
}

double MapRouteOverlay::seekSecondsOfFix(std::size_t fixIndex)
{
    // Fix 10 gives 1 + 10 * 0.2 + 0.001 = 3.001 s.
    return 1.0 + double(fixIndex) * kFixSeconds + kInsideFix;
}

void MapRouteOverlay::setReading(telemetry::ReadingPtr reading, const std::optional<drives::Drive>& drive)
{
    mReading = std::move(reading);
    mDrive = drive;
    // Events point into the fixes of their own reading by index, so the old ones would mark wrong
    // places on the new route.
    mEvents.clear();
    ++mRouteId;
}

void MapRouteOverlay::setEvents(const std::vector<events::DrivingEvent>& events)
{
    mEvents = events;
    update();
}

void MapRouteOverlay::setSettings(const settings::PlayerSettings& next)
{
    const bool changed = next.units.speed != mSettings.units.speed
                         || settings::shiftsPositionsForMap(next.tiles) != settings::shiftsPositionsForMap(mSettings.tiles);
    mSettings = next;
    if (changed)
        update();
}

void MapRouteOverlay::setColouredBySpeed(bool bySpeed)
{
    if (bySpeed == mBySpeed)
        return;
    mBySpeed = bySpeed;
    update();
}

void MapRouteOverlay::update()
{
    if (!mBridge)
        return;
    if (!mReading || mReading->fixes.empty()) {
        mBridge->setRouteDetails({});
        return;
    }
    const telemetry::GpsInfoList& fixes = mReading->fixes;
    const playback::SpeedUnit unit = mSettings.units.speed;
    const std::optional<playback::DriveClock> clock = playback::driveClock(fixes);

    // Speeds pass through the same present() as the window's displays, so the map and the
    // speedometer agree on unit and rounding.
    const auto speedLabel = [&](std::size_t i) {
        playback::DisplayFrame frame;
        frame.speed = playback::Speed{fixes[i].speedKnots, playback::SpeedUnit::Knots};
        return playback::present(frame, mSettings.units);
    };
    const auto timeOfDay = [&](double movieSeconds) -> std::string {
        if (mDrive)
            return driveClockText(*mDrive, movieSeconds).toStdString();
        if (clock)
            return playback::driveTimeAt(*clock, movieSeconds).toLocalTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
        return {};
    };

    map::RouteDetailsInput input;
    input.routeId = mRouteId;
    input.bySpeed = mBySpeed;
    input.shiftForMap = settings::shiftsPositionsForMap(mSettings.tiles);
    input.speedUnit = playback::speedUnitText(unit);
    input.bands = map::speedBands(unit == playback::SpeedUnit::MilesPerHour);
    input.speed = [&](std::size_t i) { return double(speedLabel(i).speed.value_or(0.0f)); };
    input.speedText = [&](std::size_t i) {
        return speedLabel(i).lblSpeed.value_or("---") + " " + playback::speedUnitText(unit);
    };
    input.timeOfDay = [&](std::size_t i) { return timeOfDay(seekSecondsOfFix(i)); };
    for (const events::DrivingEvent& event : mEvents) {
        // A negative index means the event has no fix; cast to size_t it would become a huge
        // number.
        if (event.fixIndex < 0)
            continue;
        const std::optional<std::size_t> at = validFixNear(fixes, std::size_t(event.fixIndex));
        if (!at)
            continue;
        map::RouteEventMark mark;
        mark.fixIndex = *at;
        mark.kind = events::eventKindName(event.kind);
        mark.text = eventKindText(event.kind).toStdString() + " \u00b7 " + timeOfDay(event.movieSeconds) + " \u00b7 "
                    + QString::number(event.peakG, 'f', 2).toStdString() + " g";
        input.events.push_back(std::move(mark));
    }
    // The callbacks in input hold references to locals of this method, so the script must be built
    // before it returns.
    mBridge->setRouteDetails(map::routeDetailsScript(fixes, input));
}

void MapRouteOverlay::fixChosen(int route, int fixIndex)
{
    // The page may still show the details of the reading before.
    if (route != mRouteId || !mReading || fixIndex < 0 || std::size_t(fixIndex) >= mReading->fixes.size())
        return;
    emit seekRequested(seekSecondsOfFix(std::size_t(fixIndex)));
}

} // namespace tvx::document
