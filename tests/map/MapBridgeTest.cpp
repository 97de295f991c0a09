// The map page in the real web engine, driven through MapBridge with the real script
// texts; its state is read back with script queries.

#include "MapTestSupport.h"

#include "map/MapBridge.h"
#include "map/MapScripts.h"
#include "map/WebEngineSetup.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <memory>

using tvx::map::MapBridge;
using tvx::map::MapCall;
using tvx::maptest::fix;
using tvx::maptest::mapPosition;
using tvx::maptest::mapState;
using tvx::telemetry::GpsInfoList;

// Lets QVariant carry the type, which the test data columns and QFETCH need. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(GpsInfoList)
Q_DECLARE_METATYPE(std::vector<MapCall>)

namespace {

// Writes to the settings file that main() moved into a temporary folder. The bridge takes the
// values up when it loads the page, so call this before loadMap().
void setTiles(const QString& url, const QString& attribution)
{
    QSettings settings;
    settings.setValue("MapTileURL", url);
    settings.setValue("MapTileAttribution", attribution);
}

// Gives a null string when no fix is valid. Tests of performMapCalls pass the optional itself
// instead.
QString routeFor(const GpsInfoList& fixes, bool gcj02Map = false)
{
    const auto script = tvx::map::buildRouteScript(fixes, gcj02Map);
    return script ? QString::fromStdString(*script) : QString();
}

// Takes dropped files, as the document window does for its playlist.
class DropHost : public QWidget {
public:
    DropHost() { setAcceptDrops(true); }
    QList<QUrl> dropped;

protected:
    // A widget that does not accept the enter event gets no move or drop events afterwards.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        // Appends rather than replaces, so a drop delivered twice shows up as two entries.
        dropped += event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// The first fix only centres the map, so these four fixes give a route of three points, and the
// two of the Hamburg drive give one. The different lengths tell the tests which route is on the
// page.
const GpsInfoList kParisDrive = {fix('A', 48.8566, 2.3522), fix('A', 48.8570, 2.3530), fix('A', 48.8575, 2.3541),
                                 fix('A', 48.8581, 2.3550)};
const GpsInfoList kHamburgDrive = {fix('A', 53.5511, 9.9937), fix('A', 53.5520, 9.9950)};

} // namespace

// The profile and its interceptor serve the whole run, while most tests build their own page, view
// and bridge through freshMap(). Commands go in through the bridge, and mapState() reads back what
// the page then holds. After each test, cleanup() also fails it for page errors or for requests to
// the outside that the test did not account for.
class MapBridgeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWebEngineProfile> mProfile;
    // The profile does not own its interceptor, so this object has to stay alive as long as the
    // profile can make requests.
    std::unique_ptr<tvx::maptest::RecordingInterceptor> mInterceptor;
    std::unique_ptr<tvx::maptest::RecordingPage> mPage;
    std::unique_ptr<QWebEngineView> mView;
    std::unique_ptr<MapBridge> mBridge;

    // A fresh view, page and bridge with the page loaded and ready; the view inside host
    // when one is given.
    void freshMap(QWidget* host = nullptr)
    {
        // Taken down from the user to the used: the bridge works on the view, and the view shows
        // the page. The new ones are built in the opposite order.
        mBridge.reset();
        mView.reset();
        mPage.reset();
        mPage = std::make_unique<tvx::maptest::RecordingPage>(mProfile.get());
        // With a host the view has two owners, its parent widget and this pointer, so it must be
        // reset before the host is destroyed.
        mView = std::make_unique<QWebEngineView>(host);
        mView->setPage(mPage.get());
        mView->resize(640, 480);
        if (host) {
            host->setLayout(new QVBoxLayout);
            host->layout()->addWidget(mView.get());
            host->resize(660, 500);
            host->show();
            // A failed check in this helper returns only from the helper. The test is marked as
            // failed but its own body goes on.
            QVERIFY(QTest::qWaitForWindowExposed(host));
        } else {
            mView->show();
        }
        mBridge = std::make_unique<MapBridge>(mView.get());
        // The spy is set up before the load starts, so the signal can't be missed.
        QSignalSpy ready(mBridge.get(), &MapBridge::pageReady);
        mBridge->loadMap();
        QVERIFY(ready.wait(20000));
        QVERIFY(mBridge->isPageReady());
    }

