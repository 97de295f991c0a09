#pragma once
// Every setting of the player in one typed place over QSettings: what the units, the
// map's tiles, the drives and the events are set to. Read once where needed, checked
// before it is stored, so no part of the program reads a raw key of its own.

#include "events/DrivingEvents.h"
#include "playback/Units.h"
#include "settings/TileSources.h"

#include <QSettings>
#include <QString>

namespace tvx::settings {

using playback::DistanceUnit;
using playback::PositionFormat;
using playback::SpeedUnit;
using playback::Units;

struct PlayerSettings {
    Units units;
    TileSource tiles = tilePresets().front().source;
    double driveGapSeconds = 60.0;
    events::EventThresholds thresholds;
};

// The keys the map has always read stay as they were, so a template set before keeps
// working: "MapTileURL" and "MapTileAttribution".
PlayerSettings loadSettings(const QSettings& store);
void saveSettings(QSettings& store, const PlayerSettings& settings);

// Why settings cannot be stored, or empty: a bad tile template, a gap or threshold out
// of range.
QString checkSettings(const PlayerSettings& settings);

} // namespace tvx::settings
