#pragma once
// The region mask: 4608 rows (1/128 degree from 18 N) of 1024 bytes (8192 cells of 1/128
// degree from 72 E), most significant bit westernmost, stored scrambled with the key.

#include <cstddef>
#include <cstdint>

namespace tvx::geo {

inline constexpr int kMaskRows = 4608;
inline constexpr int kMaskRowBytes = 1024;
inline constexpr std::size_t kMaskBytes = std::size_t(kMaskRows) * kMaskRowBytes;
inline constexpr std::size_t kMaskKeyBytes = 512;

// Stored byte p is plain byte p ^ uint8_t(p >> 9) ^ gRegionMaskKey[p % 512].
extern const uint8_t gRegionMaskKey[kMaskKeyBytes];
const uint8_t* gRegionMask(); // kMaskBytes bytes

// The plain mask byte at position p (p < kMaskBytes).
inline uint8_t plainMaskByte(std::size_t p)
{
    return static_cast<uint8_t>(gRegionMask()[p] ^ static_cast<uint8_t>(p >> 9) ^ gRegionMaskKey[p & 511]);
}

} // namespace tvx::geo
