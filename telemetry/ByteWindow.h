#pragma once
// A run of bytes read from a file, with checked accessors: every field read from a movie
// file goes through one of these, so no length check can be forgotten.

#include "telemetry/GpsRecords.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace tvx::telemetry {

class ByteWindow {
public:
    ByteWindow() = default;
    explicit ByteWindow(QByteArray bytes);

    std::size_t size() const { return static_cast<std::size_t>(mBytes.size()); }
    bool isEmpty() const { return mBytes.isEmpty(); }

    // True when [pos, pos + length) lies inside the window (overflow-safe).
    bool contains(std::size_t pos, std::size_t length) const;

    // True when the four bytes at pos are the given type code.
    bool hasTag(std::size_t pos, const char (&tag)[5]) const;
    // The first pos in [from, lastStart] where the type code stands.
    std::optional<std::size_t> findTag(const char (&tag)[5], std::size_t from, std::size_t lastStart) const;

    std::optional<uint16_t> be16(std::size_t pos) const;
    std::optional<uint32_t> be32(std::size_t pos) const;
    std::optional<uint32_t> le32(std::size_t pos) const;
    std::optional<GPS_BINARY_INFO> record(std::size_t pos) const;

    // The length bytes at pos; nullopt unless all lie inside the window.
    std::optional<QByteArrayView> bytesAt(std::size_t pos, std::size_t length) const;

    // length bytes of storage to read into, keeping what was allocated before.
    char* resizeForRead(std::size_t length);

private:
    QByteArray mBytes;
};

} // namespace tvx::telemetry
