/*
 * Makes a slider jump to a click by filtering its mouse presses. On a left press beside the knob
 * the filter sets the value under the mouse, then lets the press through, so the slider itself
 * finds the knob there and starts the drag. The filter and sliderValueAt both take their layout
 * from optionOf and the slider's style, so they agree on where the knob is.
 */
#include "views/SliderClicks.h"

#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace tvx::views {

namespace {

constexpr const char* kInstalled = "tvxJumpsToClicks";

// QSlider::initStyleOption is protected, so the option is filled by hand here.
QStyleOptionSlider optionOf(const QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider.orientation();
    option.maximum = slider.maximum();
    option.minimum = slider.minimum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    // True when the minimum lies at the right or the bottom. For a horizontal slider, inversion
    // and a right-to-left layout cancel out; a vertical one has its minimum at the bottom unless
    // inverted. This must read the direction before it is overwritten below.
    option.upsideDown = slider.orientation() == Qt::Horizontal
                            ? slider.invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !slider.invertedAppearance();
    // The mirroring is already in upsideDown; leaving right-to-left here could apply it twice.
    option.direction = Qt::LeftToRight;
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    if (slider.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

class ClickJump : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* slider = qobject_cast<QSlider*>(watched);
        if (!slider || event->type() != QEvent::MouseButtonPress)
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || slider->maximum() <= slider->minimum())
            return false;
        const QStyleOptionSlider option = optionOf(*slider);
        const QPoint at = press->position().toPoint();
        const QRect knob = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        if (knob.contains(at))
            return false;
        // The knob comes under the mouse; the slider's own press then takes hold of it.
        slider->setValue(sliderValueAt(*slider, at));
        return false;
    }
};

} // namespace

int sliderValueAt(const QSlider& slider, const QPoint& point)
{
    const QStyleOptionSlider option = optionOf(slider);
    QStyle* style = slider.style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const QRect knob = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const bool horizontal = slider.orientation() == Qt::Horizontal;
    const int length = horizontal ? knob.width() : knob.height();
    // Positions are measured for the knob's middle. With a groove 210 long from 0 and a knob of
    // 10, start is 5 and span 200; a click at 105 gives position 100, which is value 50 in a range
    // of 0 to 100.
    const int start = (horizontal ? groove.left() : groove.top()) + length / 2;
    const int span = (horizontal ? groove.width() : groove.height()) - length;
    const int position = (horizontal ? point.x() : point.y()) - start;
    // A groove no longer than the knob leaves no travel to map.
    if (span <= 0)
        return slider.minimum();
    return QStyle::sliderValueFromPosition(slider.minimum(), slider.maximum(), std::clamp(position, 0, span), span,
                                           option.upsideDown);
}

void jumpToClicks(QSlider* slider)
{
    if (!slider || slider->property(kInstalled).toBool())
        return;
    slider->setProperty(kInstalled, true);
    // The slider is the filter's parent, so the two are deleted together.
    slider->installEventFilter(new ClickJump(slider));
}

} // namespace tvx::views
