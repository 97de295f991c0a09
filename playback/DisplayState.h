#pragma once
// What the telemetry displays hold after the frames so far: a display keeps its value
// until a frame changes it. The window and tvx-telemetry trace fold their frames here.

#include "playback/Presentation.h"

#include <optional>
#include <string>

namespace tvx::playback {

class DisplayState {
public:
    void apply(const PresentedFrame& frame);

    std::optional<std::string> currentTimeMovie;
    std::optional<std::string> lblNSIndex;
    std::optional<std::string> lblEWIndex;
    std::optional<std::string> lblLatitudeHour;
    std::optional<std::string> lblLatitudeMin;
    std::optional<std::string> lblLatitudeSec;
    std::optional<std::string> lblLongitudeHour;
    std::optional<std::string> lblLongitudeMin;
    std::optional<std::string> lblLongitudeSec;
    std::optional<std::string> lblSpeed;
    std::optional<std::string> gsXAxis;
    std::optional<std::string> gsYAxis;
    std::optional<std::string> gsZAxis;
    std::optional<float> speedView;       // as handed to the gauge
    std::optional<double> imgCompassMove; // degrees
    std::optional<std::string> imgLeftArrow;
    std::optional<std::string> imgRightArrow;
    std::optional<std::string> imgAcceleratingArrow;
    std::optional<std::string> imgDecceleratingArrow;
    std::optional<int> plotCursor;
};

} // namespace tvx::playback
