#pragma once
// The route of a drive of several clips, as `tvx-telemetry drives` writes it and the
// player exports it: GPX with one track per drive, named after its start, and a segment
// per clip (a clip's fixes never join the next clip's across a gap in the recording);
// GeoJSON with one line per drive and its summary.

#include "drives/DriveGrouping.h"
#include "telemetry/TelemetryStore.h"

#include <QString>

#include <string>
#include <vector>

namespace tvx::tools {

// The fixes of each clip of a drive, in the drive's order.
using ClipFixes = std::vector<telemetry::GpsInfoList>;

// The name of a drive's track: its start in UTC ("2026-05-17T08:00:00Z").
std::string driveName(const drives::Drive& drive);

std::string gpxHeaderOfDrives();
std::string gpxTrackOfDrive(const drives::Drive& drive, const ClipFixes& clips);
std::string gpxFooterOfDrives();

std::string geoJsonHeaderOfDrives();
// index: the drive's place in the document (the first one starts without a comma).
std::string geoJsonFeatureOfDrive(const drives::Drive& drive, const ClipFixes& clips, std::size_t index);
std::string geoJsonFooterOfDrives();

// The fixes of clip files, read again (a scan keeps summaries, not fixes); a file that
// cannot be read gives none.
ClipFixes readClipFixes(const std::vector<QString>& paths);

} // namespace tvx::tools
