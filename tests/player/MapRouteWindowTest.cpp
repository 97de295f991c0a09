// The map of the shown window on a drive with a hard stop and a sharp turn: a click with
// the mouse on a fix of the route seeks the movie to that fix as the position slider does
// (for a drive played as one, on the drive's timeline), the hover tells that moment's time
// of day and speed in the unit of the settings, the events of the settings' thresholds are
// marked, and View > Route Coloured by Speed reaches every window and the next start.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/MapRouteOverlay.h"
#include "document/MyDocument.h"
#include "map/MapBridge.h"
#include "settings/PlayerSettings.h"

#include "ui_MyDocument.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableView>
#include <QWebEngineView>
#include <QWindow>

#include <cmath>
#include <memory>
#include <optional>

using tvx::document::DocumentController;
using tvx::document::MapRouteOverlay;
using tvx::document::MyDocument;
using tvx::document::PlaylistItem;

namespace {

QVariant ask(MyDocument& document, const QString& script)
{
    // Shared with the callback: an answer after the wait has given up finds it still there.
    auto answer = std::make_shared<std::optional<QVariant>>();
    document.mapBridge()->evaluateForTesting(script, [answer](const QVariant& value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 15000))
        qWarning("the map page gave no answer to: %s", qPrintable(script));
    return answer->value_or(QVariant());
}

QJsonObject details(MyDocument& document)
{
    return QJsonDocument::fromJson(ask(document, QStringLiteral("JSON.stringify(tvxRouteDetailsState())")).toString().toUtf8())
        .object();
}

// The page shows the details of the document's reading, and its channel is up.
bool detailsShown(MyDocument& document)
{
    const QJsonObject state = details(document);
    return state.value("onThisMap").toBool() && state.value("player").toBool()
           && state.value("route").toInt() == document.mapOverlay()->routeId();
}

// The map zoomed in as deep as it goes on fix i (where fixes lie a few pixels apart, as a
// user would look closer before choosing one).
void zoomInOn(MyDocument& document, int i)
{
    const auto& fix = document.lastReading().fixes.at(std::size_t(i));
    ask(document, QStringLiteral("map._leaflet.setView([%1, %2], 19, {animate: false}); true")
                      .arg(double(fix.latitude / 100.0f), 0, 'f', 7)
                      .arg(double(fix.longitude / 100.0f), 0, 'f', 7));
}

// The shown window that holds the map view: the document's window, or the map's own window
// embedded in its place.
QWindow* mapWindow(MyDocument& document)
{
    return document.ui()->mapView->window()->windowHandle();
}

// Where fix i lies in the map's window, as the page projects it.
QPoint pixelOfFix(MyDocument& document, int i)
{
    const QJsonArray p =
        QJsonDocument::fromJson(ask(document, QStringLiteral("JSON.stringify(tvxFixPoint(%1))").arg(i)).toString().toUtf8())
            .array();
    if (p.size() != 2)
        return {-1, -1};
    QWidget* view = document.ui()->mapView;
    return view->mapTo(view->window(), QPoint(int(std::lround(p[0].toDouble())), int(std::lround(p[1].toDouble()))));
}

QString label(MyDocument& document, const char* name)
{
    auto* l = document.movieWindow()->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

class Window {
public:
    Window()
        : document([this](const QUrl& url) {
              auto* m = new FakeMovie(url);
              movies.append(m);
              return m;
          })
    {
        document.setPresentsErrorsInDialogs(false);
    }
    QList<QPointer<FakeMovie>> movies;
    MyDocument document;
    FakeMovie* movie() { return qobject_cast<FakeMovie*>(document.selectedMovie()); }

    // The movie chosen with the mouse, loaded and paused, its route and details on the map.
    bool open(const QString& path)
    {
        document.setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path))});
        QWidget* window = document.movieWindow();
        window->resize(1280, 800);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        QTableView* table = document.ui()->fileListTableView;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        if (!movie())
            return false;
        movie()->load(40.0);
        QTest::mouseClick(document.ui()->playButton, Qt::LeftButton);
        return !document.selectedMovieIsPlaying() && QTest::qWaitFor([&] { return detailsShown(document); }, 20000);
    }
};

} // namespace

class MapRouteWindowTest : public QObject {
    Q_OBJECT
private slots:
    void clickOnTheRouteSeeksToThatFix();
    void hoverTellsTimeOfDayAndSpeedInTheUnitShown();
    void eventsOfTheThresholdsAreMarked();
    void viewMenuColouringReachesEveryWindow();
    void clickOnADriveSeeksOnTheDrivesTimeline();
};

