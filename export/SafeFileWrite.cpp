/*
 * Gives a caller's write function a temporary file beside the target, flushes it to disk and
 * renames it into place, and separately finds unused numbered file names.
 */
#include "export/SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tvx::exporting {
namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool writeThroughTemporaryFile(const QString& target,
                               const std::function<bool(const QString& temporaryPath, QString* error)>& write,
                               QString* error)
{
    const QFileInfo info(target);
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp creates the file and replaces the X's in pattern itself, so pattern holds the real
    // name from here on. Staying in the target's folder keeps the later rename within one file
    // system.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        if (error) {
            *error = systemReason(errno);
        }
        return false;
    }
    ::close(fd);
    const QString temporary = QFile::decodeName(pattern);
    QString reason;
    bool ok = write(temporary, &reason);
    if (ok) {
        // The data must be on the disk before the name points at it.
        const int sync = ::open(pattern.constData(), O_RDONLY | O_CLOEXEC);
        // fsync flushes the file's data whichever descriptor wrote it, so a fresh read-only one is
        // enough. The reason is taken before close can change errno.
        if (sync < 0 || ::fsync(sync) != 0) {
            ok = false;
            reason = systemReason(errno);
        }
        if (sync >= 0) {
            ::close(sync);
        }
    }
    // rename replaces an existing target in one step; until then the old file stays untouched.
    if (ok && ::rename(pattern.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        ok = false;
        reason = systemReason(errno);
    }
    if (!ok) {
        ::unlink(pattern.constData());
        if (error) {
            *error = reason.isEmpty() ? QStringLiteral("The file could not be written.") : reason;
        }
    }
    return ok;
}

QString nextFreeName(const QString& folder, const QString& base, const QString& extension, int first)
{
    const QDir dir(folder);
    // Numbers below 1 start at 1: with first = 0 and clip_1.mp4 present, the result is clip_2.mp4.
    for (int n = std::max(first, 1);; ++n) {
        const QString name = QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(extension);
        if (!QFileInfo::exists(dir.filePath(name))) {
            return dir.filePath(name);
        }
    }
}

} // namespace tvx::exporting
