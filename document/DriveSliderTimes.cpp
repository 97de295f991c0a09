/*
 * Shows a time as a tooltip over a slider, with the wording left to a callback that gets seconds.
 * An event filter answers hovering: a tooltip request opens the tip and later moves shift it.
 * Dragging goes through sliderMoved instead, which places the tip at the knob, so the filter
 * leaves moves alone while the slider is down.
 */
#include "document/DriveSliderTimes.h"

#include "views/SliderClicks.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace tvx::document {

namespace {

constexpr double kSliderUnitsPerSecond = 1000.0; // the slider counts milliseconds

} // namespace

DriveSliderTimes::DriveSliderTimes(QSlider* slider, TimeText text)
    : QObject(slider), mSlider(slider), mText(std::move(text))
{
    slider->installEventFilter(this);
    // Without tracking, moves arrive only with a button held, and an open tip could not follow the
    // pointer.
    slider->setMouseTracking(true);
    connect(slider, &QSlider::sliderMoved, this, &DriveSliderTimes::showAtKnob);
}

std::optional<QString> DriveSliderTimes::textAt(int x) const
{
    // An empty range has no position to name, so no tip appears.
    if (!mSlider || !mText || mSlider->maximum() <= mSlider->minimum())
        return std::nullopt;
    const int value = views::sliderValueAt(*mSlider, QPoint(x, mSlider->height() / 2));
    // A slider value of 90500 asks for the text at 90.5 seconds.
    return mText(value / kSliderUnitsPerSecond);
}

bool DriveSliderTimes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mSlider)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<QString> text = textAt(help->pos().x())) {
            QToolTip::showText(help->globalPos(), *text, mSlider);
            // Handled here, so the slider does not process the request too; moves below are still
            // passed on.
            return true;
        }
    } else if (event->type() == QEvent::MouseMove && QToolTip::isVisible() && !mSlider->isSliderDown()) {
        // A tip already shown follows the pointer along the bar.
        auto* move = static_cast<QMouseEvent*>(event);
        if (const std::optional<QString> text = textAt(move->position().toPoint().x()))
            QToolTip::showText(move->globalPosition().toPoint(), *text, mSlider);
    }
    return QObject::eventFilter(watched, event);
}

void DriveSliderTimes::showAtKnob(int value)
{
    if (!mSlider || !mText)
        return;
    const std::optional<QString> text = mText(value / kSliderUnitsPerSecond);
    if (!text)
        return;
    QStyleOptionSlider option;
    option.initFrom(mSlider);
    option.orientation = mSlider->orientation();
    option.minimum = mSlider->minimum();
    option.maximum = mSlider->maximum();
    // The dragged value is used, as the slider's own value can lag behind when its tracking is
    // off.
    option.sliderPosition = value;
    option.sliderValue = value;
    option.upsideDown = mSlider->invertedAppearance();
    if (mSlider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const QRect knob =
        mSlider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, mSlider);
    QToolTip::showText(mSlider->mapToGlobal(QPoint(knob.center().x(), 0)), *text, mSlider);
}

} // namespace tvx::document
