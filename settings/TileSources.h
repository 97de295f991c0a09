#pragma once
// Where the map's tiles come from, and in which datum they are drawn. Tiles inside
// mainland China from Chinese map services are drawn in GCJ-02, so positions must be
// moved into it to sit on their roads; OpenStreetMap and most others draw WGS-84, where
// the same move would put the route hundreds of metres off the road.

#include <QString>

#include <vector>

namespace tvx::settings {

enum class TileDatum {
    Wgs84,
    Gcj02
};

struct TileSource {
    QString preset;      // a preset's id, or "custom"
    QString urlTemplate; // empty: no tiles, the route on a plain grid
    QString attribution;
    int maxZoom = 19;
    TileDatum datum = TileDatum::Wgs84;
};

struct TilePreset {
    QString id;
    QString name; // as the preferences list it
    TileSource source;
};

inline constexpr const char* kCustomTiles = "custom";

const std::vector<TilePreset>& tilePresets();
const TilePreset* findTilePreset(const QString& id);

// Why a tile template cannot be used, or empty when it can: an http(s) address with
// {z}, {x} and {y}, and no other placeholder than {s} and {r}.
QString checkTileTemplate(const QString& urlTemplate);

// Positions go into GCJ-02 for the map only when its tiles are drawn in it.
bool shiftsPositionsForMap(const TileSource& source);

} // namespace tvx::settings
