#include "geo/RegionMask.h"

#include <vector>

namespace tvx::geo {

// Stand-in until the mask data is compiled in: every cell clear.
const uint8_t* gRegionMask()
{
    static const std::vector<uint8_t> stored = [] {
        std::vector<uint8_t> bytes(kMaskBytes);
        for (std::size_t p = 0; p < kMaskBytes; ++p)
            bytes[p] = static_cast<uint8_t>(uint8_t(p >> 9) ^ gRegionMaskKey[p & 511]);
        return bytes;
    }();
    return stored.data();
}

} // namespace tvx::geo
