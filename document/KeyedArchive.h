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
    QList<PlaylistItem> items; // in archive order, when ok
    QString errorDescription;  // kNotAPlaylistMessage when not ok, or why a longer list is refused
};

struct PlaylistItemArchiveOutcome {
    bool ok = false;
    PlaylistItem item;
    QString errorDescription;
};

namespace KeyedArchive {

// What a playlist file may hold. The writer refuses what the reader would refuse, and the
// reader's bounds on the tree libplist builds (nodes, and the bytes of the strings it copies)
// are set from these, so that the work and memory of a read stay in proportion to a playlist
// of this size, whatever the file declares.
struct ArchiveLimits {
    qsizetype maxItems = 100000;
    qsizetype maxBytes = 64 * 1024 * 1024;
};
inline constexpr ArchiveLimits kPlaylistLimits{};
// Largest archive accepted; anything bigger is refused before parsing.
inline constexpr qsizetype kMaxArchiveBytes = kPlaylistLimits.maxBytes;
inline constexpr qsizetype kMaxPlaylistItems = kPlaylistLimits.maxItems;

// Root: an NSMutableArray of PlaylistItem objects, in list order.
QByteArray archivePlaylist(const QList<PlaylistItem>& items);
// Accepts an NSArray or NSMutableArray root of PlaylistItem objects.
PlaylistArchiveOutcome unarchivePlaylist(const QByteArray& data, const ArchiveLimits& limits = kPlaylistLimits);

// The archive of the playlist for a file, or, when the file could not be read back within
// the limits, why not (a sentence without a final full stop).
struct PlaylistWriteOutcome {
    bool ok = false;
    QByteArray data;
    QString errorDescription;
};
PlaylistWriteOutcome archivePlaylistForFile(const QList<PlaylistItem>& items,
                                            const ArchiveLimits& limits = kPlaylistLimits);

// Root: one PlaylistItem.
QByteArray archivePlaylistItem(const PlaylistItem& item);
PlaylistItemArchiveOutcome unarchivePlaylistItem(const QByteArray& data);

// Either form: a single item root gives one item, an array root its items.
PlaylistArchiveOutcome unarchivePlaylistItems(const QByteArray& data);

} // namespace KeyedArchive

} // namespace tvx::document
