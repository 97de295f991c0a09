#pragma once
// GPX 1.1: one track per readable file, named after the file, with one segment of its
// valid fixes. Times are UTC, made from the record's own date and time fields (the
// recorder writes them in UTC); speed (knots) and course (degrees) go in an extension.

#include "tools/tvx-telemetry/FileReading.h"

#include <string>

namespace tvx::tools {

inline constexpr const char* kGpxExtensionNamespace = "urn:tvx-player:gpx-extensions:1";

std::string gpxDocument(const FileReadings& readings);

} // namespace tvx::tools
