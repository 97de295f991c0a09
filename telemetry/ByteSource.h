#pragma once
// Where a reader's bytes come from: a file read with positioned reads, or bytes in memory.
// A window is handed out only when it lies wholly inside the source.

#include "telemetry/ByteWindow.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tvx::telemetry {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;

    // The length bytes at offset in one read; nullopt when they are not all in the source
    // or the read fails.
    std::optional<ByteWindow> window(uint64_t offset, std::size_t length) const;
    // Up to maxLength bytes at offset, fewer where the source ends first.
    std::optional<ByteWindow> windowUpTo(uint64_t offset, std::size_t maxLength) const;
    // The same into a window whose storage is used again, so a reader that reads block
    // after block allocates once. Bytes outside the source are a damaged part of the file;
    // a read that fails (lastError says why) is not, and must not pass for one.
    enum class Refill {
        Done,
        Outside,
        Failed
    };
    Refill refillUpTo(ByteWindow& window, uint64_t offset, std::size_t maxLength) const;
    Refill refill(ByteWindow& window, uint64_t offset, std::size_t length) const;
    // The last maxLength bytes (the whole source when it is shorter).
    std::optional<ByteWindow> tail(std::size_t maxLength) const;
    // Why the last read failed.
    virtual QString lastError() const { return QStringLiteral("Unexpected end of file"); }

protected:
    // Reads exactly length bytes at offset, which the caller has checked against size().
    virtual bool readExactly(uint64_t offset, char* out, std::size_t length) const = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(QByteArray bytes);
    uint64_t size() const override;

protected:
    bool readExactly(uint64_t offset, char* out, std::size_t length) const override;

private:
    QByteArray mBytes;
};

class FileSource final : public ByteSource {
public:
    // Opens the file read-only; on failure, null and errorString says why.
    static std::unique_ptr<FileSource> open(const QString& path, QString& errorString);
    // The same for a path as the system spells it, which reaches names that are not valid UTF-8.
    static std::unique_ptr<FileSource> open(const QByteArray& localPath, QString& errorString);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t size() const override;
    QString lastError() const override;

protected:
    bool readExactly(uint64_t offset, char* out, std::size_t length) const override;

private:
    FileSource(int fd, uint64_t size);

    int mFd = -1;
    uint64_t mSize = 0;
    mutable int mLastErrno = 0;
};

} // namespace tvx::telemetry
