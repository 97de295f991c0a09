// Feeds arbitrary bytes to the playlist archive reader. Whatever it accepts must survive a
// save and a second read unchanged: a playlist that changes on saving loses the user's list.
#include "document/KeyedArchive.h"

#include <cstddef>
#include <cstdint>

using namespace tvx::document;

namespace {

constexpr std::size_t kMaxInput = 256 * 1024;

QStringList urlsOf(const QList<PlaylistItem>& items)
{
    QStringList urls;
    for (const PlaylistItem& item : items)
        urls.append(QString::fromUtf8(item.URL().toEncoded()));
    return urls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PlaylistArchiveOutcome outcome = KeyedArchive::unarchivePlaylistItems(bytes);
    if (!outcome.ok)
        return 0;
    const PlaylistArchiveOutcome again = KeyedArchive::unarchivePlaylist(KeyedArchive::archivePlaylist(outcome.items));
    if (!again.ok || urlsOf(again.items) != urlsOf(outcome.items))
        __builtin_trap();
    return 0;
}