void MapRouteWindowTest::clickOnTheRouteSeeksToThatFix()
{
    Window w;
    QVERIFY(w.open(fixturePath("harsh.MOV")));
    const auto& fixes = w.document.lastReading().fixes;
    QCOMPARE(fixes.size(), std::size_t(200));
    QWindow* window = mapWindow(w.document);
    // Fix 40 is shown from 9 s on (at 50 km/h), the 143rd from 29.6 s (after the turn).
    for (const int fix : {40, 143, 7}) {
        zoomInOn(w.document, fix);
        const QPoint at = pixelOfFix(w.document, fix);
        QWidget* view = w.document.ui()->mapView;
        QVERIFY(view->rect().contains(view->mapFrom(view->window(), at)));
        const int seeks = w.movie()->seeks;
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(w.movie()->seeks > seeks, 10000);
        const double t = w.movie()->currentTime().value_or(-1.0);
        QVERIFY2(std::abs(t - (1.0 + fix / 5.0)) < 0.01, qPrintable(QString::number(t)));
        // The displays show that fix, as after a move of the slider; the slider follows.
        const int kmh = int(std::floor(double(fixes[std::size_t(fix)].speedKnots) * 1.852));
        QCOMPARE(label(w.document, "lblSpeed"), QString::number(kmh));
        w.document.checkMovieTime();
        QCOMPARE(w.document.ui()->movieSlider->value(), int(std::lround(t * 1000.0)));
    }
}

void MapRouteWindowTest::hoverTellsTimeOfDayAndSpeedInTheUnitShown()
{
    Window w;
    QVERIFY(w.open(fixturePath("harsh.MOV")));
    auto settings = tvx::settings::loadSettings(QSettings());
    settings.units.speed = tvx::settings::SpeedUnit::MilesPerHour;
    w.document.applySettings(settings);
    QTRY_COMPARE_WITH_TIMEOUT(details(w.document).value("legendTitle").toString(), QStringLiteral("Speed, mph"), 10000);
    QCOMPARE(details(w.document).value("legend").toArray().first().toArray().at(1).toString(),
             QString::fromUtf8("0\u201315"));

    QWindow* window = mapWindow(w.document);
    const int fix = 55;
    zoomInOn(w.document, fix);
    const QPoint at = pixelOfFix(w.document, fix);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(w.movie()->currentTime().value_or(0.0) - 12.0) < 0.01, 10000);
    w.document.checkMovieTime();
    // The window's own clock and speed label at that fix are what the hover tells.
    const QString expected =
        label(w.document, "driveTimeOfDay") + QString::fromUtf8(" \u00b7 ") + label(w.document, "lblSpeed") + " mph";
    QTest::mouseMove(window, at + QPoint(30, 30));
    QTest::mouseMove(window, at);
    QTRY_COMPARE_WITH_TIMEOUT(details(w.document).value("tooltip").toString(), expected, 10000);
    QVERIFY2(!expected.startsWith(QStringLiteral("---")), qPrintable(expected));
    settings.units.speed = tvx::settings::SpeedUnit::KilometresPerHour;
    w.document.applySettings(settings);
}

void MapRouteWindowTest::eventsOfTheThresholdsAreMarked()
{
    Window w;
    QVERIFY(w.open(fixturePath("harsh.MOV")));
    QJsonArray events = details(w.document).value("events").toArray();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].toObject().value("kind").toString(), QStringLiteral("harsh-braking"));
    QVERIFY2(events[0].toObject().value("text").toString().startsWith(QString::fromUtf8("Harsh braking \u00b7 ")),
             qPrintable(events[0].toObject().value("text").toString()));
    QVERIFY(events[0].toObject().value("text").toString().endsWith(QStringLiteral(" g")));
    QCOMPARE(events[1].toObject().value("kind").toString(), QStringLiteral("sharp-turn"));
    QCOMPARE(details(w.document).value("drawnEvents").toInt(), 2);
    QCOMPARE(w.document.drivingEvents().size(), std::size_t(2));

    // A braking threshold above the stop's 0.56 g leaves the turn alone on the map.
    auto settings = tvx::settings::loadSettings(QSettings());
    settings.thresholds.brakingG = 0.8;
    w.document.applySettings(settings);
    QTRY_COMPARE_WITH_TIMEOUT(details(w.document).value("drawnEvents").toInt(), 1, 10000);
    events = details(w.document).value("events").toArray();
    QCOMPARE(events[0].toObject().value("kind").toString(), QStringLiteral("sharp-turn"));

    // A click on the turn's marker seeks to its fix.
    const int fix = events[0].toObject().value("fix").toInt();
    zoomInOn(w.document, fix);
    const int seeks = w.movie()->seeks;
    QTest::mouseClick(mapWindow(w.document), Qt::LeftButton, {}, pixelOfFix(w.document, fix));
    QTRY_VERIFY_WITH_TIMEOUT(w.movie()->seeks > seeks, 10000);
    QVERIFY(std::abs(w.movie()->currentTime().value_or(0.0) - (1.0 + fix / 5.0)) < 0.01);
}

