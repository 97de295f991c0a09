#include "telemetry/ByteWindow.h"

#include "telemetry/RecordCodec.h"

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

std::optional<std::size_t> ByteWindow::findTag(const char (&tag)[5], std::size_t from,
                                               std::size_t lastStart) const
{
    if (from > lastStart || !contains(from, 4)) {
        return std::nullopt;
    }
    const std::size_t end = std::min(lastStart, size() - 4) + 4;  // one past the last byte searched
    const QByteArrayView haystack(mBytes.constData() + from, static_cast<qsizetype>(end - from));
    const qsizetype at = haystack.indexOf(QByteArrayView(tag, 4));
    if (at < 0) {
        return std::nullopt;
    }
    return from + static_cast<std::size_t>(at);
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
