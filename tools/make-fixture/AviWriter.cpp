/*
 * Writes a motion-JPEG and PCM AVI whose telemetry records lie at fixed distances after the sound
 * chunks they belong to. The headers are built in memory and written first. Then sound, pictures
 * and records go through one stream that tracks its absolute file position and gathers the index
 * as it goes. The index follows the movi list, and the two sizes unknown at the start are patched
 * last. Each sound chunk must be written before its record is queued, because the record's place
 * is counted from where the chunk landed.
 */
#include "tools/make-fixture/ByteBuilder.h"
#include "tools/make-fixture/ChanceRecords.h"
#include "tools/make-fixture/FramePainter.h"
#include "tools/make-fixture/MovieWriters.h"
#include "tools/make-fixture/Sound.h"
#include "tools/make-fixture/TelemetryPlan.h"

#include <QFile>

#include <algorithm>
#include <deque>

namespace tvx::fixture {
namespace {

// Where the reader finds the fix record of an indexed chunk, from the chunk's offset.
constexpr qint64 kRecordDistance = 98300 + 16;

// One idx1 entry. The offset is that of the chunk's header, and the size leaves out both the
// 8-byte header and the pad byte.
struct IndexEntry {
    char id[4];
    uint32_t offset;
    uint32_t size;
};

struct PendingRecord {
    qint64 at = 0;
    StoredRecord record{};
};

// Streams the movi list to the file, slipping each pending record into a JUNK chunk
// exactly where it must lie, so no sound or picture chunk ever covers one.
class MoviStream {
public:
    // The position must be where the file's next write lands, since it is counted from here on and
    // the file is not asked for it again.
    MoviStream(QFile& file, qint64 position) : mFile(file), mPosition(position) {}

    qint64 position() const { return mPosition; }
    bool ok() const { return mOk; }
    const std::vector<IndexEntry>& index() const { return mIndex; }
    const std::vector<qint64>& recordOffsets() const { return mRecordOffsets; }

    // Returns where the chunk went (after any JUNK it had to wait for).
    qint64 chunk(const char* id, const QByteArray& data)
    {
        // The whole space the chunk takes: id and size field, data, and a pad byte after odd data.
        const qint64 total = 8 + data.size() + (data.size() % 2);
        // Keep room for a JUNK header before the next record.
        while (!mPending.empty() && mPosition + total + 8 > mPending.front().at)
            junkUpTo(mPending.front());
        // The entry is made only after the loop above, because a JUNK chunk moves the position.
        // JUNK chunks get no entry. The offset counts from the start of the file, not from the
        // movi list.
        IndexEntry e{};
        std::copy(id, id + 4, e.id);
        e.offset = uint32_t(mPosition);
        e.size = uint32_t(data.size());
        mIndex.push_back(e);
        const qint64 at = mPosition;
        rawChunk(id, data);
        return at;
    }

    // Call with the offset that chunk() returned, in file order: only the front of the queue is
    // looked at, so the records must wait in ascending order. A chunk at 1000 puts its record at
    // 99316.
    void recordFor(qint64 chunkOffset, const StoredRecord& record)
    {
        mPending.push_back({chunkOffset + kRecordDistance, record});
    }

    // Writes the records that still wait after the last sound or picture, filling the distance to
    // each with zeros.
    void flush()
    {
        while (!mPending.empty())
            junkUpTo(mPending.front());
    }

private:
    void junkUpTo(const PendingRecord& pending)
    {
        // The filler must not be negative, which chunk() ensures by stopping while 8 bytes are
        // still free. With the position at 99000 and a record due at 99316, the filler is 316 - 8
        // = 308 bytes, the data 360, and the next chunk starts at 99368, right behind the record.
        const qint64 filler = pending.at - (mPosition + 8);
        QByteArray data(filler, '\0');
        data.append(reinterpret_cast<const char*>(pending.record.data()), 52);
        rawChunk("JUNK", data);
        mRecordOffsets.push_back(pending.at);
        // This comes last because pending refers to the front element and dies with it.
        mPending.pop_front();
    }

