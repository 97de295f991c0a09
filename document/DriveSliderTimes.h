#pragma once
// The position slider in times of day while a drive plays: the pointer over the bar
// tells the time of day at that point of the drive (and which clip it falls in), and a
// dragged knob tells the time of day it has reached. For anything else the slider says
// what it said before.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QSlider;

namespace tvx::document {

class DriveSliderTimes : public QObject {
    Q_OBJECT
public:
    // The text for a time of the slider's movie in seconds, or none when the slider
    // shows no drive.
    using TimeText = std::function<std::optional<QString>(double seconds)>;

    DriveSliderTimes(QSlider* slider, TimeText text);

    // What the pointer at x (the slider's coordinates) would be told.
    std::optional<QString> textAt(int x) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAtKnob(int value);

    QPointer<QSlider> mSlider;
    TimeText mText;
};

} // namespace tvx::document
