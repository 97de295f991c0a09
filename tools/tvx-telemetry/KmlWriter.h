#pragma once
// KML 2.2: one Placemark per readable file, named after it, with a LineString of its
// valid fixes at their recorded positions (longitude,latitude), for Google Earth and
// other viewers of KML.

#include "tools/tvx-telemetry/FileReading.h"

#include <string>

namespace tvx::tools {

std::string kmlDocument(const FileReadings& readings);

} // namespace tvx::tools