    void rawChunk(const char* id, const QByteArray& data)
    {
        ByteBuilder b;
        b.beginChunk(id);
        b.bytes(data);
        b.endChunk();
        // A short write is only remembered. The position still advances, and the caller asks ok()
        // once at the end.
        if (mFile.write(b.data()) != b.size())
            mOk = false;
        mPosition += b.size();
    }

    QFile& mFile;
    qint64 mPosition = 0;
    bool mOk = true;
    std::deque<PendingRecord> mPending;
    std::vector<IndexEntry> mIndex;
    std::vector<qint64> mRecordOffsets;
};

} // namespace

// Plans the drive and encodes its pictures, then hands over to the overload below. The options are
// checked first so that neither is done for options that would be refused.
bool writeAvi(const QString& path, const FixtureOptions& options, WrittenMovie* written, QString* error)
{
    if (const QString problem = checkOptions(options, true); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    const TelemetryPlan plan(options);
    const std::vector<QByteArray> frames = encodeFrames(plan, options);
    return writeAvi(path, options, plan, frames, written, error);
}

// Takes a finished plan and pictures, so that a caller can use them for several movies. There must
// be exactly one picture per frame of the duration, or nothing is written.
bool writeAvi(const QString& path, const FixtureOptions& options, const TelemetryPlan& plan,
              const std::vector<QByteArray>& frames, WrittenMovie* written, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (const QString problem = checkOptions(options, true); !problem.isEmpty())
        return fail(problem);
    const int seconds = options.durationSeconds;
    const int fps = options.fps;
    const int frameCount = seconds * fps;
    if (frames.size() != std::size_t(frameCount))
        return fail(QStringLiteral("frame count does not match the duration"));
    const int blockAlign = options.channels * 2;
    // Sound goes out in fifths of a second: at 16000 Hz a chunk holds 3200 sample frames, which is
    // 12800 bytes in stereo.
    const int chunkFrames = options.sampleRate / 5;
    const int soundChunks = seconds * 5;
    std::size_t largestFrame = 0;
    for (const QByteArray& f : frames)
        largestFrame = std::max(largestFrame, std::size_t(f.size()));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));

    ByteBuilder head;
    head.fourcc("RIFF");
    head.le32(0); // patched at the end
    head.fourcc("AVI ");
    head.beginChunk("LIST");
    head.fourcc("hdrl");
    head.beginChunk("avih");
    // Microseconds per frame, rounded down: 83333 at 12 fps. The exact rate is the one in the
    // stream header, fps over 1.
    head.le32(uint32_t(1000000 / fps));
    head.le32(uint32_t(largestFrame * fps + options.sampleRate * blockAlign + 5 * kRecordDistance));
    head.le32(0);
    head.le32(0x10 | 0x100); // has index, interleaved
    head.le32(uint32_t(frameCount));
    head.le32(0);
    head.le32(2);
    head.le32(uint32_t(largestFrame + 8));
    head.le32(uint32_t(options.frameSize.width()));
    head.le32(uint32_t(options.frameSize.height()));
    head.zeros(16);
    head.endChunk();

    head.beginChunk("LIST");
    head.fourcc("strl");
    head.beginChunk("strh");
    head.fourcc("vids");
    head.fourcc("MJPG");
    head.le32(0);
    head.le16(0);
    head.le16(0);
    head.le32(0);
    head.le32(1);
    head.le32(uint32_t(fps));
    head.le32(0);
    head.le32(uint32_t(frameCount));
    head.le32(uint32_t(largestFrame + 8));
    head.le32(0xFFFFFFFFu);
    // Sample size 0 tells that picture chunks vary in size and each holds one frame.
    head.le32(0);
    head.le16(0);
    head.le16(0);
    head.le16(uint16_t(options.frameSize.width()));
    head.le16(uint16_t(options.frameSize.height()));
    head.endChunk();
    head.beginChunk("strf");
    head.le32(40);
    head.le32(uint32_t(options.frameSize.width()));
    head.le32(uint32_t(options.frameSize.height()));
    head.le16(1);
    head.le16(24);
    head.fourcc("MJPG");
    head.le32(uint32_t(options.frameSize.width() * options.frameSize.height() * 3));
    head.zeros(16);
    head.endChunk();
    head.endChunk();

