/*
 * Writes a QuickTime movie with JPEG pictures, 16-bit sound and, unless switched off, telemetry
 * blocks. One writeMov() checks the options and makes the plan and the frames; the other takes
 * them ready-made and does the writing. It appends the movie second by second while collecting
 * chunk offsets and picture sizes, then builds the moov tables from those lists and finally fills
 * in the size of the mdat atom. The tables describe a fixed layout of one picture chunk and one
 * sound chunk a second, so the loop and the tables have to be changed together.
 */
#include "tools/make-fixture/ByteBuilder.h"
#include "tools/make-fixture/ChanceRecords.h"
#include "tools/make-fixture/FramePainter.h"
#include "tools/make-fixture/MovieWriters.h"
#include "tools/make-fixture/Sound.h"
#include "tools/make-fixture/TelemetryPlan.h"

#include <QFile>

#include <limits>

namespace tvx::fixture {
namespace {

// Seconds from 1904 (the QuickTime epoch) to 1970.
constexpr uint32_t kMacEpochOffset = 2082844800u;

// The identity matrix in QuickTime's mixed fixed point: 0x10000 is 1.0 in 16.16, while the last
// column is 2.30, where 1.0 is 0x40000000.
void matrix(ByteBuilder& b)
{
    const uint32_t m[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (uint32_t v : m)
        b.be32(v);
}

void handler(ByteBuilder& b, const char* componentType, const char* subtype, const char* name)
{
    b.beginAtom("hdlr");
    b.be32(0);
    b.fourcc(componentType);
    b.fourcc(subtype);
    b.be32(0);
    b.be32(0);
    b.be32(0);
    const QByteArray n(name);
    // The name is stored as a Pascal string, its length in one byte ahead of the letters, so it
    // can hold at most 255 bytes.
    b.u8(uint8_t(n.size()));
    b.bytes(n);
    b.endAtom();
}

void dataInformation(ByteBuilder& b)
{
    b.beginAtom("dinf");
    b.beginAtom("dref");
    b.be32(0);
    b.be32(1);
    b.beginAtom("alis");
    b.be32(1); // self reference: the media is in this file
    b.endAtom();
    b.endAtom();
    b.endAtom();
}

// durationMs counts in the movie's time scale of 1000 set in mvhd, not in the track's own scale,
// which mediaHeader() stores. A 10 s movie has 10000 here for both tracks.
void trackHeader(ByteBuilder& b, uint32_t id, uint32_t created, uint32_t durationMs, bool sound, QSize size)
{
    b.beginAtom("tkhd");
    b.be32(0x0000000F);
    b.be32(created);
    b.be32(created);
    b.be32(id);
    b.be32(0);
    b.be32(durationMs);
    b.zeros(8);
    b.be16(0);
    b.be16(0);
    // Volume is 8.8 fixed point, so 0x0100 is full volume; the picture track has none. Width and
    // height below are 16.16, so 320 becomes 0x01400000, and they are 0 for sound.
    b.be16(sound ? 0x0100 : 0);
    b.be16(0);
    matrix(b);
    b.be32(sound ? 0 : uint32_t(size.width()) << 16);
    b.be32(sound ? 0 : uint32_t(size.height()) << 16);
    b.endAtom();
}

// The duration counts in units of the timescale. For 10 s, video at 10 frames a second passes 10
// and 100, and sound at 8000 Hz passes 8000 and 80000, so one unit is one picture or one sample.
void mediaHeader(ByteBuilder& b, uint32_t created, uint32_t timescale, uint32_t duration)
{
    b.beginAtom("mdhd");
    b.be32(0);
    b.be32(created);
    b.be32(created);
    b.be32(timescale);
    b.be32(duration);
    b.be16(0); // language
    b.be16(0); // quality
    b.endAtom();
}

// The offsets count from the start of the file, not from the start of the mdat atom.
void chunkOffsets(ByteBuilder& b, const std::vector<uint32_t>& offsets)
{
    b.beginAtom("stco");
    b.be32(0);
    b.be32(uint32_t(offsets.size()));
    for (uint32_t o : offsets)
        b.be32(o);
    b.endAtom();
}

} // namespace

// Returns an empty string when the options can be used, otherwise the first problem found. Some
// limits come from the stored formats: the sequence counter is one byte, and the sound rate must
// stay below 65536 to fit the 16.16 field in the MOV sound description.
QString checkOptions(const FixtureOptions& o, bool avi)
{
    if (o.durationSeconds < 1 || o.durationSeconds > 6 * 3600)
        return QStringLiteral("duration must be 1 to 21600 seconds");
    if (o.fps < 1 || o.fps > 60)
        return QStringLiteral("fps must be 1 to 60");
    if (o.frameSize.width() < 16 || o.frameSize.height() < 16 || o.frameSize.width() > 3840
        || o.frameSize.height() > 2160 || o.frameSize.width() % 2 || o.frameSize.height() % 2)
        return QStringLiteral("size must be even, 16x16 to 3840x2160");
    if (o.channels < 1 || o.channels > 2)
        return QStringLiteral("channels must be 1 or 2");
    if (o.sampleRate < 1000 || o.sampleRate > 48000 || (avi && o.sampleRate % 5))
        return QStringLiteral("sample rate must be 1000 to 48000 (a multiple of 5 for AVI)");
    if (o.startSequence < 0 || o.startSequence > 255)
        return QStringLiteral("start sequence must be 0 to 255");
    if (!o.startTime.isValid())
        return QStringLiteral("start time is not valid");
    // The AVI index goes last and must fit in the tail window the reader searches.
    const qint64 indexEntries = qint64(o.durationSeconds) * (o.fps + 5);
    // Each second adds fps picture entries and 5 sound entries of 16 bytes, after an 8-byte
    // header. At 30 frames a second that is 560 bytes a second, so 914 s still fits (511848 bytes)
    // and 915 s does not.
    if (avi && 8 + 16 * indexEntries > 512000 - 64)
        return QStringLiteral("the index of %1 chunks would not fit in the last 512000 bytes; "
                              "use fewer frames per second or a shorter duration")
            .arg(indexEntries);
    return {};
}

bool writeMov(const QString& path, const FixtureOptions& options, WrittenMovie* written, QString* error)
{
    // Checked before the plan and the frames are made, so bad options cost no encoding. The other
    // writeMov() checks again because it can be called directly.
    if (const QString problem = checkOptions(options, false); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    const TelemetryPlan plan(options);
    const std::vector<QByteArray> frames = encodeFrames(plan, options);
    return writeMov(path, options, plan, frames, written, error);
}

// The plan and the frames must come from the same options; only the number of frames is checked. A
// failure after the file is opened leaves a partial file behind, and written is filled only on
// success.
bool writeMov(const QString& path, const FixtureOptions& options, const TelemetryPlan& plan,
              const std::vector<QByteArray>& frames, WrittenMovie* written, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (const QString problem = checkOptions(options, false); !problem.isEmpty())
        return fail(problem);
    const int seconds = options.durationSeconds;
    const int fps = options.fps;
    if (frames.size() != std::size_t(seconds) * std::size_t(fps))
        return fail(QStringLiteral("frame count does not match the duration"));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));

