/*
 * Hands out ranges of bytes from memory or from an open file. The base class fits each request to
 * the source's size and then calls readExactly, which relies on that check. A file's size is taken
 * once, on opening; if the file shrinks later, the range still passes and the read itself fails.
 * The reason for a failed file read is kept for lastError until another failure replaces it.
 */
#include "telemetry/ByteSource.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx::telemetry {

std::optional<ByteWindow> ByteSource::window(uint64_t offset, std::size_t length) const
{
    const uint64_t total = size();
    // Subtracting instead of adding offset and length avoids overflow, and the first test keeps
    // the subtraction from wrapping.
    if (offset > total || length > total - offset) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (length > 0 && !readExactly(offset, bytes.data(), length)) {
        return std::nullopt;
    }
    return ByteWindow(std::move(bytes));
}

std::optional<ByteWindow> ByteSource::windowUpTo(uint64_t offset, std::size_t maxLength) const
{
    const uint64_t total = size();
    if (offset > total) {
        return std::nullopt;
    }
    const uint64_t left = total - offset;
    // The 64-bit remainder is narrowed only when it is below maxLength, so it fits.
    return window(offset, left < maxLength ? static_cast<std::size_t>(left) : maxLength);
}

ByteSource::Refill ByteSource::refill(ByteWindow& window, uint64_t offset, std::size_t length) const
{
    const uint64_t total = size();
    if (offset > total || length > total - offset) {
        return Refill::Outside;
    }
    // Failed leaves the window resized with unusable contents; Outside leaves it untouched.
    char* out = window.resizeForRead(length);
    return length == 0 || readExactly(offset, out, length) ? Refill::Done : Refill::Failed;
}

ByteSource::Refill ByteSource::refillUpTo(ByteWindow& window, uint64_t offset, std::size_t maxLength) const
{
    const uint64_t total = size();
    if (offset > total) {
        return Refill::Outside;
    }
    const uint64_t left = total - offset;
    return refill(window, offset, left < maxLength ? static_cast<std::size_t>(left) : maxLength);
}

std::optional<ByteWindow> ByteSource::tail(std::size_t maxLength) const
{
    const uint64_t total = size();
    const std::size_t length = total < maxLength ? static_cast<std::size_t>(total) : maxLength;
    // With 10 bytes and a maxLength of 4 this reads 4 bytes at 6. An empty source gives an empty
    // window, not nullopt.
    return window(total - length, length);
}

MemorySource::MemorySource(QByteArray bytes) : mBytes(std::move(bytes)) {}

uint64_t MemorySource::size() const
{
    return static_cast<uint64_t>(mBytes.size());
}

bool MemorySource::readExactly(uint64_t offset, char* out, std::size_t length) const
{
    std::memcpy(out, mBytes.constData() + offset, length);
    return true;
}

std::unique_ptr<FileSource> FileSource::open(const QString& path, QString& errorString)
{
    return open(QFile::encodeName(path), errorString);
}

std::unique_ptr<FileSource> FileSource::open(const QByteArray& name, QString& errorString)
{
    // Non-blocking so that a named pipe cannot stall the caller in open(); only regular
    // files are read.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        errorString = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is made before close, which may change errno.
        errorString = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        // A directory can be opened read-only without an error, so it is turned away here with the
        // system's own message.
        errorString =
            S_ISDIR(st.st_mode) ? QString::fromLocal8Bit(std::strerror(EISDIR)) : QStringLiteral("Not a regular file");
        ::close(fd);
        return nullptr;
    }
    const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    // The new object owns the descriptor and closes it in its destructor.
    return std::unique_ptr<FileSource>(new FileSource(fd, size));
}

FileSource::FileSource(int fd, uint64_t size) : mFd(fd), mSize(size) {}

FileSource::~FileSource()
{
    if (mFd >= 0) {
        ::close(mFd);
    }
}

uint64_t FileSource::size() const
{
    return mSize;
}

QString FileSource::lastError() const
{
    // Zero stands for a read that met the end of the file, not a system error.
    return mLastErrno != 0 ? QString::fromLocal8Bit(std::strerror(mLastErrno))
                           : QStringLiteral("Unexpected end of file");
}

// pread may return fewer bytes than asked: if 60 of 100 arrive, the next call asks for 40 at
// offset + 60. It leaves the file position alone, so reads do not depend on each other.
bool FileSource::readExactly(uint64_t offset, char* out, std::size_t length) const
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(mFd, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // A signal interrupted the call before any data came; the same range is asked for
            // again.
            if (errno == EINTR) {
                continue;
            }
            mLastErrno = errno;
            return false;
        }
        if (n == 0) { // the file shrank since it was opened
            // Clears the code of an earlier failure, which lastError would otherwise report for
            // this one.
            mLastErrno = 0;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace tvx::telemetry
