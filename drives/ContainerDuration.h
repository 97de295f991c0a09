#pragma once
// How long a movie plays, read from its container header without a decoder: the
// QuickTime movie header or the AVI main header. A drive's timeline needs each clip's
// length, also for clips that hold no telemetry to count seconds by.

#include "telemetry/ByteSource.h"

#include <QString>

#include <optional>

namespace tvx::drives {

// Seconds; nullopt when the header is missing, damaged or names no length.
std::optional<double> movieDurationSeconds(const telemetry::ByteSource& source);
std::optional<double> movieDurationSeconds(const QString& path);

} // namespace tvx::drives
