#pragma once
// Turns the wrapping 8-bit fix counter into a number that keeps growing across a wrap,
// using the two halves of the counter range as alternating phases.

#include <cstdint>

namespace tvx::telemetry {

class SequenceUnwrapper {
public:
    void start(uint8_t counter);
    // Feeds one counter and answers its unwrapped value.
    int32_t feed(uint8_t counter);

private:
    bool mUpperPhase = false;
    int32_t mLowBase = 0;
    int32_t mHighBase = 0;
};

} // namespace tvx::telemetry
