#pragma once
// The recording's own date and time in the window: "Recorded" in the file information
// (the date and time of the movie's first valid fix, in local time) and a time-of-day
// label beside the movie time that follows playback. Both show "---" for a movie whose
// telemetry has no valid fix. The date picker is left alone: it shows today.

#include "playback/DriveClock.h"
#include "telemetry/TelemetryStore.h"

#include <QObject>
#include <QPointer>

#include <optional>

#include <QLabel>

namespace Ui {
class MyDocument;
}

namespace tvx::document {

class DriveTimeDisplay : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
    static constexpr const char* kTimeOfDayFormat = "HH:mm:ss";

    DriveTimeDisplay(Ui::MyDocument& ui, QObject* parent = nullptr);

    // A new selection's fixes (empty: no telemetry, or none selected).
    void setFixes(const telemetry::GpsInfoList& fixes);
    // The movie's time has moved (the tick, a seek).
    void showMovieTime(double seconds);

    QLabel* recordedLabel() const { return mRecorded; }
    QLabel* timeOfDayLabel() const { return mTimeOfDay; }

private:
    QPointer<QLabel> mRecorded;
    QPointer<QLabel> mTimeOfDay;
    std::optional<playback::DriveClock> mClock;
};

} // namespace tvx::document