    ByteBuilder head;
    head.beginAtom("ftyp");
    head.fourcc("qt  ");
    head.be32(0x00000200);
    head.fourcc("qt  ");
    head.endAtom();
    const qint64 mdatAt = head.size();
    // Holds the place of the mdat size, which is not known until the last second is written.
    head.be32(0);
    head.fourcc("mdat");
    file.write(head.data());
    // Must equal the number of bytes written so far, because the chunk and block offsets in the
    // tables and in the result are taken from it.
    qint64 position = head.size();

    std::vector<uint32_t> videoOffsets;
    std::vector<uint32_t> soundOffsets;
    std::vector<uint32_t> frameSizes;
    std::vector<qint64> blockOffsets;
    EngineSound sound(plan, options.sampleRate, options.channels, options.littleEndianSound);
    for (int k = 0; k < seconds; ++k) {
        QByteArray second;
        videoOffsets.push_back(uint32_t(position));
        for (int f = 0; f < fps; ++f) {
            const QByteArray& jpeg = frames[std::size_t(k) * fps + f];
            frameSizes.push_back(uint32_t(jpeg.size()));
            second.append(jpeg);
        }
        soundOffsets.push_back(uint32_t(position + second.size()));
        // One call gives one second of sound, and the calls run in the order of the seconds.
        second.append(sound.next(options.sampleRate));
        if (!options.noTelemetry) {
            // Two bytes, the skip length, 44 + L bytes, then the block. L varies so a
            // reader that ignores it misses the block.
            const uint16_t skip = uint16_t(12 + (k * 37) % 120);
            // The skip length lies between 12 and 131 and is stored high byte first. For k = 1 it
            // is 12 + 37 = 49, so the block starts 4 + 44 + 49 = 97 bytes after the end of the
            // sound; for k = 0 it starts 60 bytes after.
            second.append(char(0x00));
            second.append(char(0x01));
            second.append(char(skip >> 8));
            second.append(char(skip & 0xFF));
            second.append(QByteArray(44 + skip, '\0'));
            blockOffsets.push_back(position + second.size());
            second.append(plan.movBlock(k));
        } else if (options.chanceRecords && (k == 1 || k == 3)) {
            // Goes right after the sound, where a telemetry movie has its skip bytes and block. No
            // offset is noted, so telemetryOffsets stays empty for this movie.
            second.append(cameraDataWith(k == 1 ? offTheGlobeRecord() : loneFixRecord(options), unsigned(k)));
        }
        if (file.write(second) != second.size())
            return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        position += second.size();
        // Offsets and the mdat size are stored in 32 bits. The margin of 1 << 24 bytes (16 MiB)
        // leaves the next second's pictures room before its sound offset is cast.
        if (position > qint64(std::numeric_limits<uint32_t>::max()) - (1 << 24))
            return fail(QStringLiteral("movie too large for 32-bit chunk offsets"));
    }

