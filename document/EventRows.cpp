/*
 * Turns driving events into the texts of a table and finds the event next to a moment. Rows keep
 * the order of the events, one for each, so a row's number is also its event's index. A time or
 * speed that cannot be told becomes dashes.
 */
#include "document/EventRows.h"

#include "playback/Presentation.h"

#include <algorithm>
#include <cmath>

namespace tvx::document {

namespace {

const QString kNone = QStringLiteral("---");

QString speedAt(const events::DrivingEvent& event, const telemetry::GpsInfoList& fixes, playback::SpeedUnit unit)
{
    if (event.fixIndex < 0 || std::size_t(event.fixIndex) >= fixes.size())
        return kNone;
    const telemetry::GPS_NMEA_INFO& fix = fixes[std::size_t(event.fixIndex)];
    // Status 'A' marks a valid fix in NMEA. The finite check also keeps NaN from the conversion to
    // long below, which has no defined result for it.
    if (fix.status != 'A' || !std::isfinite(fix.speedKnots) || fix.speedKnots < 0.0f)
        return kNone;
    // Whole units taken down, as the speed label shows them.
    const double value = playback::speedInUnit({fix.speedKnots, playback::SpeedUnit::Knots}, unit);
    // 53.9 km/h reads "53 km/h" here, where speedText would round it to 54.
    return QStringLiteral("%1 %2").arg(long(std::floor(value))).arg(QLatin1String(playback::speedUnitText(unit)));
}

} // namespace

std::vector<EventRow> eventRows(const std::vector<events::DrivingEvent>& found, const telemetry::GpsInfoList& fixes,
                                const std::function<QString(double)>& timeOfDay, const playback::Units& units)
{
    std::vector<EventRow> rows;
    rows.reserve(found.size());
    for (const events::DrivingEvent& event : found) {
        EventRow row;
        row.movieSeconds = event.movieSeconds;
        // An empty std::function throws when called, so it is tested first; an empty answer gets
        // the dashes too.
        row.timeOfDay = timeOfDay ? timeOfDay(event.movieSeconds) : QString();
        if (row.timeOfDay.isEmpty())
            row.timeOfDay = kNone;
        row.kind = eventKindText(event.kind);
        // A decimal point whatever the locale, as the G-sensor numbers beside the plot.
        row.peak = QStringLiteral("%1 g").arg(event.peakG, 0, 'f', 2);
        row.speed = speedAt(event, fixes, units.speed);
        rows.push_back(row);
    }
    return rows;
}

QString eventKindText(events::EventKind kind)
{
    switch (kind) {
    case events::EventKind::HarshBraking:
        return QStringLiteral("Harsh braking");
    case events::EventKind::HarshAcceleration:
        return QStringLiteral("Harsh acceleration");
    case events::EventKind::SharpTurn:
        return QStringLiteral("Sharp turn");
    case events::EventKind::Impact:
        return QStringLiteral("Impact");
    }
    // Reached only by a value outside the cases. Without a default label, a compiler can warn of a
    // kind that has no case.
    return QStringLiteral("Event");
}

QString noEventsText(bool hasTelemetry)
{
    return hasTelemetry ? QStringLiteral("No driving events") : QStringLiteral("No telemetry");
}

int nextEventIndex(const std::vector<events::DrivingEvent>& found, double seconds)
{
    // Time order makes the first match the nearest. From 10.0 s, an event at 10.3 is passed over
    // and one at 10.5 is taken.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].movieSeconds >= seconds + kEventHereSeconds)
            return int(i);
    return -1;
}

int previousEventIndex(const std::vector<events::DrivingEvent>& found, double seconds)
{
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list is not entered. From 10.0 s, an event at 9.7 is passed over and one at 9.5 is
    // taken.
    for (std::size_t i = found.size(); i-- > 0;)
        if (found[i].movieSeconds <= seconds - kEventHereSeconds)
            return int(i);
    return -1;
}

std::vector<std::size_t> clipStartFixes(const drives::Drive& drive)
{
    std::vector<std::size_t> starts;
    // An offset of 60 s gives fix 300, and a negative one is held at 0. A drive of one clip or
    // none gives an empty list.
    for (std::size_t c = 1; c < drive.clips.size(); ++c)
        starts.push_back(std::size_t(std::max(0LL, std::llround(drive.clips[c].offsetSeconds * 5.0))));
    return starts;
}

} // namespace tvx::document
