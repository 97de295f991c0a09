#include "telemetry/GSensorEncoding.h"

namespace tvx::telemetry {

float gsensorValueFromCount(uint32_t count)
{
    // The sensor writes one byte per axis into a 32-bit word. A word above 255 is read
    // by its low byte, so a byte that was widened with its sign (0xFFFFFFFE) reads as
    // the byte it came from instead of a huge acceleration.
    const uint32_t c = count & 0xFFu;
    int steps = 0;
    if (c <= 128) {
        steps = static_cast<int>(c);
    } else if (c < 255) {
        steps = -static_cast<int>(255 - c);
    }
    return static_cast<float>(steps) * 0.015625f;
}

GSENSOR_INFO gsensorFromCounts(uint32_t x, uint32_t y, uint32_t z)
{
    return GSENSOR_INFO{gsensorValueFromCount(x), gsensorValueFromCount(y), gsensorValueFromCount(z)};
}

} // namespace tvx::telemetry
