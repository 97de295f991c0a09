#include "telemetry/ByteWindow.h"

#include "telemetry/RecordCodec.h"

#include <cstring>

#include <utility>

namespace tvx::telemetry {

ByteWindow::ByteWindow(QByteArray bytes) : mBytes(std::move(bytes)) {}

char* ByteWindow::resizeForRead(std::size_t length)
{
    mBytes.resize(static_cast<qsizetype>(length));
    return mBytes.data();
}

bool ByteWindow::contains(std::size_t pos, std::size_t length) const
{
    return pos <= size() && length <= size() - pos;
}

std::optional<QByteArrayView> ByteWindow::bytesAt(std::size_t pos, std::size_t length) const
{
    if (!contains(pos, length)) {
        return std::nullopt;
    }
    return QByteArrayView(mBytes.constData() + pos, static_cast<qsizetype>(length));
}

bool ByteWindow::hasTag(std::size_t pos, const char (&tag)[5]) const
{
    const auto bytes = bytesAt(pos, 4);
    return bytes && *bytes == QByteArrayView(tag, 4);
}

std::optional<std::size_t> ByteWindow::findTag(const char (&tag)[5], std::size_t from, std::size_t lastStart) const
{
    if (from > lastStart || !contains(from, 4)) {
        return std::nullopt;
    }
    const std::size_t end = std::min(lastStart, size() - 4) + 4; // one past the last byte searched
    // The first letter is found with memchr, which runs many bytes a step, and only
    // there the other three are compared: a search of a byte at a time made this most
    // of the cost of reading a short clip, whose whole file lies in the tail window.
    const char* const base = mBytes.constData();
    const char* p = base + from;
    const char* const lastFirst = base + end - 4; // the last place a code can start
    while (p <= lastFirst) {
        const void* hit = std::memchr(p, tag[0], static_cast<std::size_t>(lastFirst - p) + 1);
        if (!hit) {
            return std::nullopt;
        }
        p = static_cast<const char*>(hit);
        if (std::memcmp(p + 1, tag + 1, 3) == 0) {
            return static_cast<std::size_t>(p - base);
        }
        ++p;
    }
    return std::nullopt;
}

std::optional<uint16_t> ByteWindow::be16(std::size_t pos) const
{
    const auto b = bytesAt(pos, 2);
    if (!b) {
        return std::nullopt;
    }
    const auto* u = reinterpret_cast<const uint8_t*>(b->data());
    return static_cast<uint16_t>((u[0] << 8) | u[1]);
}

std::optional<uint32_t> ByteWindow::be32(std::size_t pos) const
{
    const auto b = bytesAt(pos, 4);
    if (!b) {
        return std::nullopt;
    }
    const auto* u = reinterpret_cast<const uint8_t*>(b->data());
    return (uint32_t{u[0]} << 24) | (uint32_t{u[1]} << 16) | (uint32_t{u[2]} << 8) | uint32_t{u[3]};
}

std::optional<uint32_t> ByteWindow::le32(std::size_t pos) const
{
    const auto b = bytesAt(pos, 4);
    if (!b) {
        return std::nullopt;
    }
    const auto* u = reinterpret_cast<const uint8_t*>(b->data());
    return (uint32_t{u[3]} << 24) | (uint32_t{u[2]} << 16) | (uint32_t{u[1]} << 8) | uint32_t{u[0]};
}

std::optional<GPS_BINARY_INFO> ByteWindow::record(std::size_t pos) const
{
    const auto b = bytesAt(pos, kStoredRecordSize);
    if (!b) {
        return std::nullopt;
    }
    return recordFromBytes(*b);
}

} // namespace tvx::telemetry
