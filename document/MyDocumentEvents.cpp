// The driving events of what plays: found in the reading shown (a clip's, or a drive's
// laid end to end, so a drive's events span the whole drive), listed in the events
// panel, marked on the G-sensor plot, and reached by a click on a row, by the next and
// previous event keys, or by a click or drag on the plot.

#include "document/MyDocument.h"

#include "document/DriveTexts.h"
#include "document/EventRows.h"
#include "document/EventsPanel.h"
#include "document/WindowLayout.h"
#include "playback/DriveClock.h"
#include "views/GSensorPlot.h"

#include "ui_MyDocument.h"

#include <QShortcut>

#include <algorithm>

namespace tvx::document {

void MyDocument::setUpEvents()
{
    mEventsPanel = new EventsPanel(mUi->centreColumn);
    mLayout->addEventsPanel(mEventsPanel);
    connect(mEventsPanel, &EventsPanel::eventChosen, this, [this](int row) { seekToEvent(row); });
    connect(this, &MyDocument::telemetryApplied, this, &MyDocument::findDrivingEvents);

    connect(mPlot.get(), &views::GSensorPlot::secondChosen, this, [this](int second) {
        if (!mSelectedMovie)
            return;
        double target = std::max(0.0, double(second));
        if (mSelectedMovieDuration > 0.0)
            target = std::min(target, mSelectedMovieDuration);
        setSelectedMovieCurrentTime(target);
    });

    const auto shortcut = [this](QKeyCombination keys, void (MyDocument::*slot)()) {
        auto* s = new QShortcut(QKeySequence(keys), mWindow);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(kNextEventKey, &MyDocument::nextEvent);
    shortcut(kPreviousEventKey, &MyDocument::previousEvent);
}

void MyDocument::findDrivingEvents()
{
    const telemetry::TelemetryReading& reading = *mReading;
    mDrivingEvents =
        reading.outcome == telemetry::ReadingOutcome::Telemetry
            ? events::findDrivingEvents(reading.fixes, reading.gsensor ? &*reading.gsensor : nullptr, mSettings.thresholds,
                                        mDrive ? clipStartFixes(*mDrive) : std::vector<std::size_t>{})
            : std::vector<events::DrivingEvent>{};
    mPlot->setEventMarks(mDrivingEvents);
    showEventRows();
    emit drivingEventsChanged();
}

QString MyDocument::timeOfDayAt(double movieSeconds) const
{
    // The clock the window shows beside the slider: the drive's, or the movie's own.
    if (mDrive)
        return driveClockText(*mDrive, movieSeconds);
    const std::optional<playback::DriveClock> clock = playback::driveClock(mReading->fixes);
    if (!clock)
        return {};
    return playback::driveTimeAt(*clock, movieSeconds).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

void MyDocument::showEventRows()
{
    if (!mEventsPanel)
        return;
    std::vector<events::EventKind> kinds;
    for (const events::DrivingEvent& event : mDrivingEvents)
        kinds.push_back(event.kind);
    const auto clock = [this](double seconds) { return timeOfDayAt(seconds); };
    // A drive's readings come in the background: until then there is nothing to tell yet.
    const QString empty = isReadingDrive() ? QStringLiteral("Reading the drive's telemetry…")
                                           : noEventsText(mReading->outcome == telemetry::ReadingOutcome::Telemetry);
    mEventsPanel->setRows(eventRows(mDrivingEvents, mReading->fixes, clock, mSettings.units), kinds, empty);
}

bool MyDocument::seekToEvent(int index)
{
    if (!mSelectedMovie || index < 0 || index >= int(mDrivingEvents.size()))
        return false;
    double target = std::max(0.0, mDrivingEvents[size_t(index)].movieSeconds);
    if (mSelectedMovieDuration > 0.0)
        target = std::min(target, mSelectedMovieDuration);
    setSelectedMovieCurrentTime(target);
    mEventsPanel->markRow(index);
    return true;
}

void MyDocument::nextEvent()
{
    const double now = mSelectedMovie ? mSelectedMovie->currentTime().value_or(mSelectedMovieCurrentTime) : 0.0;
    seekToEvent(nextEventIndex(mDrivingEvents, now));
}

void MyDocument::previousEvent()
{
    const double now = mSelectedMovie ? mSelectedMovie->currentTime().value_or(mSelectedMovieCurrentTime) : 0.0;
    seekToEvent(previousEventIndex(mDrivingEvents, now));
}

} // namespace tvx::document
