#pragma once
// One entry of the playlist: the URL of one movie file (or none) and nothing else.
// A small value type: copy it freely, compare it with ==.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QMimeData;

namespace tvx::document {

class PlaylistItem {
public:
    // The private pasteboard type. Its data is a keyed archive whose root is the item, or,
    // when several items are put on the pasteboard at once, an array of items.
    static constexpr const char* kPasteboardType = "org.tvxplayer.pasteboard.playlistItem";
    static constexpr const char* kPlainTextType = "text/plain";
    // Reading option of the private type: its value is a keyed archive.
    static constexpr int kReadingAsKeyedArchive = 4;

    PlaylistItem() = default; // no URL
    explicit PlaylistItem(const QUrl& url);

    static PlaylistItem playlistItemWithURL(const QUrl& url) { return PlaylistItem(url); }

    // The stored URL; an empty QUrl when the item has none.
    QUrl URL() const { return mURL; }
    bool hasURL() const { return !mURL.isEmpty(); }

    // The name the file is shown under: the last path component of the URL (percent-decoded).
    // A null QString when the item has no URL.
    QString localizedName() const;

    // --- pasteboard (QMimeData) forms ---
    // The private type first, then plain text.
    static QStringList writableTypesForPasteboard();
    // For the private type the keyed archive of this item, for plain text the UTF-8 of
    // localizedName(), for anything else an empty (null) QByteArray.
    QByteArray pasteboardPropertyListForType(const QString& type) const;
    // Only the private type.
    static QStringList readableTypesForPasteboard();
    static int readingOptionsForType(const QString& type);

    // New mime data holding the items in both writable forms (plain text: the names, one a line).
    // The caller owns the result (QDrag and QClipboard take ownership).
    static QMimeData* mimeDataForItems(const QList<PlaylistItem>& items);
    // Items from the private type only; nullopt when the mime data does not hold it or its
    // archive is unreadable.
    static std::optional<QList<PlaylistItem>> itemsFromMimeData(const QMimeData* mime);

    // Items for a drop from a file manager: the local files of the text/uri-list form,
    // in order; other schemes are skipped. Empty when there are none.
    static QList<PlaylistItem> itemsFromFileDrop(const QMimeData* mime);

    friend bool operator==(const PlaylistItem& a, const PlaylistItem& b) { return a.mURL == b.mURL; }

private:
    QUrl mURL;
};

} // namespace tvx::document
