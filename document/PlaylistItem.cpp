#include "document/PlaylistItem.h"

#include "document/KeyedArchive.h"
#include "document/MovieFileTypes.h"
#include "playback/LocalMovieFile.h"

#include <QMimeData>

namespace tvx::document {

PlaylistItem::PlaylistItem(const QUrl& url) : mURL(url) {}

QString PlaylistItem::localizedName() const
{
    if (mURL.isEmpty())
        return QString();
    // The last path component; a trailing slash does not make it empty (as for a folder URL).
    QString path = mURL.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    return name.isEmpty() ? path : name;
}

QStringList PlaylistItem::writableTypesForPasteboard()
{
    return {QString::fromLatin1(kPasteboardType), QString::fromLatin1(kPlainTextType)};
}

QByteArray PlaylistItem::pasteboardPropertyListForType(const QString& type) const
{
    if (type == QLatin1String(kPasteboardType))
        return KeyedArchive::archivePlaylistItem(*this);
    if (type == QLatin1String(kPlainTextType))
        return localizedName().toUtf8();
    return QByteArray();
}

QStringList PlaylistItem::readableTypesForPasteboard()
{
    return {QString::fromLatin1(kPasteboardType)};
}

int PlaylistItem::readingOptionsForType(const QString& type)
{
    return type == QLatin1String(kPasteboardType) ? kReadingAsKeyedArchive : 0;
}

QMimeData* PlaylistItem::mimeDataForItems(const QList<PlaylistItem>& items)
{
    auto* mime = new QMimeData;
    if (items.size() == 1) {
        for (const QString& type : writableTypesForPasteboard())
            mime->setData(type, items.constFirst().pasteboardPropertyListForType(type));
        return mime;
    }
    // Several items: one archive whose root is the array of them, and their names a line each.
    QStringList names;
    for (const PlaylistItem& item : items)
        names.append(item.localizedName());
    mime->setData(QString::fromLatin1(kPasteboardType), KeyedArchive::archivePlaylist(items));
    mime->setData(QString::fromLatin1(kPlainTextType), names.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

std::optional<QList<PlaylistItem>> PlaylistItem::itemsFromMimeData(const QMimeData* mime)
{
    const QString type = QString::fromLatin1(kPasteboardType);
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    PlaylistArchiveOutcome outcome = KeyedArchive::unarchivePlaylistItems(mime->data(type));
    if (!outcome.ok)
        return std::nullopt;
    return outcome.items;
}

QList<PlaylistItem> PlaylistItem::itemsFromFileDrop(const QMimeData* mime)
{
    QList<PlaylistItem> items;
    if (!mime || !mime->hasUrls())
        return items;
    for (const QUrl& url : mime->urls()) {
        // A "file:" URL whose path is an address or a protocol names no file here, and a
        // file that is not a movie does not become a row the player cannot play.
        const QString path = playback::absoluteLocalPath(url);
        if (!path.isEmpty() && isMovieFileName(path))
            items.append(PlaylistItem(url));
    }
    return items;
}

} // namespace tvx::document
