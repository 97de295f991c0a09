// The AVI reader: one fix per index entry of the sound stream, read at a fixed distance
// behind that entry's chunk.

#include "telemetry/Readers.h"

#include "telemetry/ByteSource.h"
#include "telemetry/MovChunkTable.h"
#include "telemetry/ReadingSteps.h"
#include "telemetry/RecordCodec.h"
#include "telemetry/RecordPlausibility.h"
#include "telemetry/ReferencePosition.h"
#include "telemetry/SourceReaders.h"

namespace tvx::telemetry {
namespace {

constexpr int64_t kRecordDistance = 98300 + 16; // from the indexed chunk offset

// The index entries' record positions, in index order.
std::vector<int64_t> findRecordPositions(const ByteWindow& tail)
{
    std::vector<int64_t> positions;
    const std::size_t w = tail.size();
    if (w < 5) {
        return positions;
    }
    const auto index = tail.findTag("idx1", 0, w - 5);
    if (!index || w < 9) {
        return positions;
    }
    // Every byte is looked at, up to 9 bytes before the window's end, as in a full window.
    const std::size_t last = w - 9;
    std::size_t p = *index + 8;
    while (p <= last) {
        const auto entry = tail.findTag("01wb", p, last);
        if (!entry) {
            break;
        }
        // An entry cut off by the end of the file has no offset: it is dropped.
        if (const auto offset = tail.le32(*entry + 8)) {
            positions.push_back(int64_t{static_cast<int32_t>(*offset)} + kRecordDistance);
        }
        p = *entry + 1;
    }
    return positions;
}

ByteSource::Refill readRecord(const ByteSource& source, int64_t position, ByteWindow& bytes)
{
    if (position < 0) {
        return ByteSource::Refill::Outside;
    }
    return source.refill(bytes, static_cast<uint64_t>(position), kStoredRecordSize);
}

} // namespace

TelemetryReading readAviTelemetryFromSource(const ByteSource& source)
{
    const auto tail = source.tail(kTailWindowSize);
    if (!tail || tail->isEmpty()) {
        return unreadableReading("avi", tail ? QStringLiteral("The file is empty") : source.lastError());
    }
    const std::vector<int64_t> positions = findRecordPositions(*tail);
    if (positions.empty()) {
        return noTelemetryReading("avi");
    }

    TelemetryReading reading;
    reading.reader = "avi";
    reading.outcome = ReadingOutcome::Telemetry;
    reading.fixes.reserve(positions.size());
    ReferencePosition reference;
    // Before the first record that passes, a slot holds a fix marked not valid.
    GPS_NMEA_INFO work;
    bool decodedAny = false;
    RecordAgreement agreement;
    ByteWindow bytes;
    for (const int64_t position : positions) {
        // A record outside the file counts as one that fails its check: the slot repeats.
        // A read that fails is no such record: it would show a drive that is not the file's.
        const auto read = readRecord(source, position, bytes);
        if (read == ByteSource::Refill::Failed) {
            return unreadableReading("avi", source.lastError());
        }
        const auto stored = read == ByteSource::Refill::Done ? bytes.record(0) : std::nullopt;
        agreement.nextGroup();
        if (stored && recordPasses(*stored)) {
            work = decodeRecord(descramble(*stored));
            decodedAny = true;
            agreement.add(work.sequenceNumber);
        }
        // A damaged first entry has no position to measure the drive against.
        if (decodedAny) {
            reference.check(work);
        }
        reading.fixes.push_back(work);
    }
    if (!agreement.agreed()) {
        // No two passing records follow each other: the sound entries of an ordinary AVI,
        // not a recorder's telemetry. Reading them as fixes would show a drive that never
        // was, a record that passed by chance standing in for every later one.
        return noTelemetryReading("avi");
    }
    return reading;
}

TelemetryReading readAviTelemetry(const QString& path)
{
    QString error;
    const auto file = FileSource::open(path, error);
    if (!file) {
        return unreadableReading("avi", error);
    }
    return readAviTelemetryFromSource(*file);
}

TelemetryReading readAviTelemetryFromBytes(const QByteArray& file)
{
    return readAviTelemetryFromSource(MemorySource(file));
}

} // namespace tvx::telemetry
