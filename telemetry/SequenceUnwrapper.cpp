/*
 * Adds 256 per wrap, switching phase only on counters 0-15 or 128-143. Started at 250, feeding
 * 250, 3 and 130 gives 250, 259 and 386.
 */
#include "telemetry/SequenceUnwrapper.h"

namespace tvx::telemetry {

void SequenceUnwrapper::start(uint8_t counter)
{
    mUpperPhase = counter >= 128;
    mLowBase = counter < 128 ? 256 : 0;
    mHighBase = 0;
}

int32_t SequenceUnwrapper::feed(uint8_t counter)
{
    if (mUpperPhase && counter <= 15) {
        mLowBase += 256;
        mUpperPhase = false;
    } else if (!mUpperPhase && counter >= 128 && counter <= 143) {
        mHighBase = mLowBase;
        mUpperPhase = true;
    }
    return counter >= 128 ? counter + mHighBase : counter + mLowBase;
}

} // namespace tvx::telemetry