    const uint32_t created = uint32_t(options.startTime.toSecsSinceEpoch() + kMacEpochOffset);
    const uint32_t durationMs = uint32_t(seconds) * 1000u;
    ByteBuilder moov;
    moov.beginAtom("moov");
    moov.beginAtom("mvhd");
    moov.be32(0);
    moov.be32(created);
    moov.be32(created);
    moov.be32(1000);
    moov.be32(durationMs);
    moov.be32(0x00010000);
    moov.be16(0x0100);
    moov.zeros(10);
    matrix(moov);
    moov.zeros(24);
    // The next free track ID. Tracks 1 and 2 are used below, so adding a third track means raising
    // this.
    moov.be32(3);
    moov.endAtom();

    // Video track first: the reader takes the sound track's tables after "smhd".
    moov.beginAtom("trak");
    trackHeader(moov, 1, created, durationMs, false, options.frameSize);
    moov.beginAtom("mdia");
    mediaHeader(moov, created, uint32_t(fps), uint32_t(seconds * fps));
    handler(moov, "mhlr", "vide", "Video");
    moov.beginAtom("minf");
    moov.beginAtom("vmhd");
    moov.be32(1);
    moov.be16(0x40);
    moov.zeros(6);
    moov.endAtom();
    handler(moov, "dhlr", "alis", "Data");
    dataInformation(moov);
    moov.beginAtom("stbl");
    moov.beginAtom("stsd");
    moov.be32(0);
    moov.be32(1);
    moov.beginAtom("jpeg");
    moov.zeros(6);
    moov.be16(1);
    moov.be16(0);
    moov.be16(0);
    moov.fourcc("tvxf");
    moov.be32(0);
    moov.be32(512);
    moov.be16(uint16_t(options.frameSize.width()));
    moov.be16(uint16_t(options.frameSize.height()));
    // 72 dots per inch in 16.16 fixed point (0x48 is 72), across and down.
    moov.be32(0x00480000);
    moov.be32(0x00480000);
    moov.be32(0);
    moov.be16(1);
    const QByteArray compressor("Photo - JPEG");
    moov.u8(uint8_t(compressor.size()));
    moov.bytes(compressor);
    // The compressor name fills a field of exactly 32 bytes: the length byte, 12 letters and 19
    // zeros. A name longer than 31 bytes would shift the fields after it.
    moov.zeros(31 - int(compressor.size()));
    moov.be16(24);
    moov.be16(0xFFFF);
    moov.endAtom();
    moov.endAtom();
    // A single run covers all pictures, each lasting one unit of a timescale equal to fps: 100
    // pictures at 10 a second last 10 s.
    moov.beginAtom("stts");
    moov.be32(0);
    moov.be32(1);
    moov.be32(uint32_t(seconds * fps));
    moov.be32(1);
    moov.endAtom();
    // One entry, starting at chunk 1, holds for all chunks: fps pictures in each, using sample
    // description 1. It is true only because the loop above puts exactly one second of pictures in
    // each chunk.
    moov.beginAtom("stsc");
    moov.be32(0);
    moov.be32(1);
    moov.be32(1);
    moov.be32(uint32_t(fps));
    moov.be32(1);
    moov.endAtom();
    moov.beginAtom("stsz");
    moov.be32(0);
    // A common size of 0 says that a table of single sizes follows. It must be in the order the
    // pictures were written, since a picture's place in its chunk is found by adding up the sizes
    // before it.
    moov.be32(0);
    moov.be32(uint32_t(frameSizes.size()));
    for (uint32_t s : frameSizes)
        moov.be32(s);
    moov.endAtom();
    chunkOffsets(moov, videoOffsets);
    moov.endAtom(); // stbl
    moov.endAtom(); // minf
    moov.endAtom(); // mdia
    moov.endAtom(); // trak

