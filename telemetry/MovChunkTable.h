#pragma once
// Where the sound chunks of a MOV file lie, as its tail window tells: the sound track's
// sample description (channels and rate, so the audio length of a chunk) and its chunk
// offset tables, found by their type codes after the sound media header.

#include "telemetry/ByteWindow.h"

#include <cstdint>
#include <vector>

namespace tvx::telemetry {

inline constexpr std::size_t kTailWindowSize = 512000;

struct MovChunk {
    uint32_t offset = 0;     // file position of the chunk
    uint32_t audioBytes = 0; // audio length in front of the telemetry
};

struct MovChunkTable {
    // The count of the last chunk offset table; below 1 means no telemetry.
    int32_t blockCount = 0;
    // The chunks of every table in the order found, at most blockCount of them.
    std::vector<MovChunk> chunks;
};

// audioBytes as the sound sample description gives it: one second of 16-bit audio
// (32-bit arithmetic, as the recorder computes it).
uint32_t audioBytesFor(uint16_t channels, uint32_t rateValue);

MovChunkTable findMovChunks(const ByteWindow& tail);

} // namespace tvx::telemetry
