#pragma once
// GeoJSON: a FeatureCollection with one Feature per readable file, whose geometry is
// the LineString of its valid fixes ([longitude, latitude], recorded positions) and
// whose properties name the file, its reader and the outcome. A file with fewer than
// two points has no line to draw: its geometry is null.

#include "tools/tvx-telemetry/FileReading.h"

#include <string>

namespace tvx::tools {

std::string geoJsonDocument(const FileReadings& readings);

} // namespace tvx::tools
