/*
 * Holds the built-in tile sources and decides which templates the map can use. Presets are looked
 * up by id in one shared table, while a template is checked in steps, from address to required
 * placeholders to foreign ones, and the first failure gives the message. An empty template counts
 * as valid throughout and means a map without tiles.
 */
#include "settings/TileSources.h"

#include <QRegularExpression>
#include <QUrl>

namespace tvx::settings {

// Built on first use and never changed, so pointers and references into it stay good. The first
// entry is the default source, so the order matters and the list must not be empty.
const std::vector<TilePreset>& tilePresets()
{
    static const std::vector<TilePreset> presets = {
        {QStringLiteral("osm"),
         QStringLiteral("OpenStreetMap"),
         {QStringLiteral("osm"), QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
          QStringLiteral("\u00a9 OpenStreetMap contributors"), 19, TileDatum::Wgs84}},
        {QStringLiteral("opentopomap"),
         QStringLiteral("OpenTopoMap"),
         {QStringLiteral("opentopomap"), QStringLiteral("https://{s}.tile.opentopomap.org/{z}/{x}/{y}.png"),
          QStringLiteral("Map data \u00a9 OpenStreetMap contributors, SRTM | Map style \u00a9 OpenTopoMap (CC-BY-SA)"),
          17, TileDatum::Wgs84}},
        {QStringLiteral("none"),
         QStringLiteral("None (offline grid)"),
         {QStringLiteral("none"), QString(), QString(), 19, TileDatum::Wgs84}},
    };
    return presets;
}

const TilePreset* findTilePreset(const QString& id)
{
    for (const TilePreset& preset : tilePresets()) {
        if (preset.id == id) {
            return &preset;
        }
    }
    return nullptr;
}

QString checkTileTemplate(const QString& urlTemplate)
{
    if (urlTemplate.isEmpty()) {
        return {}; // no tiles at all is a choice, not a mistake
    }
    const QUrl url(
        QString(urlTemplate).replace(QRegularExpression(QStringLiteral("\\{[a-z]+\\}")), QStringLiteral("0")),
        QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty()) {
        return QStringLiteral("The address must start with https:// or http:// and name a server.");
    }
    for (const char* needed : {"{z}", "{x}", "{y}"}) {
        if (!urlTemplate.contains(QLatin1String(needed))) {
            return QStringLiteral(
                "The address must hold {z}, {x} and {y}, where the map puts the tile's zoom and place.");
        }
    }
    // Finds names the checks above let through: a template with {z}, {x}, {y} and also {zoom} is
    // refused here.
    static const QRegularExpression placeholder(QStringLiteral("\\{([^}]*)\\}"));
    for (auto it = placeholder.globalMatch(urlTemplate); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name != QLatin1String("z") && name != QLatin1String("x") && name != QLatin1String("y")
            && name != QLatin1String("s") && name != QLatin1String("r")) {
            return QStringLiteral("{%1} is not a place the map can fill in: use {z}, {x}, {y}, {s} or {r}.").arg(name);
        }
    }
    return {};
}

// Without tiles there is no map to line up with, so the datum is then ignored.
bool shiftsPositionsForMap(const TileSource& source)
{
    return source.datum == TileDatum::Gcj02 && !source.urlTemplate.isEmpty();
}

} // namespace tvx::settings
