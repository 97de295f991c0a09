#pragma once
// The fuzzers hand the readers an in-memory file; inputs are capped so that one run
// stays fast while still covering files longer than the readers' tail window.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace tvx::fuzz {

inline constexpr std::size_t kMaxFileBytes = 1u << 20;

inline QByteArray fileBytes(const uint8_t* data, std::size_t size)
{
    if (size > kMaxFileBytes) {
        size = kMaxFileBytes;
    }
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace tvx::fuzz
