#include "document/FileInfo.h"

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
    const QByteArray native = QFile::encodeName(*path);
    struct statx st {};
    if (statx(AT_FDCWD, native.constData(), AT_STATX_SYNC_AS_STAT,
              STATX_BTIME | STATX_MTIME | STATX_SIZE, &st) != 0)
        return placeholderFileAttributeTexts();

    FileAttributeTexts texts;
    texts.fileLocation = *path;
    const QDateTime created = (st.stx_mask & STATX_BTIME) ? fromTimestamp(st.stx_btime, zone)
                                                          : fromTimestamp(st.stx_mtime, zone);
    texts.fileCreatedDate = created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const quint64 kilobytes = (st.stx_size + kBytesPerKilobyte - 1) / kBytesPerKilobyte;
    texts.fileSize = locale.toString(static_cast<qulonglong>(kilobytes)) + QStringLiteral(" KB");
    texts.fileLocked = (st.stx_attributes & STATX_ATTR_IMMUTABLE) ? QStringLiteral("Yes") : QStringLiteral("No");
    return texts;
}

FileAttributeTexts getAndDisplayFileAttribute(const QUrl& url, const QLocale& locale, const QTimeZone& zone)
{
    if (url.isEmpty() || !url.isLocalFile())
        return placeholderFileAttributeTexts();
    return getAndDisplayFileAttribute(std::optional<QString>(url.toLocalFile()), locale, zone);
}

} // namespace tvx::document
