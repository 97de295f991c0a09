// Draws a demo drive with its position marker on the map page, without tiles, and saves
// the picture (docs/images/map.png is made with it):
//   xvfb-run -a map_screenshot docs/images/map.png

#include "MapTestData.h"

#include "map/MapBridge.h"
#include "map/MapScripts.h"
#include "map/WebEngineSetup.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <cmath>
#include <cstdio>

namespace {

// A minute and a half of a drive through a town: five fixes a second, bending streets,
// two seconds without a fix in the middle.
tvx::telemetry::GpsInfoList demoDrive()
{
    tvx::telemetry::GpsInfoList fixes;
    double latitude = 47.3720;
    double longitude = 8.5380;
    double heading = 0.6;
    for (int i = 0; i < 450; ++i) {
        const double t = i / 5.0;
        heading += 0.018 * std::sin(t / 9.0) + (i > 180 && i < 230 ? 0.03 : 0.0);
        latitude += 0.000034 * std::cos(heading);
        longitude += 0.000050 * std::sin(heading);
        const bool valid = i < 300 || i >= 310;
        fixes.push_back(tvx::maptest::fix(valid ? 'A' : 'V', latitude, longitude));
    }
    return fixes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    tvx::map::prepareWebEngineEnvironment();
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("TVX Player Screenshot");
    QSettings().setValue("MapTileURL", QString());

    QWebEngineView view;
    view.resize(720, 480);
    view.show();
    tvx::map::MapBridge bridge(&view);
    QSignalSpy ready(&bridge, &tvx::map::MapBridge::pageReady);
    bridge.loadMap();
    if (!ready.wait(20000)) {
        std::fprintf(stderr, "the map page did not load\n");
        return 1;
    }
    const auto fixes = demoDrive();
    bridge.delPreviousRouteAtMap();
    bridge.setRouteAtGMap(QString::fromStdString(tvx::map::buildRouteScript(fixes).value_or("")));
    const auto [latitude, longitude] = tvx::maptest::mapPosition(fixes[260]);
    bridge.removeCoordinateMakerAtGMap();
    bridge.setCurrentCoordinateAtGMap(static_cast<float>(latitude), static_cast<float>(longitude));
    bool done = false;
    bridge.evaluateForTesting(QStringLiteral("1"), [&](const QVariant&) { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) {
        std::fprintf(stderr, "the map page did not answer\n");
        return 1;
    }
    QTest::qWait(1500);
    if (!view.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