    head.beginChunk("LIST");
    head.fourcc("strl");
    head.beginChunk("strh");
    head.fourcc("auds");
    head.le32(0);
    head.le32(0);
    head.le16(0);
    head.le16(0);
    head.le32(0);
    // Scale and rate are both in bytes, so their quotient is the sample rate: 64000 / 4 = 16000 in
    // 16-bit stereo. The length below counts sample frames accordingly.
    head.le32(uint32_t(blockAlign));
    head.le32(uint32_t(options.sampleRate * blockAlign));
    head.le32(0);
    head.le32(uint32_t(seconds) * uint32_t(options.sampleRate));
    head.le32(uint32_t(chunkFrames * blockAlign));
    head.le32(0xFFFFFFFFu);
    head.le32(uint32_t(blockAlign));
    head.zeros(8);
    head.endChunk();
    head.beginChunk("strf");
    head.le16(1); // PCM
    head.le16(uint16_t(options.channels));
    head.le32(uint32_t(options.sampleRate));
    head.le32(uint32_t(options.sampleRate * blockAlign));
    head.le16(uint16_t(blockAlign));
    head.le16(16);
    head.le16(0);
    head.endChunk();
    head.endChunk();
    head.endChunk(); // hdrl

    head.fourcc("LIST");
    // This list is opened by hand because its content goes straight to the file, where the builder
    // could not count it.
    const qint64 moviSizeAt = head.size();
    head.le32(0);
    head.fourcc("movi");
    if (file.write(head.data()) != head.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));

    MoviStream movi(file, head.size());
    EngineSound sound(plan, options.sampleRate, options.channels, true);
    int frame = 0;
    // Sound comes first in each round, then the pictures that start before the round ends. At 12
    // fps the five rounds of a second take 3, 2, 3, 2 and 2 pictures, and the last round leaves
    // none over.
    for (int i = 0; i < soundChunks; ++i) {
        const qint64 offset = movi.chunk("01wb", sound.next(chunkFrames));
        // With telemetry, every sound chunk gets a record. Without it, chance records may follow
        // chunks 5 and 15, at seconds 1 and 3; a movie under four seconds has no chunk 15.
        if (!options.noTelemetry)
            movi.recordFor(offset, plan.aviRecord(i));
        else if (options.chanceRecords && (i == 5 || i == 15))
            movi.recordFor(offset, i == 5 ? offTheGlobeRecord() : loneFixRecord(options));
        // The pictures of this fifth of a second.
        while (frame < frameCount && frame * 5 < (i + 1) * fps)
            movi.chunk("00dc", frames[std::size_t(frame++)]);
        // The margin leaves room for the records still waiting, the last of which ends at most
        // 98368 bytes past this position.
        if (movi.position() > 0x7FFFFFFF - 2 * kRecordDistance)
            return fail(QStringLiteral("movie too large for 32-bit offsets"));
    }
    movi.flush();
    // Taken after the flush, so that the list's size covers the last JUNK chunks too.
    const qint64 moviEnd = movi.position();

    ByteBuilder index;
    index.beginChunk("idx1");
    for (const IndexEntry& e : movi.index()) {
        index.fourcc(e.id);
        index.le32(0x10); // key frame
        index.le32(e.offset);
        index.le32(e.size);
    }
    index.endChunk();
    if (!movi.ok() || file.write(index.data()) != index.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    const qint64 total = moviEnd + index.size();

    // Overwrites four bytes in little-endian order. It moves the file's write position, so
    // everything must have been appended before.
    auto patch = [&file](qint64 at, uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return file.seek(at) && file.write(b, 4) == 4;
    };
    // A RIFF size leaves out the id and the size field itself, hence total - 8. The movi size
    // starts counting right after its own four bytes.
    if (!patch(4, uint32_t(total - 8)) || !patch(moviSizeAt, uint32_t(moviEnd - moviSizeAt - 4)))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.close();

    // Filled only on success. Without telemetry the fixes are empty, yet the offsets still list
    // any chance records written.
    if (written) {
        written->path = path;
        written->fixes = options.noTelemetry ? std::vector<WrittenFix>{} : plan.fixes();
        written->gsensor.clear();
        written->telemetryOffsets = movi.recordOffsets();
        written->bytes = total;
        written->frames = frameCount;
        written->seconds = seconds;
    }
    return true;
}

} // namespace tvx::fixture
