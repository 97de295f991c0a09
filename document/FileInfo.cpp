#include "document/FileInfo.h"

#include "document/LocalPath.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace tvx::document {

namespace {

constexpr quint64 kBytesPerKilobyte = 1024;

QDateTime fromTimestamp(const struct statx_timestamp& ts, const QTimeZone& zone)
{
    return QDateTime::fromMSecsSinceEpoch(ts.tv_sec * 1000 + ts.tv_nsec / 1000000, zone);
}

// native: the path as the system spells it; shown: the same for the panel.
FileAttributeTexts attributesOf(const QByteArray& native, const QString& shown, const QLocale& locale,
                                const QTimeZone& zone)
{
    struct statx st {};
    if (statx(AT_FDCWD, native.constData(), AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME | STATX_SIZE, &st) != 0) {
        // The path stays shown: it is what tells the user which file has gone.
        FileAttributeTexts texts = placeholderFileAttributeTexts();
        texts.fileLocation = shown;
        return texts;
    }

    FileAttributeTexts texts;
    texts.fileLocation = shown;
    const QDateTime created =
        (st.stx_mask & STATX_BTIME) ? fromTimestamp(st.stx_btime, zone) : fromTimestamp(st.stx_mtime, zone);
    texts.fileCreatedDate = created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const quint64 kilobytes = (st.stx_size + kBytesPerKilobyte - 1) / kBytesPerKilobyte;
    texts.fileSize = locale.toString(static_cast<qulonglong>(kilobytes)) + QStringLiteral(" KB");
    texts.fileLocked = (st.stx_attributes & STATX_ATTR_IMMUTABLE) ? QStringLiteral("Yes") : QStringLiteral("No");
    return texts;
}

} // namespace

FileAttributeTexts placeholderFileAttributeTexts()
{
    const QString p = QString::fromLatin1(kFileInfoPlaceholder);
    return FileAttributeTexts{p, p, p, p, p};
}

FileAttributeTexts getAndDisplayFileAttribute(const std::optional<QString>& path, const QLocale& locale,
                                              const QTimeZone& zone)
{
    if (!path || path->isEmpty())
        return placeholderFileAttributeTexts();
    return attributesOf(QFile::encodeName(*path), *path, locale, zone);
}

FileAttributeTexts getAndDisplayFileAttribute(const QUrl& url, const QLocale& locale, const QTimeZone& zone)
{
    // The URL's own bytes: a name that is not valid UTF-8 has no QString that finds the file.
    // A file URL whose path is an address or a protocol names no file here.
    const QByteArray native = LocalPath::fromUrl(url);
    if (!native.startsWith('/'))
        return placeholderFileAttributeTexts();
    return attributesOf(native, QFile::decodeName(native), locale, zone);
}

} // namespace tvx::document
