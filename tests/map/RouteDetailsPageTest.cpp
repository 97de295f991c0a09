// The route's details on the map page in the real web engine: the line coloured by speed
// bands with its legend, or in one colour; the whole route fitted on load; the events as
// markers; the hover's time of day and speed; and a click with the mouse on a fix telling
// the player that fix through the page's Qt WebChannel object.

#include "MapTestSupport.h"

#include "map/MapBridge.h"
#include "map/MapScripts.h"
#include "map/RouteDetails.h"
#include "map/WebEngineSetup.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <cmath>
#include <memory>

using tvx::map::MapBridge;
using tvx::map::RouteDetailsInput;
using tvx::maptest::evaluate;
using tvx::maptest::fix;
using tvx::telemetry::GpsInfoList;

namespace {

// A drive north through a town at rising speeds: fix i at 2 * i km/h, so the bands (0, 20,
// 50, 80, 110 km/h) change at fixes 10, 25, 40 and 55; fix 30 has no position.
GpsInfoList risingDrive()
{
    GpsInfoList fixes;
    for (int i = 0; i < 60; ++i) {
        auto f = fix(i == 30 ? 'V' : 'A', 48.8500 + 0.0004 * i, 2.3500 + 0.0001 * std::sin(i / 6.0));
        f.speedKnots = float(2.0 * i / 1.852);
        fixes.push_back(f);
    }
    return fixes;
}

RouteDetailsInput detailsInput(const GpsInfoList& fixes, bool bySpeed, int route = 7)
{
    RouteDetailsInput input;
    input.routeId = route;
    input.bySpeed = bySpeed;
    input.speedUnit = "km/h";
    input.bands = tvx::map::speedBands(false);
    input.speed = [&fixes](std::size_t i) { return std::round(double(fixes[i].speedKnots) * 1.852); };
    input.speedText = [&fixes](std::size_t i) {
        return std::to_string(int(std::round(double(fixes[i].speedKnots) * 1.852))) + " km/h";
    };
    input.timeOfDay = [](std::size_t i) {
        const int s = 9 * 3600 + 30 * 60 + 1 + int(i / 5);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        return std::string(text);
    };
    input.events = {{12, "harsh-braking", "Harsh braking \u00b7 09:30:03 \u00b7 0.52 g"},
                    {44, "sharp-turn", "Sharp turn \u00b7 09:30:09 \u00b7 0.41 g"},
                    {30, "impact", "on a fix without a position: not drawn"}};
    return input;
}

QString details(const GpsInfoList& fixes, bool bySpeed, int route = 7)
{
    return QString::fromStdString(tvx::map::routeDetailsScript(fixes, detailsInput(fixes, bySpeed, route)));
}

QString route(const GpsInfoList& fixes)
{
    return QString::fromStdString(tvx::map::buildRouteScript(fixes).value_or(""));
}

} // namespace

class RouteDetailsPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWebEngineProfile> mProfile;
    std::unique_ptr<tvx::maptest::RecordingInterceptor> mInterceptor;
    std::unique_ptr<QWidget> mWindow;
    tvx::maptest::RecordingPage* mPage = nullptr;
    QWebEngineView* mView = nullptr;
    std::unique_ptr<MapBridge> mBridge;

    // A shown window with the map view in it, the page loaded and its channel connected.
    void freshMap()
    {
        mBridge.reset();
        mWindow.reset();
        mWindow = std::make_unique<QWidget>();
        mWindow->setLayout(new QVBoxLayout);
        mWindow->layout()->setContentsMargins(0, 0, 0, 0);
        mView = new QWebEngineView(mWindow.get());
        mPage = new tvx::maptest::RecordingPage(mProfile.get(), mView);
        mView->setPage(mPage);
        mWindow->layout()->addWidget(mView);
        mWindow->resize(640, 480);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
        mBridge = std::make_unique<MapBridge>(mView);
        QSignalSpy ready(mBridge.get(), &MapBridge::pageReady);
        mBridge->loadMap();
        QVERIFY(ready.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(*mBridge, "tvxPlayerConnected()").toBool(), 15000);
    }

    QJsonObject detailsState()
    {
        return QJsonDocument::fromJson(evaluate(*mBridge, "JSON.stringify(tvxRouteDetailsState())").toString().toUtf8())
            .object();
    }

    QJsonObject mapState() { return tvx::maptest::mapState(*mBridge); }

    // Where fix i lies in the window, from the page's own projection.
    QPoint pixelOfFix(int i)
    {
        const QJsonArray p =
            QJsonDocument::fromJson(evaluate(*mBridge, QStringLiteral("JSON.stringify(tvxFixPoint(%1))").arg(i))
                                        .toString()
                                        .toUtf8())
                .array();
        if (p.size() != 2)
            return {-1, -1};
        return mView->mapTo(mWindow.get(), QPoint(int(std::lround(p[0].toDouble())), int(std::lround(p[1].toDouble()))));
    }

    void showRoute(const GpsInfoList& fixes, bool bySpeed)
    {
        mBridge->delPreviousRouteAtMap();
        mBridge->setRouteAtGMap(route(fixes));
        // No route waits: the details go at once, after the route's script.
        mBridge->setRouteDetails(details(fixes, bySpeed).toStdString());
        QTRY_VERIFY_WITH_TIMEOUT(detailsState().value("onThisMap").toBool(), 15000);
    }

    QStringList pageErrors() const
    {
        QStringList errors;
        for (const QString& e : mPage->errors)
            if (!e.contains(QLatin1String("ERR_BLOCKED_BY_CLIENT")))
                errors << e;
        return errors;
    }

