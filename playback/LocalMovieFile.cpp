/*
 * Decides whether a URL names a regular file on this computer and words the problem when it does
 * not. The URL is reduced to the bytes of an absolute path, stat examines them, and the recorded
 * state then selects the message.
 */
#include "playback/LocalMovieFile.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tvx::playback {

QByteArray localPathBytes(const QUrl& url)
{
    if (!url.isLocalFile())
        return QByteArray();
    // A host names a share ("//host/path"), which only the decoded form spells.
    if (!url.host().isEmpty())
        return QFile::encodeName(url.toLocalFile());
    // Decoding straight to bytes keeps a file name that is not valid UTF-8: %E9 becomes the single
    // byte 0xE9, which a detour through QString could lose.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QByteArray absoluteLocalPath(const QUrl& url)
{
    const QByteArray path = localPathBytes(url);
    return path.startsWith('/') ? path : QByteArray();
}

LocalMovieFile checkLocalMovieFile(const QUrl& url)
{
    LocalMovieFile file;
    file.native = absoluteLocalPath(url);
    if (file.native.isEmpty())
        return file;
    // This text is for messages; stat gets the native bytes, as decoding may not be reversible.
    file.path = QFile::decodeName(file.native);
    struct stat st {};
    if (::stat(file.native.constData(), &st) != 0) {
        // Saved at once, since a later library call may overwrite errno.
        const int error = errno;
        // ENOTDIR means a parent in the path is not a folder, so nothing can exist below it. Other
        // errors, such as EACCES, leave existence open.
        file.state = error == ENOENT || error == ENOTDIR ? LocalFileState::Missing : LocalFileState::Unreachable;
        file.reason = QString::fromLocal8Bit(std::strerror(error));
        return file;
    }
    // stat follows symbolic links, so a link to a regular file counts as regular.
    file.state = S_ISREG(st.st_mode) ? LocalFileState::RegularFile : LocalFileState::NotRegular;
    file.folder = S_ISDIR(st.st_mode);
    return file;
}

QString describeLocalFileProblem(const LocalMovieFile& file, const QUrl& url)
{
    switch (file.state) {
    case LocalFileState::RegularFile:
        return QString();
    case LocalFileState::NotLocalPath:
        break;
    case LocalFileState::Missing:
        return QStringLiteral("The movie file \"%1\" does not exist.").arg(file.path);
    case LocalFileState::NotRegular:
        return file.folder ? QStringLiteral("\"%1\" is a folder, not a movie file.").arg(file.path)
                           : QStringLiteral("\"%1\" is not a movie file: it is not a regular file.").arg(file.path);
    case LocalFileState::Unreachable:
        return QStringLiteral("The movie file \"%1\" could not be examined: %2.").arg(file.path, file.reason);
    }
    // A playlist file names movie files; an address of anything else (a web address, a
    // player protocol) is never handed to the player to fetch.
    return QStringLiteral("\"%1\" is not a movie file on this computer.").arg(url.toDisplayString());
}

} // namespace tvx::playback
