/*
 * Folds presented frames into the values the displays hold. Frames must be applied in playing
 * order, as a later value replaces an earlier one.
 */
#include "playback/DisplayState.h"

namespace tvx::playback {
namespace {

template <typename T>
void take(std::optional<T>& held, const std::optional<T>& update)
{
    // An empty update means no change, not a cleared display: after 5 and then an empty update, 5
    // is still held. A held value can be replaced here but never emptied.
    if (update)
        held = update;
}

} // namespace

void DisplayState::apply(const PresentedFrame& frame)
{
    take(currentTimeMovie, frame.currentTimeMovie);
    take(lblNSIndex, frame.lblNSIndex);
    take(lblEWIndex, frame.lblEWIndex);
    take(lblLatitudeHour, frame.lblLatitudeHour);
    take(lblLatitudeMin, frame.lblLatitudeMin);
    take(lblLatitudeSec, frame.lblLatitudeSec);
    take(lblLongitudeHour, frame.lblLongitudeHour);
    take(lblLongitudeMin, frame.lblLongitudeMin);
    take(lblLongitudeSec, frame.lblLongitudeSec);
    take(lblSpeed, frame.lblSpeed);
    take(gsXAxis, frame.gsXAxis);
    take(gsYAxis, frame.gsYAxis);
    take(gsZAxis, frame.gsZAxis);
    take(speedView, frame.speed);
    take(imgCompassMove, frame.compassDegrees);
    take(imgLeftArrow, frame.imgLeftArrow);
    take(imgRightArrow, frame.imgRightArrow);
    take(imgAcceleratingArrow, frame.imgAcceleratingArrow);
    take(imgDecceleratingArrow, frame.imgDecceleratingArrow);
    take(plotCursor, frame.plotCursor);
}

} // namespace tvx::playback
