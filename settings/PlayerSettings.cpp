/*
 * Turns stored keys into a PlayerSettings and back, and tells whether values may be stored.
 * Loading always gives a complete set: a missing, unreadable or out-of-range entry gives way to a
 * default. Saving writes what it is handed without a check, so checkSettings has to come first.
 * The ranges stand both in loadSettings and in checkSettings and must change together, or a value
 * accepted on saving would come back as the default.
 */
#include "settings/PlayerSettings.h"

#include <cmath>

namespace tvx::settings {
namespace {

// Changing one of these strings leaves the value stored under the old one unread, and that setting
// falls back to its default.
const QString kTileUrl = QStringLiteral("MapTileURL");
const QString kTileAttribution = QStringLiteral("MapTileAttribution");
const QString kTilePreset = QStringLiteral("Map/TilePreset");
const QString kTileMaxZoom = QStringLiteral("Map/TileMaxZoom");
const QString kTileDatum = QStringLiteral("Map/TileDatum");
const QString kSpeedUnit = QStringLiteral("Units/Speed");
const QString kDistanceUnit = QStringLiteral("Units/Distance");
const QString kPositionFormat = QStringLiteral("Units/Position");
const QString kDriveGap = QStringLiteral("Drives/GapSeconds");
const QString kBraking = QStringLiteral("Events/BrakingG");
const QString kAcceleration = QStringLiteral("Events/AccelerationG");
const QString kTurn = QStringLiteral("Events/TurnG");
const QString kImpact = QStringLiteral("Events/ImpactG");

// A missing key fails the conversion and gives the fallback. A value outside the range is
// replaced, not clamped: a stored drive gap of 5000 loads as 60, not 3600.
double number(const QSettings& store, const QString& key, double fallback, double low, double high)
{
    bool ok = false;
    const double value = store.value(key).toDouble(&ok);
    return ok && std::isfinite(value) && value >= low && value <= high ? value : fallback;
}

// Both bounds count as inside; NaN and infinity do not.
bool inRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

} // namespace

PlayerSettings loadSettings(const QSettings& store)
{
    PlayerSettings s;
    // Only the exact word picks the other unit; a missing or unknown one gives the default, here
    // and in the two choices below.
    s.units.speed = store.value(kSpeedUnit).toString() == QLatin1String("mph") ? SpeedUnit::MilesPerHour
                                                                               : SpeedUnit::KilometresPerHour;
    s.units.distance =
        store.value(kDistanceUnit).toString() == QLatin1String("mi") ? DistanceUnit::Miles : DistanceUnit::Kilometres;
    s.units.position = store.value(kPositionFormat).toString() == QLatin1String("decimal")
                           ? PositionFormat::DecimalDegrees
                           : PositionFormat::DegreesMinutesSeconds;

    // A known preset wins over the template stored beside it, so a change to the preset table
    // reaches settings saved earlier. With neither a known preset nor a template key, the first
    // preset stays.
    const QString preset = store.value(kTilePreset).toString();
    if (const TilePreset* known = findTilePreset(preset)) {
        s.tiles = known->source;
    } else if (store.contains(kTileUrl)) {
        // A template of its own: before presets existed, or chosen as "custom".
        s.tiles.preset = QString::fromLatin1(kCustomTiles);
        s.tiles.urlTemplate = store.value(kTileUrl).toString();
        s.tiles.attribution = store.value(kTileAttribution).toString();
        // A fraction is cut off after the range check: 18.7 becomes 18.
        s.tiles.maxZoom = int(number(store, kTileMaxZoom, 19, 1, 22));
        s.tiles.datum =
            store.value(kTileDatum).toString() == QLatin1String("gcj02") ? TileDatum::Gcj02 : TileDatum::Wgs84;
        // The whole source is replaced, so no attribution, zoom or datum of the refused template
        // stays behind. An empty template passes and means no tiles.
        if (!checkTileTemplate(s.tiles.urlTemplate).isEmpty()) {
            s.tiles = tilePresets().front().source; // a template that cannot work is not used
        }
    }
    s.driveGapSeconds = number(store, kDriveGap, 60.0, 0.0, 3600.0);
    // The fallback is read before the assignment, so it is still the default threshold.
    s.thresholds.brakingG = number(store, kBraking, s.thresholds.brakingG, 0.05, 2.0);
    s.thresholds.accelerationG = number(store, kAcceleration, s.thresholds.accelerationG, 0.05, 2.0);
    s.thresholds.turnG = number(store, kTurn, s.thresholds.turnG, 0.05, 2.0);
    s.thresholds.impactG = number(store, kImpact, s.thresholds.impactG, 0.3, 16.0);
    return s;
}

void saveSettings(QSettings& store, const PlayerSettings& s)
{
    // Knots has no word of its own: it is stored as "kmh" and loads as km/h.
    store.setValue(kSpeedUnit, s.units.speed == SpeedUnit::MilesPerHour ? "mph" : "kmh");
    store.setValue(kDistanceUnit, s.units.distance == DistanceUnit::Miles ? "mi" : "km");
    store.setValue(kPositionFormat, s.units.position == PositionFormat::DecimalDegrees ? "decimal" : "dms");
    store.setValue(kTilePreset, s.tiles.preset);
    // Written for presets too. If a preset's id is later dropped from the table, these entries
    // load as a custom source.
    store.setValue(kTileUrl, s.tiles.urlTemplate);
    store.setValue(kTileAttribution, s.tiles.attribution);
    store.setValue(kTileMaxZoom, s.tiles.maxZoom);
    store.setValue(kTileDatum, s.tiles.datum == TileDatum::Gcj02 ? "gcj02" : "wgs84");
    store.setValue(kDriveGap, s.driveGapSeconds);
    store.setValue(kBraking, s.thresholds.brakingG);
    store.setValue(kAcceleration, s.thresholds.accelerationG);
    store.setValue(kTurn, s.thresholds.turnG);
    store.setValue(kImpact, s.thresholds.impactG);
}

// Reports the first problem found, the tiles before the drive gap and the thresholds.
QString checkSettings(const PlayerSettings& s)
{
    if (const QString why = checkTileTemplate(s.tiles.urlTemplate); !why.isEmpty()) {
        return why;
    }
    if (s.tiles.maxZoom < 1 || s.tiles.maxZoom > 22) {
        return QStringLiteral("The tiles' deepest zoom must lie between 1 and 22.");
    }
    if (!inRange(s.driveGapSeconds, 0.0, 3600.0)) {
        return QStringLiteral("The gap between the clips of one drive must lie between 0 s and 1 hour.");
    }
    const struct {
        double value;
        double low;
        double high;
        const char* what;
    } limits[] = {
        {s.thresholds.brakingG, 0.05, 2.0, "harsh braking"},
        {s.thresholds.accelerationG, 0.05, 2.0, "harsh acceleration"},
        {s.thresholds.turnG, 0.05, 2.0, "a sharp turn"},
        {s.thresholds.impactG, 0.3, 16.0, "an impact"},
    };
    // A turn threshold of 2.5 gives "The threshold for a sharp turn must lie between 0.05 g and 2
    // g."
    for (const auto& limit : limits) {
        if (!inRange(limit.value, limit.low, limit.high)) {
            return QStringLiteral("The threshold for %1 must lie between %2 g and %3 g.")
                .arg(QLatin1String(limit.what))
                .arg(limit.low)
                .arg(limit.high);
        }
    }
    return {};
}

} // namespace tvx::settings
