#pragma once
// Turns the wrapping 8-bit fix counter into a number that keeps growing across a wrap,
// using the two halves of the counter range as alternating phases.

#include <cstdint>

namespace tvx::telemetry {

class SequenceUnwrapper {
public:
    void start(uint8_t counter)
    {
        mUpperPhase = counter >= 128;
        mLowBase = counter < 128 ? 256 : 0;
        mHighBase = 0;
    }

    // Feeds one counter and answers its unwrapped value. Inline: the block sort feeds
    // every counter of a block hundreds of times.
    int32_t feed(uint8_t counter)
    {
        const bool toLower = mUpperPhase && counter <= 15;
        const bool toUpper = !mUpperPhase && (counter & 0xF0) == 0x80;
        mLowBase += toLower ? 256 : 0;
        mHighBase = toUpper ? mLowBase : mHighBase;
        mUpperPhase = (mUpperPhase && !toLower) || toUpper;
        return counter + (counter >= 128 ? mHighBase : mLowBase);
    }

    // True when no counter of the given kinds can change the state any more: in the upper
    // phase without a counter of 0-15, in the lower phase without one of 128-143.
    bool isSettledFor(bool anyCounterUpTo15, bool anyCounter128To143) const
    {
        return mUpperPhase ? !anyCounterUpTo15 : !anyCounter128To143;
    }
    // The value feeding counter would answer while the state is settled.
    int32_t settledValue(uint8_t counter) const { return counter + (counter >= 128 ? mHighBase : mLowBase); }

private:
    bool mUpperPhase = false;
    int32_t mLowBase = 0;
    int32_t mHighBase = 0;
};

} // namespace tvx::telemetry