void MapRouteWindowTest::viewMenuColouringReachesEveryWindow()
{
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* first = controller.newDocument();
    MyDocument* second = controller.newDocument();
    for (MyDocument* document : {first, second}) {
        document->setPresentsErrorsInDialogs(false);
        document->movieWindow()->resize(1100, 700);
        document->movieWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(document->movieWindow()));
        QSignalSpy ready(document->mapBridge(), &tvx::map::MapBridge::pageReady);
        QVERIFY(document->mapBridge()->isPageReady() || ready.wait(20000));
        document->setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("harsh.MOV")))});
        document->setSelectedPlaylistIndexes(tvx::document::PlaylistIndexes{QList<int>{0}});
        QTRY_VERIFY_WITH_TIMEOUT(detailsShown(*document), 20000);
        QVERIFY(details(*document).value("bySpeed").toBool());
    }

    // View > Route Coloured by Speed, with the mouse in the first window.
    QWidget* window = first->movieWindow();
    window->raise();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QMenuBar* bar = window->findChild<QMenuBar*>();
    QVERIFY(bar);
    QAction* viewMenu = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("&View"))
            viewMenu = a;
    QVERIFY(viewMenu && viewMenu->menu());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(viewMenu).center());
    QMenu* menu = viewMenu->menu();
    QTRY_VERIFY(menu->isVisible());
    auto* action = window->findChild<QAction*>(QStringLiteral("routeBySpeedAction"));
    QVERIFY(action && action->isCheckable() && action->isChecked());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!action->isChecked());

    for (MyDocument* document : {first, second}) {
        QTRY_VERIFY_WITH_TIMEOUT(!details(*document).value("bySpeed").toBool(), 10000);
        QVERIFY(!details(*document).value("lineCovered").toBool());
        QCOMPARE(details(*document).value("drawnSegments").toInt(), 0);
        QVERIFY(!document->movieWindow()->findChild<QAction*>(QStringLiteral("routeBySpeedAction"))->isChecked());
    }
    QCOMPARE(QSettings().value(QStringLiteral("Map/RouteColouring")).toString(), QStringLiteral("single"));
    // A window opened later starts with the choice.
    MyDocument* third = controller.newDocument();
    QVERIFY(!third->mapOverlay()->colouredBySpeed());
    QVERIFY(!third->movieWindow()->findChild<QAction*>(QStringLiteral("routeBySpeedAction"))->isChecked());

    // And back, from the second window's menu action.
    second->movieWindow()->findChild<QAction*>(QStringLiteral("routeBySpeedAction"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(details(*first).value("bySpeed").toBool(), 10000);
    QVERIFY(first->movieWindow()->findChild<QAction*>(QStringLiteral("routeBySpeedAction"))->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("Map/RouteColouring")).toString(), QStringLiteral("speed"));
}

// A drive played as one: a click on a fix of its second clip moves the drive's movie to
// that fix's moment on the drive's timeline, and the hover tells the drive clock's time.
void MapRouteWindowTest::clickOnADriveSeeksOnTheDrivesTimeline()
{
    QList<QPointer<FakeMovie>> driveMovies;
    MyDocument document([](const QUrl& url) { return new FakeMovie(url); });
    document.setPresentsErrorsInDialogs(false);
    document.setDriveMovieFactory([&](const std::vector<QString>& paths, const std::vector<double>&) {
        auto* movie = new FakeMovie(QUrl::fromLocalFile(paths.front()));
        driveMovies.append(movie);
        return movie;
    });
    QWidget* window = document.movieWindow();
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QSignalSpy scanned(&document, &MyDocument::folderScanFinished);
    document.openFolders({QStringLiteral(TVX_CARD_DIR)});
    QTRY_VERIFY_WITH_TIMEOUT(scanned.count() == 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(document.drives().size(), std::size_t(3), 30000);
    const tvx::drives::Drive town = document.drives().at(0);
    QVERIFY(town.clips.size() >= 2);
    document.playDrive(0);
    QTRY_VERIFY(!driveMovies.isEmpty() && document.selectedMovie() == driveMovies.last());
    FakeMovie* movie = driveMovies.last();
    movie->load(town.durationSeconds);
    if (document.selectedMovieIsPlaying())
        QTest::mouseClick(document.ui()->playButton, Qt::LeftButton);
    QVERIFY(!document.selectedMovieIsPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(detailsShown(document), 20000);

    // Six seconds into the second clip.
    const int fix = int(std::lround((town.clips[1].offsetSeconds + 6.0) * 5.0));
    QCOMPARE(document.lastReading().fixes.at(std::size_t(fix)).status, 'A');
    zoomInOn(document, fix);
    const QPoint at = pixelOfFix(document, fix);
    const int seeks = movie->seeks;
    QTest::mouseClick(mapWindow(document), Qt::LeftButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(movie->seeks > seeks, 10000);
    const double t = movie->currentTime().value_or(-1.0);
    QVERIFY2(std::abs(t - (1.0 + fix / 5.0)) < 0.01, qPrintable(QString::number(t)));
    document.checkMovieTime();
    const QString clock = label(document, "driveClock");
    QVERIFY(!clock.isEmpty());
    QTest::mouseMove(mapWindow(document), at + QPoint(30, 30));
    QTest::mouseMove(mapWindow(document), at);
    QTRY_VERIFY_WITH_TIMEOUT(details(document).value("tooltip").toString().startsWith(clock + QString::fromUtf8(" \u00b7 ")),
                             10000);
}

TVX_PLAYER_TEST_MAIN(MapRouteWindowTest)
#include "MapRouteWindowTest.moc"
