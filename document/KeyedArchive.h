#pragma once
// The playlist file and the private pasteboard form: a binary property list in the
// NSKeyedArchiver layout, so files stay interchangeable with archives the original
// platform wrote. Readers return an outcome and never throw; malformed data is checked
// before it reaches libplist.

#include "document/PlaylistItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tvx::document {

// The error description for data that is not a keyed archive of playlist items.
inline constexpr const char* kNotAPlaylistMessage = "The file is not a TVX Player playlist.";

struct PlaylistArchiveOutcome {
    bool ok = false;
    QList<PlaylistItem> items;  // in archive order, when ok
    QString errorDescription;   // kNotAPlaylistMessage when not ok
};

struct PlaylistItemArchiveOutcome {
    bool ok = false;
    PlaylistItem item;
    QString errorDescription;
};

namespace KeyedArchive {

// Root: an NSMutableArray of PlaylistItem objects, in list order.
QByteArray archivePlaylist(const QList<PlaylistItem>& items);
// Accepts an NSArray or NSMutableArray root of PlaylistItem objects.
PlaylistArchiveOutcome unarchivePlaylist(const QByteArray& data);

// Root: one PlaylistItem.
QByteArray archivePlaylistItem(const PlaylistItem& item);
PlaylistItemArchiveOutcome unarchivePlaylistItem(const QByteArray& data);

// Either form: a single item root gives one item, an array root its items.
PlaylistArchiveOutcome unarchivePlaylistItems(const QByteArray& data);

// Largest archive accepted; anything bigger is refused before parsing.
inline constexpr qsizetype kMaxArchiveBytes = 64 * 1024 * 1024;

} // namespace KeyedArchive

} // namespace tvx::document
