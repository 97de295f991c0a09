/*
 * Works out a movie's playing time from header fields alone, leaving the media data unread. The
 * first bytes choose the path: RIFF files go to the AVI main header, everything else is walked as
 * QuickTime atoms down to moov and its mvhd. Each helper returns nullopt as soon as a field is
 * missing or does not fit, and movieDurationSeconds finally drops lengths that are not plausible.
 * summarizeClip then falls back to counting fixes.
 */
#include "drives/ContainerDuration.h"

#include <cmath>
#include <limits>

namespace tvx::drives {
namespace {

using telemetry::ByteSource;
using telemetry::ByteWindow;

// Top-level atoms are walked, never searched for: a type code inside media data
// proves nothing. The walk stops at the first atom whose size does not fit.
constexpr int kMaxTopLevelAtoms = 4096;

struct Atom {
    uint64_t offset = 0; // of its header
    uint64_t size = 0;   // header included
    uint64_t headerSize = 0;
    uint32_t type = 0;
};

// Packs the code big-endian, as be32 reads it from the file: "moov" becomes 0x6D6F6F76. The array
// of 5 is four characters and the terminator, so a literal of another length does not compile.
constexpr uint32_t fourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8)
           | uint32_t(uint8_t(code[3]));
}

std::optional<uint64_t> be64(const ByteWindow& w, std::size_t pos)
{
    const auto hi = w.be32(pos);
    const auto lo = w.be32(pos + 4);
    if (!hi || !lo) {
        return std::nullopt;
    }
    return (uint64_t(*hi) << 32) | *lo;
}

std::optional<Atom> atomAt(const ByteSource& source, uint64_t offset, uint64_t end)
{
    // offset >= end is tested first because the unsigned subtraction would wrap otherwise. Eight
    // bytes are the smallest header.
    if (offset >= end || end - offset < 8) {
        return std::nullopt;
    }
    // Sixteen bytes cover the long header too; near the end of the file fewer may come back, and
    // eight are enough for a plain atom.
    const auto header = source.windowUpTo(offset, 16);
    if (!header || header->size() < 8) {
        return std::nullopt;
    }
    Atom atom;
    atom.offset = offset;
    atom.type = *header->be32(4);
    atom.size = *header->be32(0);
    atom.headerSize = 8;
    // A 32-bit size of 1 means that the real size follows the type as 64 bits, which makes the
    // header 16 bytes long.
    if (atom.size == 1) {
        const auto large = be64(*header, 8);
        if (!large) {
            return std::nullopt;
        }
        atom.size = *large;
        atom.headerSize = 16;
    } else if (atom.size == 0) {
        atom.size = end - offset; // runs to the end of its container
    }
    // The lower bound makes a walk advance by at least one header per atom. The upper one keeps an
    // atom inside its container: at offset 100 with end 1000, a size of 900 fits and 901 does not.
    if (atom.size < atom.headerSize || atom.size > end - offset) {
        return std::nullopt;
    }
    return atom;
}

// Looks at siblings only, without descending; from must be the start of an atom header. The first
// match wins.
std::optional<Atom> findChild(const ByteSource& source, uint64_t from, uint64_t end, uint32_t type)
{
    uint64_t offset = from;
    for (int i = 0; i < kMaxTopLevelAtoms; ++i) {
        const auto atom = atomAt(source, offset, end);
        if (!atom) {
            return std::nullopt;
        }
        if (atom->type == type) {
            return atom;
        }
        offset += atom->size;
    }
    return std::nullopt;
}

std::optional<double> quickTimeDuration(const ByteSource& source)
{
    const auto moov = findChild(source, 0, source.size(), fourCC("moov"));
    if (!moov) {
        return std::nullopt;
    }
    const uint64_t moovEnd = moov->offset + moov->size;
    const auto mvhd = findChild(source, moov->offset + moov->headerSize, moovEnd, fourCC("mvhd"));
    if (!mvhd) {
        return std::nullopt;
    }
    const auto body =
        source.windowUpTo(mvhd->offset + mvhd->headerSize, std::size_t(std::min<uint64_t>(mvhd->size, 64)));
    if (!body || body->isEmpty()) {
        return std::nullopt;
    }
    const auto version = body->bytesAt(0, 1);
    if (!version) {
        return std::nullopt;
    }
    std::optional<uint32_t> timescale;
    std::optional<uint64_t> duration;
    // Version 1 stores the two dates before the timescale as 64 bits instead of 32, moving the
    // timescale from 12 to 20 and the 64-bit duration to 24. Both layouts end within the first 32
    // bytes of the body.
    if (uint8_t(version->at(0)) == 1) {
        timescale = body->be32(20);
        duration = be64(*body, 24);
    } else {
        timescale = body->be32(12);
        if (const auto d = body->be32(16)) {
            duration = *d;
        }
    }
    // A duration of all ones means that the length is unknown. A timescale of 600 with a duration
    // of 36000 gives 60 s.
    if (!timescale || !duration || *timescale == 0 || *duration == std::numeric_limits<uint64_t>::max()
        || *duration == std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    return double(*duration) / double(*timescale);
}

std::optional<double> aviDuration(const ByteSource& source)
{
    // RIFF 'AVI ' / LIST 'hdrl' / 'avih': microseconds per frame at 0, total frames at 16.
    const auto head = source.windowUpTo(0, 12 + 12 + 8 + 56);
    if (!head || !head->hasTag(0, "RIFF") || !head->hasTag(8, "AVI ") || !head->hasTag(12, "LIST")
        || !head->hasTag(20, "hdrl") || !head->hasTag(24, "avih")) {
        return std::nullopt;
    }
    // Offsets count from the start of the file: the avih size is at 28 and its body begins at 32.
    const auto avihSize = head->le32(28);
    const auto microsPerFrame = head->le32(32);
    const auto totalFrames = head->le32(32 + 16);
    if (!avihSize || *avihSize < 56 || !microsPerFrame || !totalFrames || *microsPerFrame == 0) {
        return std::nullopt;
    }
    // Multiplied as doubles, since the product can exceed 32 bits. 40000 microseconds a frame and
    // 1500 frames give 60 s.
    return double(*microsPerFrame) * double(*totalFrames) / 1e6;
}

} // namespace

std::optional<double> movieDurationSeconds(const ByteSource& source)
{
    const auto head = source.windowUpTo(0, 12);
    if (!head || head->size() < 12) {
        return std::nullopt;
    }
    const auto seconds = head->hasTag(0, "RIFF") ? aviDuration(source) : quickTimeDuration(source);
    // Accepts lengths above zero and up to seven days, 604800 s. An AVI header with zero frames is
    // turned away here.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0.0 || *seconds > 7 * 24 * 3600.0) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<double> movieDurationSeconds(const QString& path)
{
    // The error text is dropped: a file that cannot be opened looks the same to the caller as one
    // without a length.
    QString error;
    const auto source = telemetry::FileSource::open(path, error);
    if (!source) {
        return std::nullopt;
    }
    return movieDurationSeconds(*source);
}

} // namespace tvx::drives
