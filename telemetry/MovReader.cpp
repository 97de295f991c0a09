// The MOV reader: telemetry blocks behind the sound chunks, five fixes and one G-sensor
// sample each.

#include "telemetry/Readers.h"

#include "telemetry/ByteSource.h"
#include "telemetry/FixDecoding.h"
#include "telemetry/GSensorEncoding.h"
#include "telemetry/MovBlockFixes.h"
#include "telemetry/MovChunkTable.h"
#include "telemetry/ReadingSteps.h"

namespace tvx::telemetry {
namespace {

constexpr std::size_t kBlockSize = 1580;  // 30 records and the G-sensor trailer
constexpr std::size_t kGSensorOffset = 1560;

// Skip lengths the recorder writes are small: one read from the skip length on usually
// takes in the whole block as well.
constexpr std::size_t kLikelySkip = 256;
constexpr std::size_t kSkipToBlock = 46;  // from the skip length field to the block, plus the skip

struct Block {
    std::vector<GPS_BINARY_INFO> records;
    GSENSOR_INFO sample;
};

Block blockFrom(const ByteWindow& bytes, std::size_t at)
{
    Block block;
    block.records.reserve(kRecordsPerBlock);
    for (std::size_t r = 0; r < kRecordsPerBlock; ++r) {
        if (const auto record = bytes.record(at + r * kStoredRecordSize)) {
            block.records.push_back(*record);
        }
    }
    const auto x = bytes.le32(at + kGSensorOffset);
    const auto y = bytes.le32(at + kGSensorOffset + 4);
    const auto z = bytes.le32(at + kGSensorOffset + 8);
    block.sample = gsensorFromCounts(x.value_or(255), y.value_or(255), z.value_or(255));
    return block;
}

// The block behind one sound chunk; nullopt when the chunk's skip length or the block
// lies outside the file, so the damaged chunk is dropped.
std::optional<Block> readBlock(const ByteSource& source, const MovChunk& chunk)
{
    // Positions are 32-bit sums, as the recorder writes them.
    const uint32_t skipAt = chunk.offset + chunk.audioBytes + 2u;
    const auto head = source.windowUpTo(skipAt, kSkipToBlock + kLikelySkip + kBlockSize);
    const auto skip = head ? head->be16(0) : std::nullopt;
    if (!skip) {
        return std::nullopt;
    }
    const uint32_t blockAt = chunk.offset + chunk.audioBytes + 48u + *skip;
    const std::size_t inHead = kSkipToBlock + *skip;
    if (uint64_t{skipAt} + inHead == blockAt && head->contains(inHead, kBlockSize)) {
        return blockFrom(*head, inHead);
    }
    const auto bytes = source.window(blockAt, kBlockSize);
    if (!bytes) {
        return std::nullopt;
    }
    return blockFrom(*bytes, 0);
}

TelemetryReading readMov(const ByteSource& source, ReaderState& state)
{
    const auto tail = source.tail(kTailWindowSize);
    if (!tail || tail->isEmpty()) {
        return unreadableReading("mov", tail ? QStringLiteral("The file is empty") : source.lastError());
    }
    const MovChunkTable table = findMovChunks(*tail);
    if (table.blockCount < 1) {
        return noTelemetryReading("mov");
    }

    GpsInfoList fixes;
    GSensorList samples;
    ReferencePosition reference;
    FixTimeCache times;
    bool anyValidRecord = false;
    fixes.reserve(table.chunks.size() * kFixesPerBlock);
    samples.reserve(table.chunks.size());
    for (const MovChunk& chunk : table.chunks) {
        const auto block = readBlock(source, chunk);
        if (!block) {
            continue;
        }
        samples.push_back(block->sample);
        // Decoding the block and sorting it oldest first; only its five newest are used.
        const GpsInfoList newest = newestValidFixes(block->records, kFixesPerBlock, times);
        anyValidRecord = anyValidRecord || !newest.empty();
        takeBlockFixes(newest, state, reference, fixes);
    }
    if (samples.empty() || !anyValidRecord) {
        // Every block lay outside the file, or not one record passed its check: the bytes
        // behind the sound chunks of an ordinary movie, not a recorder's telemetry. Its
        // "samples" would be noise drawn as a G-sensor plot.
        return noTelemetryReading("mov");
    }

    TelemetryReading reading;
    reading.reader = "mov";
    reading.outcome = ReadingOutcome::Telemetry;
    reading.plotRecordCount = static_cast<int>(samples.size());
    reading.gsensor = std::move(samples);
    reading.fixes = std::move(fixes);
    addRouteCalls(reading);
    return reading;
}

} // namespace

TelemetryReading readMovTelemetry(const QString& path, ReaderState& state)
{
    QString error;
    const auto file = FileSource::open(path, error);
    if (!file) {
        return unreadableReading("mov", error);
    }
    return readMov(*file, state);
}

TelemetryReading readMovTelemetryFromBytes(const QByteArray& file, ReaderState& state)
{
    return readMov(MemorySource(file), state);
}

} // namespace tvx::telemetry
