#pragma once
// A click on a slider's bar puts the knob where the click was, as media players do,
// instead of moving it a page towards the click; the knob then follows the mouse until
// the button comes up. Dragging the knob itself is left as it is.

class QPoint;
class QSlider;

namespace tvx::views {

// The value under a point of the slider's bar (widget coordinates).
int sliderValueAt(const QSlider& slider, const QPoint& point);

// Gives the slider this behaviour; a second call changes nothing.
void jumpToClicks(QSlider* slider);

} // namespace tvx::views