private slots:
    void initTestCase()
    {
        QSettings().setValue("MapTileURL", QString());
        mProfile = std::make_unique<QWebEngineProfile>();
        mInterceptor = std::make_unique<tvx::maptest::RecordingInterceptor>();
        mProfile->setUrlRequestInterceptor(mInterceptor.get());
    }

    void cleanup()
    {
        if (mPage)
            QVERIFY2(pageErrors().isEmpty(), qPrintable(pageErrors().join('\n')));
        QVERIFY2(mInterceptor->outsideRequests.isEmpty(), qPrintable(mInterceptor->outsideRequests.join('\n')));
    }

    void cleanupTestCase()
    {
        mBridge.reset();
        mWindow.reset();
        mPage = nullptr;
        mProfile.reset();
    }

    void routeIsColouredByBandsOrInOneColour_data()
    {
        QTest::addColumn<bool>("bySpeed");
        QTest::newRow("by speed") << true;
        QTest::newRow("one colour") << false;
    }

    void routeIsColouredByBandsOrInOneColour()
    {
        QFETCH(bool, bySpeed);
        freshMap();
        const GpsInfoList fixes = risingDrive();
        showRoute(fixes, bySpeed);
        const QJsonObject state = detailsState();
        QCOMPARE(state.value("points").toInt(), 59);
        // The route script's own line is there either way, with its described look.
        const QJsonObject map = mapState();
        QCOMPARE(map.value("lineOnMap").toBool(), true);
        QCOMPARE(map.value("lineColor").toString(), QString("#ff00ff"));
        QCOMPARE(state.value("lineCovered").toBool(), bySpeed);
        if (!bySpeed) {
            QCOMPARE(state.value("segments").toArray().size(), 0);
            QCOMPARE(state.value("drawnSegments").toInt(), 0);
            QCOMPARE(state.value("legend").toArray().size(), 0);
            return;
        }
        // One line per run of a band, slowest first, each in its band's colour; together they
        // join every point (a run starts at the last point of the one before).
        const auto bands = tvx::map::speedBands(false);
        const QJsonArray segments = state.value("segments").toArray();
        QCOMPARE(segments.size(), 5);
        const int expectedPoints[] = {10, 16, 15, 16, 6};
        for (int i = 0; i < segments.size(); ++i) {
            const QJsonObject s = segments[i].toObject();
            QCOMPARE(s.value("band").toInt(), i);
            QCOMPARE(s.value("colour").toString(), QString::fromStdString(bands[std::size_t(i)].colour));
            QCOMPARE(s.value("points").toInt(), expectedPoints[i]);
        }
        QCOMPARE(state.value("drawnSegments").toInt(), 5);
        QCOMPARE(state.value("legendTitle").toString(), QString("Speed, km/h"));
        const QJsonArray legend = state.value("legend").toArray();
        QCOMPARE(legend.size(), 5);
        const QStringList labels = {"0\u201320", "20\u201350", "50\u201380", "80\u2013110", "110+"};
        for (int i = 0; i < legend.size(); ++i) {
            const QJsonArray row = legend[i].toArray();
            QCOMPARE(row[1].toString(), labels[i]);
            const QColor colour(QString::fromStdString(bands[std::size_t(i)].colour));
            QCOMPARE(row[0].toString(),
                     QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
        }
    }

    // On load the whole route is in view, and the map stays on that overview while the
    // marker moves; Follow goes back to the car at the route's zoom. Details sent again (new
    // units, the other colouring) leave the user's view alone.
    void wholeRouteIsFittedOnLoad()
    {
        freshMap();
        GpsInfoList fixes = risingDrive();
        // Stretched to about 13 km: far more than zoom 15 shows.
        for (std::size_t i = 0; i < fixes.size(); ++i)
            fixes[i].latitude = float((48.80 + 0.002 * double(i)) * 100.0);
        showRoute(fixes, true);
        QJsonObject state = detailsState();
        QVERIFY(state.value("fitted").toBool());
        const QJsonArray routeBounds = state.value("routeBounds").toArray();
        const QJsonArray mapBounds = state.value("mapBounds").toArray();
        const auto south = [](const QJsonArray& b) { return b[0].toArray()[0].toDouble(); };
        const auto west = [](const QJsonArray& b) { return b[0].toArray()[1].toDouble(); };
        const auto north = [](const QJsonArray& b) { return b[1].toArray()[0].toDouble(); };
        const auto east = [](const QJsonArray& b) { return b[1].toArray()[1].toDouble(); };
        QVERIFY(south(mapBounds) <= south(routeBounds) && north(mapBounds) >= north(routeBounds));
        QVERIFY(west(mapBounds) <= west(routeBounds) && east(mapBounds) >= east(routeBounds));
        // Not wider than needed: the next zoom out would leave the route less than half the height.
        QVERIFY((north(routeBounds) - south(routeBounds)) > 0.4 * (north(mapBounds) - south(mapBounds)));
        QJsonObject map = mapState();
        QVERIFY(map.value("zoom").toInt() < 15);
        QCOMPARE(map.value("following").toBool(), false);
        QCOMPARE(map.value("followButtonShown").toBool(), true);
        const int overviewZoom = map.value("zoom").toInt();

        // The marker moves through the overview; the view stays.
        const auto [latitude, longitude] = tvx::maptest::mapPosition(fixes[40]);
        mBridge->removeCoordinateMakerAtGMap();
        mBridge->setCurrentCoordinateAtGMap(float(latitude), float(longitude));
        map = mapState();
        QCOMPARE(map.value("zoom").toInt(), overviewZoom);
        QCOMPARE(detailsState().value("mapBounds").toArray(), mapBounds);

        // Sent again (the units changed): no new fit.
        mBridge->setRouteDetails(details(fixes, false).toStdString());
        QTRY_VERIFY_WITH_TIMEOUT(!detailsState().value("bySpeed").toBool(), 10000);
        QCOMPARE(detailsState().value("mapBounds").toArray(), mapBounds);

        // Follow: to the car, at the zoom the route asked for.
        evaluate(*mBridge, "document.querySelector('.tvx-follow').click(); true");
        map = mapState();
        QCOMPARE(map.value("following").toBool(), true);
        QCOMPARE(map.value("zoom").toInt(), 15);
        const QJsonArray centre = map.value("center").toArray();
        QVERIFY(std::abs(centre[0].toDouble() - double(float(latitude))) < 1e-6);
    }

    // A map folded to a sliver (its splitter handle dragged nearly shut) when the route comes
    // has no size to fit into: it fits once unfolded. A view of no height at all is not
    // always resized in the page, so the sliver is a few pixels high.
    void hiddenMapFitsWhenShown()
    {
        freshMap();
        GpsInfoList fixes = risingDrive();
        for (std::size_t i = 0; i < fixes.size(); ++i)
            fixes[i].latitude = float((48.80 + 0.002 * double(i)) * 100.0);
        mView->setMaximumHeight(8);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(*mBridge, "map._leaflet.getSize().y").toInt() < 16, 10000);
        showRoute(fixes, true);
        QVERIFY(!detailsState().value("fitted").toBool());
        QCOMPARE(mapState().value("following").toBool(), true);
        mView->setMaximumHeight(QWIDGETSIZE_MAX);
        QTRY_VERIFY_WITH_TIMEOUT(detailsState().value("fitted").toBool(), 10000);
        QVERIFY(mapState().value("zoom").toInt() < 15);
        const QJsonObject state = detailsState();
        const QJsonArray route = state.value("routeBounds").toArray();
        const QJsonArray view = state.value("mapBounds").toArray();
        QVERIFY(view[0].toArray()[0].toDouble() <= route[0].toArray()[0].toDouble());
        QVERIFY(view[1].toArray()[0].toDouble() >= route[1].toArray()[0].toDouble());
    }

    void eventsAreMarkedWithKindAndTime()
    {
        freshMap();
        showRoute(risingDrive(), true);
        const QJsonObject state = detailsState();
        const QJsonArray events = state.value("events").toArray();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].toObject().value("kind").toString(), QString("harsh-braking"));
        QCOMPARE(events[0].toObject().value("fix").toInt(), 12);
        QCOMPARE(events[0].toObject().value("text").toString(),
                 QString::fromUtf8("Harsh braking \u00b7 09:30:03 \u00b7 0.52 g"));
        QCOMPARE(events[1].toObject().value("kind").toString(), QString("sharp-turn"));
        QCOMPARE(state.value("drawnEvents").toInt(), 2);
        QCOMPARE(evaluate(*mBridge, "document.querySelectorAll('.tvx-event-harsh-braking').length").toInt(), 1);
    }

    // The pointer over a fix shows its time of day and speed; away from the route, nothing.
    void hoverShowsTimeOfDayAndSpeed()
    {
        freshMap();
        showRoute(risingDrive(), true);
        QWindow* window = mWindow->windowHandle();
        const QPoint at = pixelOfFix(27);
        QVERIFY(mView->geometry().contains(at));
        QTest::mouseMove(window, at);
        QTRY_COMPARE_WITH_TIMEOUT(detailsState().value("tooltip").toString(),
                                  QString::fromUtf8("09:30:06 \u00b7 54 km/h"), 10000);
        QCOMPARE(detailsState().value("hover").toInt(), 27);
        QTest::mouseMove(window, at + QPoint(120, 0));
        QTRY_VERIFY_WITH_TIMEOUT(detailsState().value("tooltip").isNull(), 10000);
    }

    // A click on a fix tells the player that fix (and the route's number) through the
    // channel; a click beside the route tells nothing.
    void clickOnTheRouteTellsTheNearestFix()
    {
        freshMap();
        const GpsInfoList fixes = risingDrive();
        showRoute(fixes, true);
        QSignalSpy chosen(mBridge.get(), &MapBridge::fixChosen);
        QWindow* window = mWindow->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, pixelOfFix(48) + QPoint(60, 0));
        QTest::mouseClick(window, Qt::LeftButton, {}, pixelOfFix(41));
        QVERIFY(chosen.wait(10000));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 7);
        QCOMPARE(chosen.at(0).at(1).toInt(), 41);
        // Near a fix, not on it: still that fix.
        QTest::mouseClick(window, Qt::LeftButton, {}, pixelOfFix(18) + QPoint(4, 1));
        QVERIFY(chosen.wait(10000));
        QCOMPARE(chosen.at(1).at(1).toInt(), 18);
    }

    // The details go with their line: a cleared map or a removed route takes them away, and
    // details given while a route waits come after that route, on its map.
    void detailsGoWithTheirRoute()
    {
        freshMap();
        const GpsInfoList fixes = risingDrive();
        showRoute(fixes, true);
        mBridge->clearRouteAtGMap();
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(*mBridge, "tvxRouteDetailsState() === null").toBool(), 10000);
        QCOMPARE(evaluate(*mBridge, "document.querySelectorAll('.tvx-speed-line, .tvx-event, .tvx-legend').length")
                     .toInt(),
                 0);

        QSignalSpy sent(mBridge.get(), &MapBridge::routeSent);
        mBridge->performMapCalls({tvx::map::MapCall::DelPreviousRouteAtMap, tvx::map::MapCall::Wait,
                                  tvx::map::MapCall::SetRouteAtGMap},
                                 tvx::map::buildRouteScript(fixes));
        mBridge->setRouteDetails(details(fixes, true, 8).toStdString());
        QVERIFY(evaluate(*mBridge, "tvxRouteDetailsState() === null").toBool());
        QVERIFY(sent.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(detailsState().value("onThisMap").toBool(), 10000);
        QCOMPARE(detailsState().value("route").toInt(), 8);
        QCOMPARE(detailsState().value("drawnSegments").toInt(), 5);
    }
};

int main(int argc, char** argv)
{
    tvx::map::prepareWebEngineEnvironment();
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("TVX Player Tests");
    QCoreApplication::setApplicationName("route_details_page_test");
    RouteDetailsPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RouteDetailsPageTest.moc"