    // Leaves out the messages about blocked requests, which the interceptor causes itself. Those
    // requests are judged by its own list in cleanup().
    QStringList pageErrors() const
    {
        QStringList errors;
        for (const QString& e : mPage->errors) {
            if (!e.contains(QLatin1String("ERR_BLOCKED_BY_CLIENT")))
                errors << e;
        }
        return errors;
    }

    // Expects latitude first, then longitude. The tolerance of 1e-6 fits the six decimals written
    // into the scripts.
    static void verifyPosition(const QJsonValue& value, std::pair<double, double> expected)
    {
        const QJsonArray position = value.toArray();
        // Returns early on a missing or odd value, so the indexing below always finds two
        // elements.
        QCOMPARE(position.size(), 2);
        QVERIFY2(std::abs(position[0].toDouble() - expected.first) < 1e-6,
                 qPrintable(QString::number(position[0].toDouble(), 'f', 7)));
        QVERIFY2(std::abs(position[1].toDouble() - expected.second) < 1e-6,
                 qPrintable(QString::number(position[1].toDouble(), 'f', 7)));
    }

private slots:
    void initTestCase()
    {
        setTiles(QString(), QString());
        // A profile without a storage name is off the record, so no cache or cookie from an
        // earlier run can influence a test.
        mProfile = std::make_unique<QWebEngineProfile>();
        mInterceptor = std::make_unique<tvx::maptest::RecordingInterceptor>();
        mProfile->setUrlRequestInterceptor(mInterceptor.get());
    }

    // Runs before each test and each data row. The tile settings are cleared again because a test
    // that failed halfway may have left its own behind.
    void init()
    {
        setTiles(QString(), QString());
        mInterceptor->outsideRequests.clear();
    }

    void cleanup()
    {
        // The page stays alive after a test until the next freshMap(), so its errors can still be
        // read here.
        if (mPage)
            QVERIFY2(pageErrors().isEmpty(), qPrintable(pageErrors().join('\n')));
        // A test that expects tile requests has to empty this list before it ends.
        QVERIFY2(mInterceptor->outsideRequests.isEmpty(), qPrintable(mInterceptor->outsideRequests.join('\n')));
    }

    void cleanupTestCase()
    {
        // The page must go before the profile it was created with, and the view before the page it
        // shows. The interceptor is left to the destructor, after the profile.
        mBridge.reset();
        mView.reset();
        mPage.reset();
        mProfile.reset();
    }

