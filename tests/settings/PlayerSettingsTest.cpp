/*
 * Checks how the player's settings are judged, stored and read back. The checking functions answer
 * with an empty string for a usable value and a reason for a bad one, so the tests only ask
 * whether the answer is empty. The storage tests share a fixture with an INI file of its own, and
 * either save and load whole settings or write raw keys to see what loading makes of them.
 */
#include "settings/PlayerSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvx::settings {
namespace {

TEST(TileTemplates, WhatTheMapCanFillIn)
{
    struct Case {
        const char* urlTemplate;
        bool usable;
    };
    // Besides {z}, {x} and {y} a template may hold {s} and {r}; another name, such as {apikey},
    // has it refused. The address must start with http or https, and an empty template passes
    // because it means the plain grid.
    const Case cases[] = {
        {"", true},
        {"https://tile.openstreetmap.org/{z}/{x}/{y}.png", true},
        {"https://{s}.tile.opentopomap.org/{z}/{x}/{y}{r}.png", true},
        {"http://localhost:8080/tiles/{z}/{x}/{y}.png", true},
        {"https://tile.example/{z}/{x}.png", false}, // no {y}
        {"https://tile.example/{z}/{x}/{y}.png?key={apikey}", false},
        {"file:///home/me/tiles/{z}/{x}/{y}.png", false},
        {"javascript:alert(1)//{z}{x}{y}", false},
        {"tile.example/{z}/{x}/{y}.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.urlTemplate);
        EXPECT_EQ(checkTileTemplate(QString::fromLatin1(c.urlTemplate)).isEmpty(), c.usable);
    }
}

TEST(TileTemplates, OnlyGcj02TilesMovePositions)
{
    for (const TilePreset& preset : tilePresets()) {
        EXPECT_FALSE(shiftsPositionsForMap(preset.source)) << preset.id.toStdString();
    }
    TileSource chinese{QString::fromLatin1(kCustomTiles), QStringLiteral("https://tiles.example.cn/{z}/{x}/{y}.png"),
                       QString(), 18, TileDatum::Gcj02};
    // The datum stays Gcj02 for both checks, so only the emptied template changes the answer.
    EXPECT_TRUE(shiftsPositionsForMap(chinese));
    chinese.urlTemplate.clear(); // the grid has no datum to meet
    EXPECT_FALSE(shiftsPositionsForMap(chinese));
}

class StoredSettings : public ::testing::Test {
protected:
    // Declared before the store so that it is destroyed after it: QSettings writes pending changes
    // when it is destroyed, and the directory must still exist then.
    QTemporaryDir dir;
    QSettings store{dir.filePath("player.ini"), QSettings::IniFormat};
};

TEST_F(StoredSettings, DefaultsRoundTripAndTheOldTileKeys)
{
    const PlayerSettings defaults = loadSettings(store);
    EXPECT_EQ(defaults.units.speed, SpeedUnit::KilometresPerHour);
    EXPECT_EQ(defaults.tiles.preset, "osm");
    EXPECT_EQ(defaults.tiles.maxZoom, 19);
    EXPECT_EQ(defaults.driveGapSeconds, 60.0);
    EXPECT_TRUE(checkSettings(defaults).isEmpty());

    PlayerSettings changed = defaults;
    changed.units = {SpeedUnit::MilesPerHour, DistanceUnit::Miles, PositionFormat::DecimalDegrees};
    changed.tiles = {QString::fromLatin1(kCustomTiles), QStringLiteral("https://t.example/{z}/{x}/{y}.png"),
                     QStringLiteral("Example"), 18, TileDatum::Gcj02};
    changed.driveGapSeconds = 90;
    changed.thresholds.brakingG = 0.45;
    saveSettings(store, changed);
    const PlayerSettings back = loadSettings(store);
    EXPECT_EQ(back.units.speed, SpeedUnit::MilesPerHour);
    EXPECT_EQ(back.units.distance, DistanceUnit::Miles);
    EXPECT_EQ(back.units.position, PositionFormat::DecimalDegrees);
    EXPECT_EQ(back.tiles.urlTemplate, changed.tiles.urlTemplate);
    EXPECT_EQ(back.tiles.datum, TileDatum::Gcj02);
    EXPECT_EQ(back.tiles.maxZoom, 18);
    EXPECT_EQ(back.driveGapSeconds, 90);
    EXPECT_EQ(back.thresholds.brakingG, 0.45);
    // The map's own keys carry the template, as they always did.
    EXPECT_EQ(store.value("MapTileURL").toString(), changed.tiles.urlTemplate);

    // A template set before presets existed is a custom source; an empty one is the grid.
    QSettings old(dir.filePath("old.ini"), QSettings::IniFormat);
    // A key present but empty is kept apart from a missing key: missing gives the osm preset, as
    // in the defaults above, while empty gives the custom source.
    old.setValue("MapTileURL", QString());
    const PlayerSettings grid = loadSettings(old);
    EXPECT_EQ(grid.tiles.preset, kCustomTiles);
    EXPECT_TRUE(grid.tiles.urlTemplate.isEmpty());
}

TEST_F(StoredSettings, ValuesOutOfRangeAreRefusedWithAReasonAndIgnoredWhenStored)
{
    struct Case {
        const char* name;
        std::function<void(PlayerSettings&)> change;
    };
    // NaN answers false to every ordered comparison, so a check that only asked whether a value
    // lies below or above a limit would let it through.
    const Case cases[] = {
        {"bad template", [](PlayerSettings& s) { s.tiles.urlTemplate = "https://t.example/{q}/{x}/{y}"; }},
        {"zoom", [](PlayerSettings& s) { s.tiles.maxZoom = 40; }},
        {"gap", [](PlayerSettings& s) { s.driveGapSeconds = -1; }},
        {"braking", [](PlayerSettings& s) { s.thresholds.brakingG = 0; }},
        {"impact", [](PlayerSettings& s) { s.thresholds.impactG = std::nan(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSettings s;
        c.change(s);
        EXPECT_FALSE(checkSettings(s).isEmpty());
    }
    store.setValue("Drives/GapSeconds", "soon");
    store.setValue("Events/TurnG", 99);
    store.setValue("MapTileURL", "ftp://x/{z}/{x}/{y}");
    // Each bad value falls back to its own default, and the refused template does not turn the
    // preset into the custom source.
    const PlayerSettings s = loadSettings(store);
    EXPECT_EQ(s.driveGapSeconds, 60.0);
    EXPECT_EQ(s.thresholds.turnG, events::EventThresholds{}.turnG);
    EXPECT_EQ(s.tiles.preset, "osm");
}

} // namespace
} // namespace tvx::settings
