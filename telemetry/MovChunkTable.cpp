#include "telemetry/MovChunkTable.h"

#include <algorithm>
#include <optional>

namespace tvx::telemetry {
namespace {

// One chunk offset table: its entries that lie inside the window.
struct OffsetTable {
    std::size_t firstEntry = 0;
    std::size_t entries = 0;
    uint32_t audioBytes = 0;
};

// The bounds of the search mirror a full window: a type code is looked for up to 5 bytes
// (sound media header) or 17 bytes (the tables) before the window's end. In a shorter
// window they count from its end in the same way.
std::size_t lastStart(std::size_t windowSize, std::size_t margin)
{
    return windowSize >= margin ? windowSize - margin : 0;
}

struct NextTag {
    const char (&tag)[5];
    std::optional<std::size_t> at = std::nullopt;
    bool searched = false;

    void update(const ByteWindow& tail, std::size_t from, std::size_t lastStart)
    {
        if (!searched || (at && *at < from)) {
            at = tail.findTag(tag, from, lastStart);
            searched = true;
        }
    }
    explicit operator bool() const { return at.has_value(); }
    std::size_t operator*() const { return *at; }
};

} // namespace

uint32_t audioBytesFor(uint16_t channels, uint32_t rateValue)
{
    return static_cast<uint32_t>(channels) * rateValue * 2u;
}

MovChunkTable findMovChunks(const ByteWindow& tail)
{
    MovChunkTable result;
    const std::size_t w = tail.size();
    if (w < 5) {
        return result;
    }
    const auto soundHeader = tail.findTag("smhd", 0, lastStart(w, 5));
    if (!soundHeader) {
        return result;
    }
    const std::size_t scanEnd = lastStart(w, 17);
    std::optional<uint32_t> audioBytes; // unknown until a sample description is read
    std::vector<OffsetTable> tables;
    std::size_t totalEntries = 0;
    // Tables that do not overlap cannot hold more entries than fit in the window; a
    // longer list comes from damaged or nested counts and is cut there.
    const std::size_t maxEntries = w / 4;

    // The next place of each type code at or after j. Only the one just used is looked for
    // again: searching both afresh after every hit costs the rest of the window per hit,
    // which a tail full of one code turns into seconds of a frozen window.
    NextTag stsd{"stsd"};
    NextTag stco{"stco"};
    std::size_t j = *soundHeader;
    while (j <= scanEnd) {
        stsd.update(tail, j, scanEnd);
        stco.update(tail, j, scanEnd);
        if (!stsd && !stco) {
            break;
        }
        const bool descriptionFirst = stsd && (!stco || *stsd < *stco);
        const std::size_t p = descriptionFirst ? *stsd : *stco;
        if (descriptionFirst) {
            const auto channels = tail.be16(p + 36);
            const auto rate = tail.be32(p + 42);
            if (channels && rate) {
                audioBytes = audioBytesFor(*channels, *rate);
            }
        } else if (const auto count = tail.be32(p + 8)) {
            const auto n = static_cast<int32_t>(*count);
            result.blockCount = n;
            // Without a sample description the audio length of these chunks is unknown,
            // so their telemetry cannot be found: the table adds no chunk.
            if (n >= 1 && audioBytes && totalEntries < maxEntries) {
                const std::size_t first = p + 12;
                const std::size_t inWindow = first <= w ? (w - first) / 4 : 0;
                const std::size_t entries =
                    std::min({static_cast<std::size_t>(n), inWindow, maxEntries - totalEntries});
                if (entries > 0) {
                    tables.push_back(OffsetTable{first, entries, *audioBytes});
                    totalEntries += entries;
                }
            }
        }
        j = p + 1;
    }

    if (result.blockCount < 1) {
        return result;
    }
    const std::size_t wanted = std::min(static_cast<std::size_t>(result.blockCount), totalEntries);
    result.chunks.reserve(wanted);
    for (const OffsetTable& table : tables) {
        for (std::size_t e = 0; e < table.entries && result.chunks.size() < wanted; ++e) {
            const auto offset = tail.be32(table.firstEntry + 4 * e);
            if (offset) {
                result.chunks.push_back(MovChunk{*offset, table.audioBytes});
            }
        }
    }
    return result;
}

} // namespace tvx::telemetry