    void freshPageShowsTheWorldWithoutScrollBars()
    {
        freshMap();
        const QJsonObject state = mapState(*mBridge);
        QCOMPARE(state.value("maps").toInt(), 1);
        // Zoom 2 is the page's own start view, and later tests use it to recognise a freshly
        // loaded map.
        QCOMPARE(state.value("zoom").toInt(), 2);
        QCOMPARE(state.value("routeLength").toInt(), 0);
        QCOMPARE(state.value("markerOnMap").toBool(), false);
        QCOMPARE(state.value("lineOnMap").toBool(), false);
        // init() cleared the tile settings, so the page has no tile layer and asks nobody for
        // images.
        QCOMPARE(state.value("tileLayer").toBool(), false);
        QCOMPARE(mView->page()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars), false);
        QCOMPARE(tvx::maptest::evaluate(*mBridge, "getComputedStyle(document.body).overflow").toString(),
                 QString("hidden"));
        // The map element has to fill the window exactly; anything larger would call for scroll
        // bars.
        QCOMPARE(tvx::maptest::evaluate(*mBridge, "var r = document.getElementById('map').getBoundingClientRect(); "
                                                  "r.width === window.innerWidth && r.height === window.innerHeight")
                     .toBool(),
                 true);
    }

    void routeScriptDrawsLineAndCentres_data()
    {
        QTest::addColumn<GpsInfoList>("fixes");
        QTest::addColumn<int>("firstValid");
        QTest::addColumn<int>("routeLength");
        QTest::addColumn<bool>("gcj02Map");
        // Each shared route case becomes a row with the index of its first valid fix, the number
        // of points after it and whether the shift applies.
        for (const auto& c : tvx::maptest::routeCases())
            QTest::newRow(c.name) << c.fixes << static_cast<int>(c.firstValid) << c.routeLength << c.gcj02Map;
    }

    void routeScriptDrawsLineAndCentres()
    {
        QFETCH(GpsInfoList, fixes);
        QFETCH(int, firstValid);
        QFETCH(int, routeLength);
        QFETCH(bool, gcj02Map);
        freshMap();
        // Same order as in the plan for a route: remove the old line, then set the new one. Here
        // there is no line yet, which must do no harm.
        mBridge->delPreviousRouteAtMap();
        mBridge->setRouteAtGMap(routeFor(fixes, gcj02Map));
        const QJsonObject state = mapState(*mBridge);
        // The centre is the first valid fix, which need not be the first in the list.
        verifyPosition(state.value("center"), mapPosition(fixes[static_cast<std::size_t>(firstValid)], gcj02Map));
        QCOMPARE(state.value("zoom").toInt(), 15);
        QCOMPARE(state.value("minZoom").toInt(), 9);
        // As deep as the tiles go (OpenStreetMap's 19), though the route asks for 16.
        QCOMPARE(state.value("maxZoom").toInt(), 19);
        QCOMPARE(state.value("following").toBool(), true);
        QCOMPARE(state.value("routeLength").toInt(), routeLength);
        // The route array and the drawn line are counted separately, so a line built from an
        // incomplete array would be noticed.
        QCOMPARE(state.value("linePoints").toInt(), routeLength);
        QCOMPARE(state.value("lineOnMap").toBool(), true);
        QCOMPARE(state.value("lineColor").toString(), QString("#ff00ff"));
        QCOMPARE(state.value("lineOpacity").toDouble(), 0.7);
        QCOMPARE(state.value("lineWeight").toInt(), 6);
        // The new map replaced the page's first one rather than piling up beside it.
        QCOMPARE(state.value("maps").toInt(), 1);
    }

    void secondRouteReplacesTheFirst()
    {
        freshMap();
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        // Puts a marker on the first map, so that the count at the end can show whether it
        // survived the change of route.
        mBridge->setCurrentCoordinateAtGMap(48.8570f, 2.3530f);
        mBridge->delPreviousRouteAtMap();
        mBridge->setRouteAtGMap(routeFor(kHamburgDrive));
        const QJsonObject state = mapState(*mBridge);
        QCOMPARE(state.value("maps").toInt(), 1);
        // One point is the Hamburg route; three would mean that the Paris route is still there.
        QCOMPARE(state.value("routeLength").toInt(), 1);
        verifyPosition(state.value("center"), mapPosition(kHamburgDrive.front()));
        // The old map's marker went with it; only the new line (and its light edge) is drawn.
        QCOMPARE(state.value("drawnMarkers").toInt(), 0);
        QCOMPARE(state.value("drawnLines").toInt(), 2);
    }

    void markerMovesAndCentresTheMap()
    {
        freshMap();
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        // Two positions in a row, because only the second round shows that the first marker was
        // really removed.
        for (const auto& f : {kParisDrive[1], kParisDrive[3]}) {
            const auto [latitude, longitude] = mapPosition(f);
            // Removal comes before the new marker; the count of drawn markers below must stay at
            // one.
            mBridge->removeCoordinateMakerAtGMap();
            mBridge->setCurrentCoordinateAtGMap(static_cast<float>(latitude), static_cast<float>(longitude));
            const QJsonObject state = mapState(*mBridge);
            // The bridge takes floats. Near 48 degrees neighbouring floats lie about 0.0000038
            // apart, more than the tolerance of verifyPosition, so the expected values have to go
            // through float as well.
            const std::pair<double, double> written{static_cast<float>(latitude), static_cast<float>(longitude)};
            verifyPosition(state.value("marker"), written);
            verifyPosition(state.value("center"), written);
            QCOMPARE(state.value("markerOnMap").toBool(), true);
            QCOMPARE(state.value("drawnMarkers").toInt(), 1);
            // Moving the marker recentres the map but must leave the route's zoom alone.
            QCOMPARE(state.value("zoom").toInt(), 15);
        }
    }

    void mapFollowsTheMarkerUntilTheUserMovesIt()
    {
        freshMap();
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        // Moves the marker the way playback would, removal first, and returns the position as the
        // page received it, rounded to float.
        const auto place = [&](const tvx::telemetry::GPS_NMEA_INFO& fix) {
            const auto [latitude, longitude] = mapPosition(fix);
            mBridge->removeCoordinateMakerAtGMap();
            mBridge->setCurrentCoordinateAtGMap(static_cast<float>(latitude), static_cast<float>(longitude));
            return std::pair<double, double>{static_cast<float>(latitude), static_cast<float>(longitude)};
        };
        const auto first = place(kParisDrive[1]);
        QJsonObject state = mapState(*mBridge);
        verifyPosition(state.value("center"), first);
        QCOMPARE(state.value("followButtonShown").toBool(), false);

        // The user drags the map: the marker goes on, the map stays, the button appears.
        tvx::maptest::evaluate(*mBridge, QStringLiteral("map._leaflet.fire('dragstart'); true"));
        // Following is off from here on: the marker must reach the new fix while the centre stays
        // at the first.
        const auto second = place(kParisDrive[3]);
        state = mapState(*mBridge);
        verifyPosition(state.value("marker"), second);
        verifyPosition(state.value("center"), first);
        QCOMPARE(state.value("following").toBool(), false);
        QCOMPARE(state.value("followButtonShown").toBool(), true);

        // The follow button brings the map back to the marker and keeps it there.
        tvx::maptest::evaluate(*mBridge, QStringLiteral("document.querySelector('.tvx-follow').click(); true"));
        state = mapState(*mBridge);
        // The click alone has to move the map to the marker's present place, without waiting for
        // the next position.
        verifyPosition(state.value("center"), second);
        QCOMPARE(state.value("following").toBool(), true);
        QCOMPARE(state.value("followButtonShown").toBool(), false);
        // Shows that following is really on again, and not that the map jumped once.
        const auto third = place(kParisDrive[2]);
        verifyPosition(mapState(*mBridge).value("center"), third);

        // A zoom of the user's own stops following too.
        tvx::maptest::evaluate(*mBridge, QStringLiteral("map._leaflet.setZoom(17, {animate: false}); true"));
        // Without animation the zoom is finished when the script returns, so the state can be read
        // at once.
        QCOMPARE(mapState(*mBridge).value("following").toBool(), false);
    }

    void removalsBeforeAnythingExistsThrowNothing()
    {
        freshMap();
        // Runs one script inside a try block and returns ok or the error text, so a failure can be
        // named in the comparison.
        const QString probe =
            QStringLiteral("(function () { try { %1 return 'ok'; } catch (e) { return String(e); } })()");
        // On a new page there is neither marker nor line, yet each of the three scripts must run
        // through. Below, the same removals go through the bridge.
        for (const char* text :
             {tvx::map::kRemoveMarkerScript, tvx::map::kDelPreviousRouteScript, tvx::map::kClearRouteScript})
            QCOMPARE(tvx::maptest::evaluate(*mBridge, probe.arg(QLatin1String(text))).toString(), QString("ok"));
        mBridge->removeCoordinateMakerAtGMap();
        mBridge->delPreviousRouteAtMap();
        mBridge->clearRouteAtGMap();
        QCOMPARE(mapState(*mBridge).value("maps").toInt(), 1);
    }

    void clearOverlaysLeavesNoMarkerOrLine()
    {
        freshMap();
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        mBridge->setCurrentCoordinateAtGMap(48.8570f, 2.3530f);
        // Makes sure that there is something to clear; otherwise the zeros below would prove
        // nothing.
        QCOMPARE(mapState(*mBridge).value("drawnMarkers").toInt(), 1);
        mBridge->clearRouteAtGMap();
        const QJsonObject state = mapState(*mBridge);
        QCOMPARE(state.value("lineOnMap").toBool(), false);
        QCOMPARE(state.value("markerOnMap").toBool(), false);
        // The page's own list of overlays must be emptied too, not just the drawing.
        QCOMPARE(state.value("overlays").toInt(), 0);
        QCOMPARE(state.value("drawnLines").toInt(), 0);
        QCOMPARE(state.value("drawnMarkers").toInt(), 0);
        // Removing them again afterwards is harmless.
        mBridge->removeCoordinateMakerAtGMap();
        mBridge->delPreviousRouteAtMap();
        QCOMPARE(mapState(*mBridge).value("maps").toInt(), 1);
    }

    void commandsWhileLoadingRunOnceLoaded_data()
    {
        QTest::addColumn<int>("loads");
        QTest::newRow("one load") << 1;
        // With several loads in a row the waiting commands must survive until the last page is
        // ready and not be spent on one about to be replaced.
        QTest::newRow("loads one after the other") << 3;
    }

    void commandsWhileLoadingRunOnceLoaded()
    {
        QFETCH(int, loads);
        freshMap();
        // Puts the one-point Hamburg route on the old page. If the commands below ran there or the
        // page were not replaced, the state at the end would differ.
        mBridge->setRouteAtGMap(routeFor(kHamburgDrive));
        for (int i = 0; i < loads; ++i)
            mBridge->loadMap();
        // Readiness is lost as soon as loadMap() returns, so the commands that follow are queued
        // instead of run.
        QVERIFY(!mBridge->isPageReady());
        QSignalSpy flushed(mBridge.get(), &MapBridge::scriptsFlushed);
        mBridge->delPreviousRouteAtMap();
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        mBridge->setCurrentCoordinateAtGMap(48.8575f, 2.3541f);
        QVERIFY(flushed.wait(20000));
        const QJsonObject state = mapState(*mBridge);
        // Three points are the Paris route, so the queued commands ran, on the newly loaded page.
        QCOMPARE(state.value("routeLength").toInt(), 3);
        QCOMPARE(state.value("lineOnMap").toBool(), true);
        QCOMPARE(state.value("markerOnMap").toBool(), true);
        // The marker was placed last and so decides the centre. This shows that the queue kept its
        // order, since the route script would centre on its first fix.
        verifyPosition(state.value("center"), {48.8575f, 2.3541f});
        QCOMPARE(state.value("maps").toInt(), 1);
    }

    void commandsBeforeAnyLoadWaitForIt()
    {
        // Built by hand, because freshMap() would already load the page, and this test needs a
        // bridge that has never loaded one.
        mBridge.reset();
        mView.reset();
        mPage.reset();
        mPage = std::make_unique<tvx::maptest::RecordingPage>(mProfile.get());
        mView = std::make_unique<QWebEngineView>();
        mView->setPage(mPage.get());
        mView->show();
        mBridge = std::make_unique<MapBridge>(mView.get());
        mBridge->setCurrentCoordinateAtGMap(48.8575f, 2.3541f); // dropped by the load below
        QSignalSpy flushed(mBridge.get(), &MapBridge::scriptsFlushed);
        mBridge->loadMap();
        // Sent after the load was requested, so it belongs to the coming page and is kept.
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        QVERIFY(flushed.wait(20000));
        const QJsonObject state = mapState(*mBridge);
        QCOMPARE(state.value("routeLength").toInt(), 3);
        // The marker set before loadMap() must not appear: a load discards what was queued for the
        // time before it.
        QCOMPARE(state.value("markerOnMap").toBool(), false);
    }

    void waitSendsTheRouteLaterWithoutBlocking()
    {
        freshMap();
        QSignalSpy sent(mBridge.get(), &MapBridge::routeSent);
        bool eventLoopRan = false;
        // A zero timer fires only when the event loop runs. The flag is therefore still false
        // after performMapCalls() unless that call processes events while it waits.
        QTimer::singleShot(0, this, [&] { eventLoopRan = true; });
        QElapsedTimer clock;
        clock.start();
        mBridge->performMapCalls({MapCall::DelPreviousRouteAtMap, MapCall::Wait, MapCall::SetRouteAtGMap},
                                 tvx::map::buildRouteScript(kParisDrive));
        // The three checks together say that the call returned at once, with the route kept for
        // later and nothing sent.
        QVERIFY(mBridge->hasPendingRoute());
        QCOMPARE(sent.count(), 0);
        QVERIFY(!eventLoopRan);
        QVERIFY(sent.wait(5000));
        QVERIFY(eventLoopRan);
        // The 20 ms of slack are for timers that fire slightly early.
        QVERIFY2(clock.elapsed() >= MapBridge::kRouteDelayMs - 20, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!mBridge->hasPendingRoute());
        QCOMPARE(mapState(*mBridge).value("routeLength").toInt(), 3);
    }

    void newerCallsCancelAWaitingRoute_data()
    {
        QTest::addColumn<std::vector<MapCall>>("newer");
        QTest::addColumn<bool>("newerRoute");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("routeLength");
        // The newer route wins: zoom 15 and the single point of the Hamburg drive.
        QTest::newRow("a newer route") << std::vector<MapCall>{MapCall::DelPreviousRouteAtMap, MapCall::Wait,
                                                               MapCall::SetRouteAtGMap}
                                       << true << 15 << 1;
        // Here the newer calls load the page again, so the map must end up in the start view, zoom
        // 2 with no route.
        QTest::newRow("no valid fix") << std::vector<MapCall>{MapCall::ClearRouteAtGMap, MapCall::LoadMap} << false << 2
                                      << 0;
        QTest::newRow("no telemetry") << std::vector<MapCall>{MapCall::LoadMap, MapCall::ClearRouteAtGMap,
                                                              MapCall::LoadMap}
                                      << false << 2 << 0;
        // An empty list stands for a direct call of cancelPendingRoute(), which performMapCalls()
        // is not involved in.
        QTest::newRow("cancelled") << std::vector<MapCall>{} << false << 2 << 0;
    }

    void newerCallsCancelAWaitingRoute()
    {
        QFETCH(std::vector<MapCall>, newer);
        QFETCH(bool, newerRoute);
        QFETCH(int, zoom);
        QFETCH(int, routeLength);
        freshMap();
        QSignalSpy sent(mBridge.get(), &MapBridge::routeSent);
        mBridge->performMapCalls({MapCall::DelPreviousRouteAtMap, MapCall::Wait, MapCall::SetRouteAtGMap},
                                 tvx::map::buildRouteScript(kParisDrive));
        // Lets some of the delay pass, so the newer calls meet a route that is already waiting and
        // not one just requested.
        QTest::qWait(100);
        if (newer.empty())
            mBridge->cancelPendingRoute();
        else
            mBridge->performMapCalls(newer, newerRoute ? tvx::map::buildRouteScript(kHamburgDrive) : std::nullopt);
        // Long enough for a route that was not cancelled to be sent as well, which the count below
        // would then show.
        QTest::qWait(MapBridge::kRouteDelayMs + 300);
        // One signal at most: the Hamburg route if there is one, never the Paris route.
        QCOMPARE(sent.count(), newerRoute ? 1 : 0);
        QVERIFY(!mBridge->hasPendingRoute());
        // Some rows end with a load that may still be running. The spy exists before the check,
        // and no events are processed in between, so the signal can't slip through.
        QSignalSpy ready(mBridge.get(), &MapBridge::pageReady);
        if (!mBridge->isPageReady())
            QVERIFY(ready.wait(20000));
        const QJsonObject state = mapState(*mBridge);
        QCOMPARE(state.value("zoom").toInt(), zoom);
        QCOMPARE(state.value("routeLength").toInt(), routeLength);
        if (newerRoute)
            verifyPosition(state.value("center"), mapPosition(kHamburgDrive.front()));
    }

    void tileSettingsReachThePageAsData_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("attribution");
        // The top-level name invalid is reserved and never resolves, so these addresses lead
        // nowhere even if a request got past the interceptor.
        QTest::newRow("plain") << "http://tiles.invalid/{z}/{x}/{y}.png"
                               << QString::fromUtf8("\u00a9 Example contributors");
        // Tries both ways out: the quote and bracket to end the call in the script, and the image
        // tag to run code once the attribution is shown as markup.
        QTest::newRow("script in the attribution")
            << "http://tiles.invalid/{z}/{x}/{y}.png"
            << QString::fromUtf8("\"); window.injected = 1; (\"</script><img src=x onerror=\"window.injected=2\">");
        QTest::newRow("script in the url") << "http://tiles.invalid/\"); window.injected = 1; (\"/{z}/{x}/{y}.png"
                                           << "x";
    }

    void tileSettingsReachThePageAsData()
    {
        QFETCH(QString, url);
        QFETCH(QString, attribution);
        // Has to come before freshMap(), which loads the page and with it these settings.
        setTiles(url, attribution);
        freshMap();
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        // Tiles are requested some time after the route is set, so this polls. It also shows that
        // the page really uses the address.
        QTRY_VERIFY_WITH_TIMEOUT(!mInterceptor->outsideRequests.isEmpty(), 10000);
        // No tile arrives (as without a network): the route is drawn all the same.
        const QJsonObject state = mapState(*mBridge);
        QVERIFY(state.value("tileLayer").toBool());
        QCOMPARE(state.value("lineOnMap").toBool(), true);
        QCOMPARE(state.value("drawnLines").toInt(), 2);
        for (const QString& request : std::as_const(mInterceptor->outsideRequests))
            QVERIFY2(request.startsWith("http://tiles.invalid/"), qPrintable(request));
        // Both texts would set this variable if any part of them ran, whichever way they got out.
        QCOMPARE(tvx::maptest::evaluate(*mBridge, "typeof window.injected").toString(), QString("undefined"));
        // Comparing the whole text proves that the tags were shown as characters. A tag taken as
        // markup would be missing from textContent.
        QCOMPARE(tvx::maptest::evaluate(*mBridge, "document.querySelector('.leaflet-control-attribution').textContent")
                     .toString(),
                 attribution);
        // Blocked here: no tile leaves this machine.
        mInterceptor->outsideRequests.clear();
        setTiles(QString(), QString());
        mBridge->loadMap();
        QSignalSpy ready(mBridge.get(), &MapBridge::pageReady);
        QVERIFY(ready.wait(20000));
        // The same bridge now shows a page without tiles, so the settings are read at each load
        // and not once when the bridge is made.
        QVERIFY(!mapState(*mBridge).value("tileLayer").toBool());
        // The old page may have asked for more tiles before the new one replaced it.
        mInterceptor->outsideRequests.clear();
    }

    // A file dropped on the map goes to the window around it (which adds it to the playlist);
    // the map page is never replaced by the file or by any other page.
    void dropsAndNavigationsAwayLeaveTheMap()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString movie = dir.filePath(QStringLiteral("dropped.MOV"));
        QFile file(movie);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a movie");
        file.close();

        // Declared before the release object below, so it is destroyed after it and never finds
        // the view still among its children.
        DropHost host;
        // The view belongs to host: it goes first, however the test ends.
        struct Release {
            // A failed QVERIFY returns from the middle of the test, so the release hangs on a
            // destructor and not on a last statement. Without it, both the host and mView would
            // delete the view.
            MapBridgeTest* test;
            ~Release()
            {
                test->mBridge.reset();
                test->mView.reset();
            }
        } release{this};
        freshMap(&host);
        // A second load, so that the view's history holds an earlier map page.
        QSignalSpy reloaded(mBridge.get(), &MapBridge::pageReady);
        mBridge->loadMap();
        QVERIFY(reloaded.wait(20000));
        mBridge->setRouteAtGMap(routeFor(kParisDrive));
        QCOMPARE(mapState(*mBridge).value("routeLength").toInt(), 3);

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(movie)});
        // Sending the events to the window lets Qt find the widget under the pointer, as with a
        // real drag. Sending them straight to the host would not test whether the web view takes
        // the drop.
        QWindow* window = host.windowHandle();
        QVERIFY(window);
        // The middle of the view, in the host's coordinates, so that the drop lands on the map and
        // not on the margin around it.
        const QPointF at = mView->mapTo(&host, mView->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        // Equal to a list of one: the file arrived, and it arrived once.
        QCOMPARE(host.dropped, QList<QUrl>{QUrl::fromLocalFile(movie)});

        // Navigations started in the page (a dropped link, a script, the history, a reload)
        // are refused too: each would leave a page without the route.
        const QUrl shown = mView->url();
        for (const char* away : {"location.href = 'qrc:/map/leaflet.css';", "history.back();", "location.reload();"}) {
            mPage->runJavaScript(QString::fromLatin1(away));
            // A refused navigation gives no signal to wait for, so the test allows a fixed time in
            // which a wrong one would show.
            QTest::qWait(700);
            QVERIFY2(mView->url() == shown, away);
            const QJsonObject state = mapState(*mBridge);
            // The address alone is not enough: going back or reloading would show the same map
            // page again, only without its route of three points.
            QVERIFY2(state.value("routeLength").toInt() == 3, away);
            QCOMPARE(state.value("maps").toInt(), 1);
        }

        // The bridge's own reload still goes through.
        QSignalSpy ready(mBridge.get(), &MapBridge::pageReady);
        mBridge->loadMap();
        QVERIFY(ready.wait(20000));
        // An empty route proves that the page was really loaded anew; a refused load would have
        // kept the three points.
        QCOMPARE(mapState(*mBridge).value("routeLength").toInt(), 0);
    }

    void chromiumFlags_data()
    {
        // Input is the flags already set and whether the program runs as root; only root adds
        // --no-sandbox, without which Chromium refuses to start for that user.
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("root, none") << QByteArray() << true << QByteArray("--no-sandbox");
        // The space at the end of the existing flags must not become two spaces.
        QTest::newRow("root, others kept")
            << QByteArray("--disable-gpu ") << true << QByteArray("--disable-gpu --no-sandbox");
        // The flag is not added a second time.
        QTest::newRow("root, already there")
            << QByteArray("--a --no-sandbox") << true << QByteArray("--a --no-sandbox");
        // Whole flags are compared, so a longer flag that begins with the same letters does not
        // count as present.
        QTest::newRow("root, look-alike")
            << QByteArray("--no-sandboxed") << true << QByteArray("--no-sandboxed --no-sandbox");
        // For an ordinary user the flags stay exactly as they were.
        QTest::newRow("user, none") << QByteArray() << false << QByteArray();
        QTest::newRow("user, others") << QByteArray("--disable-gpu") << false << QByteArray("--disable-gpu");
    }

    void chromiumFlags()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, root);
        QFETCH(QByteArray, expected);
        QCOMPARE(tvx::map::chromiumFlagsFor(existing, root), expected);
    }
};

int main(int argc, char** argv)
{
    // Must run before the application object exists, as the web engine takes its environment when
    // it starts.
    tvx::map::prepareWebEngineEnvironment();
    // Declared first so that it outlives the application and the test; the folder with the
    // settings is deleted when main() returns.
    QTemporaryDir settingsDir;
    // Both formats are redirected before any QSettings is created, which keeps the tests away from
    // the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    // QSettings without arguments builds its file name from these two names, so setTiles() and the
    // bridge meet in the same file.
    QCoreApplication::setOrganizationName("TVX Player Tests");
    QCoreApplication::setApplicationName("map_bridge_test");
    MapBridgeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MapBridgeTest.moc"
