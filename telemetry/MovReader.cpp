// The MOV reader: telemetry blocks behind the sound chunks, five fixes and one G-sensor
// sample each.

#include "telemetry/Readers.h"

#include "telemetry/ByteSource.h"
#include "telemetry/FixDecoding.h"
#include "telemetry/GSensorEncoding.h"
#include "telemetry/MovBlockFixes.h"
#include "telemetry/MovChunkTable.h"
#include "telemetry/MovReaderState.h"
#include "telemetry/ReadingSteps.h"
#include "telemetry/RecordPlausibility.h"
#include "telemetry/SourceReaders.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tvx::telemetry {
namespace {

constexpr std::size_t kBlockSize = 1580; // 30 records and the G-sensor trailer
constexpr std::size_t kGSensorOffset = 1560;

// Skip lengths the recorder writes are small: one read from the skip length on usually
// takes in the whole block as well. The first read of a block reaches as far as the
// longest skip seen so far in the reading (at most this), so it costs little more than the
// block itself.
constexpr std::size_t kLikelySkip = 256;
constexpr std::size_t kSkipToBlock = 46; // from the skip length field to the block, plus the skip

struct Block {
    std::array<GPS_BINARY_INFO, kRecordsPerBlock> records{};
    GSENSOR_INFO sample;
};

void fillBlock(const ByteWindow& bytes, std::size_t at, Block& block)
{
    // The records lie back to back exactly as the array holds them.
    static_assert(sizeof(block.records) == kRecordsPerBlock * kStoredRecordSize);
    if (const auto records = bytes.bytesAt(at, sizeof(block.records))) {
        std::memcpy(block.records.data(), records->data(), sizeof(block.records));
    } else {
        block.records.fill(GPS_BINARY_INFO{});
    }
    const auto x = bytes.le32(at + kGSensorOffset);
    const auto y = bytes.le32(at + kGSensorOffset + 4);
    const auto z = bytes.le32(at + kGSensorOffset + 8);
    block.sample = gsensorFromCounts(x.value_or(255), y.value_or(255), z.value_or(255));
}

// Reads the blocks of one reading with one buffer.
class BlockReader {
public:
    explicit BlockReader(const ByteSource& source) : mSource(source) {}

    // The block behind one sound chunk; Outside when the chunk's skip length or the block
    // lies outside the file, so the damaged chunk is dropped.
    ByteSource::Refill read(const MovChunk& chunk, Block& block)
    {
        // Positions are 32-bit sums, as the recorder writes them.
        const uint32_t skipAt = chunk.offset + chunk.audioBytes + 2u;
        const std::size_t reach = mAnySkip ? mLongestSkip : kLikelySkip;
        const auto head = mSource.refillUpTo(mBytes, skipAt, kSkipToBlock + reach + kBlockSize);
        if (head != ByteSource::Refill::Done) {
            return head;
        }
        const auto skip = mBytes.be16(0);
        if (!skip) {
            return ByteSource::Refill::Outside;
        }
        mLongestSkip = std::max<std::size_t>(mAnySkip ? mLongestSkip : 0, std::min<std::size_t>(*skip, kLikelySkip));
        mAnySkip = true;
        const uint32_t blockAt = chunk.offset + chunk.audioBytes + 48u + *skip;
        const std::size_t inHead = kSkipToBlock + *skip;
        if (uint64_t{skipAt} + inHead == blockAt && mBytes.contains(inHead, kBlockSize)) {
            fillBlock(mBytes, inHead, block);
            return ByteSource::Refill::Done;
        }
        const auto whole = mSource.refill(mBytes, blockAt, kBlockSize);
        if (whole == ByteSource::Refill::Done) {
            fillBlock(mBytes, 0, block);
        }
        return whole;
    }

private:
    const ByteSource& mSource;
    ByteWindow mBytes;
    bool mAnySkip = false;
    std::size_t mLongestSkip = 0; // of the skips read, at most kLikelySkip
};

} // namespace

TelemetryReading readMovTelemetryFromSource(const ByteSource& source, ReaderState& callerState)
{
    // An unreadable file leaves the caller's state as it was.
    ReaderState state = callerState;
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
    RecordAgreement agreement;
    fixes.reserve(table.chunks.size() * kFixesPerBlock);
    samples.reserve(table.chunks.size());
    BlockReader blocks(source);
    Block block;
    for (const MovChunk& chunk : table.chunks) {
        const auto read = blocks.read(chunk, block);
        if (read == ByteSource::Refill::Failed) {
            // A read error is no damaged chunk to skip: every later fix would be shown a
            // second early for each block lost, so nothing of this reading is used.
            return unreadableReading("mov", source.lastError());
        }
        if (read != ByteSource::Refill::Done) {
            continue;
        }
        samples.push_back(block.sample);
        // Decoding the block and sorting it oldest first; only its five newest are used.
        const GpsInfoList newest = newestValidFixes(block.records, kFixesPerBlock, times, &agreement);
        takeBlockFixes(newest, state, reference, fixes);
    }
    if (samples.empty() || !agreement.agreed()) {
        // Every block lay outside the file, or no two passing records follow each other:
        // the bytes behind the sound chunks of an ordinary movie, not a recorder's
        // telemetry. Its "samples" would be noise drawn as a G-sensor plot, and a record
        // that passed by chance would stand in for every later fix.
        return noTelemetryReading("mov");
    }
    // What records passed by chance left in the state is no reading's: only now is it kept.
    callerState = state;

    TelemetryReading reading;
    reading.reader = "mov";
    reading.outcome = ReadingOutcome::Telemetry;
    reading.plotRecordCount = static_cast<int>(samples.size());
    reading.gsensor = std::move(samples);
    reading.fixes = std::move(fixes);
    return reading;
}

TelemetryReading readMovTelemetryFromSource(const ByteSource& source)
{
    ReaderState state;
    return readMovTelemetryFromSource(source, state);
}

TelemetryReading readMovTelemetry(const QString& path, ReaderState& state)
{
    QString error;
    const auto file = FileSource::open(path, error);
    if (!file) {
        return unreadableReading("mov", error);
    }
    return readMovTelemetryFromSource(*file, state);
}

TelemetryReading readMovTelemetryFromBytes(const QByteArray& file, ReaderState& state)
{
    return readMovTelemetryFromSource(MemorySource(file), state);
}

TelemetryReading readMovTelemetry(const QString& path)
{
    ReaderState state;
    return readMovTelemetry(path, state);
}

TelemetryReading readMovTelemetryFromBytes(const QByteArray& file)
{
    ReaderState state;
    return readMovTelemetryFromBytes(file, state);
}

} // namespace tvx::telemetry
