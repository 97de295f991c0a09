#include "document/PlaylistFile.h"

#include "document/KeyedArchive.h"

#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx::document::PlaylistFile {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notRegularReason(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? reason(EISDIR) : QStringLiteral("Not a regular file");
}

// Closes the descriptor when it goes out of scope, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return mFd; }
    // Closes now and tells whether the close succeeded: on some file systems the last
    // write error only shows here.
    bool close()
    {
        const int fd = mFd;
        mFd = -1;
        return ::close(fd) == 0;
    }

private:
    int mFd = -1;
};

// A link is written through to the file it names, as the user sees that file as the playlist.
QByteArray resolvedTarget(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved))
        return QByteArray(resolved);
    return path;
}

QByteArray temporaryName(const QByteArray& target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

} // namespace

ReadOutcome read(const QByteArray& localPath, qsizetype limit)
{
    ReadOutcome outcome;
    // Non-blocking, so that opening a named pipe returns at once instead of waiting for a
    // writer; nothing but a regular file is read.
    Descriptor fd(::open(localPath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        outcome.errorDescription = reason(errno);
        return outcome;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        outcome.errorDescription = reason(errno);
        return outcome;
    }
    if (!S_ISREG(st.st_mode)) {
        outcome.errorDescription = notRegularReason(st);
        return outcome;
    }
    // A movie handed over by mistake is not read whole just to be refused.
    if (st.st_size > limit) {
        outcome.tooLarge = true;
        outcome.errorDescription = QString::fromLatin1(kNotAPlaylistMessage);
        return outcome;
    }
    // The size is only a hint: the file may grow while it is read, so the limit is counted.
    QByteArray data;
    data.reserve(qsizetype(st.st_size) + 1);
    constexpr qsizetype kChunk = 64 * 1024;
    for (;;) {
        const qsizetype room = std::min<qsizetype>(kChunk, limit + 1 - data.size());
        const qsizetype at = data.size();
        data.resize(at + room);
        const ssize_t n = ::read(fd.get(), data.data() + at, std::size_t(room));
        if (n < 0) {
            if (errno == EINTR) {
                data.resize(at);
                continue;
            }
            outcome.errorDescription = reason(errno);
            return outcome;
        }
        data.resize(at + n);
        if (n == 0)
            break;
        if (data.size() > limit) {
            outcome.tooLarge = true;
            outcome.errorDescription = QString::fromLatin1(kNotAPlaylistMessage);
            return outcome;
        }
    }
    outcome.ok = true;
    outcome.data = std::move(data);
    return outcome;
}

QString write(const QByteArray& localPath, const QByteArray& data)
{
    const QByteArray target = resolvedTarget(localPath);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // Renaming over a device or a folder would replace it, not write into it.
    if (exists && !S_ISREG(old.st_mode))
        return notRegularReason(old);

    QByteArray temporary;
    int created = -1;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = temporaryName(target);
        // 0666 under the user's umask, as any new file; an existing playlist keeps its own mode.
        created = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created < 0 && errno != EEXIST)
            return reason(errno);
    }
    if (created < 0)
        return reason(EEXIST);
    Descriptor fd(created);
    const auto fail = [&temporary](int error) {
        ::unlink(temporary.constData());
        return reason(error);
    };
    if (exists)
        ::fchmod(fd.get(), old.st_mode & 07777);

    // write() may take fewer bytes than asked (a disk that fills up, a file size limit);
    // only the next call says why, so the rest is offered until it is all written or refused.
    const char* at = data.constData();
    std::size_t left = std::size_t(data.size());
    while (left > 0) {
        const ssize_t n = ::write(fd.get(), at, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(EIO);
        at += n;
        left -= std::size_t(n);
    }
    // Space may be allocated only when the data goes to disk: a full disk can show here.
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (!fd.close())
        return fail(errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno);
    return QString();
}

} // namespace tvx::document::PlaylistFile