    moov.beginAtom("trak");
    trackHeader(moov, 2, created, durationMs, true, options.frameSize);
    moov.beginAtom("mdia");
    mediaHeader(moov, created, uint32_t(options.sampleRate), uint32_t(seconds * options.sampleRate));
    handler(moov, "mhlr", "soun", "Sound");
    moov.beginAtom("minf");
    moov.beginAtom("smhd");
    moov.be32(0);
    moov.be16(0);
    moov.be16(0);
    moov.endAtom();
    handler(moov, "dhlr", "alis", "Data");
    dataInformation(moov);
    moov.beginAtom("stbl");
    moov.beginAtom("stsd");
    moov.be32(0);
    moov.be32(1);
    // Version 0 sound description: channels at +36 and packet size 0 with the integer
    // sample rate at +42 from the "stsd" type code.
    moov.beginAtom(options.littleEndianSound ? "sowt" : "twos");
    moov.zeros(6);
    moov.be16(1);
    moov.be16(0);
    moov.be16(0);
    moov.be32(0);
    moov.be16(uint16_t(options.channels));
    moov.be16(16);
    moov.be16(0);
    moov.be16(0);
    // The rate is 16.16 fixed point: 8000 becomes 0x1F400000. The cast comes before the shift,
    // because rates from 32768 up would not fit a signed 32-bit value.
    moov.be32(uint32_t(options.sampleRate) << 16);
    moov.endAtom();
    moov.endAtom();
    moov.beginAtom("stts");
    moov.be32(0);
    moov.be32(1);
    moov.be32(uint32_t(seconds) * uint32_t(options.sampleRate));
    moov.be32(1);
    moov.endAtom();
    moov.beginAtom("stsc");
    moov.be32(0);
    moov.be32(1);
    moov.be32(1);
    moov.be32(uint32_t(options.sampleRate));
    moov.be32(1);
    moov.endAtom();
    moov.beginAtom("stsz");
    moov.be32(0);
    // Samples of one size need no table. A sample here is one moment across all channels, so
    // 16-bit stereo takes 4 bytes, and the counts in stts and stsc do not double for stereo.
    moov.be32(uint32_t(options.channels * 2));
    moov.be32(uint32_t(seconds) * uint32_t(options.sampleRate));
    moov.endAtom();
    chunkOffsets(moov, soundOffsets);
    moov.endAtom(); // stbl
    moov.endAtom(); // minf
    moov.endAtom(); // mdia
    moov.endAtom(); // trak
    moov.endAtom(); // moov

    if (file.write(moov.data()) != moov.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // An atom's size includes its own 8-byte header, so it is counted from the size field at
    // mdatAt: with mdat at 20 and its data ending at 1020, the size is 1000. It is written high
    // byte first, over the zero put there at the start.
    const qint64 mdatSize = position - mdatAt;
    const char sizeBytes[4] = {char(mdatSize >> 24), char(mdatSize >> 16), char(mdatSize >> 8), char(mdatSize)};
    if (!file.seek(mdatAt) || file.write(sizeBytes, 4) != 4)
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.close();

    if (written) {
        written->path = path;
        // The plan is built for a plain movie too, so the lists are emptied here to report what
        // the file really holds.
        written->fixes = options.noTelemetry ? std::vector<WrittenFix>{} : plan.fixes();
        written->gsensor = options.noTelemetry ? std::vector<WrittenSample>{} : plan.samples();
        written->telemetryOffsets = blockOffsets;
        // Filling in the mdat size overwrote four bytes and added none, so the end of mdat plus
        // moov is the whole file.
        written->bytes = position + moov.size();
        written->frames = int(frames.size());
        written->seconds = seconds;
    }
    return true;
}

} // namespace tvx::fixture
