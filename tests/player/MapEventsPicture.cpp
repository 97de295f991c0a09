// Makes docs/images/map-speed-events.png: the window's map on make-fixture's harsh drive
// (a hard stop and a sharp turn), the route coloured by speed with its legend, both events
// marked and the pointer over the route telling its time of day and speed. Run under a
// virtual display:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/tests/player/map-events-picture docs/images/map-speed-events.png

#include "document/DocumentController.h"
#include "document/MapRouteOverlay.h"
#include "document/MyDocument.h"
#include "map/MapBridge.h"
#include "map/WebEngineSetup.h"
#include "tools/make-fixture/FixtureSet.h"
#include "views/ApplicationAttributes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Turns the page's asynchronous answer into a return value by running the event loop for up to 15
// seconds. The answer is held by a shared pointer because the callback may come after the wait has
// given up, when a local would be gone. On a timeout the result is an invalid QVariant.
QVariant ask(tvx::document::MyDocument& document, const QString& script)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    document.mapBridge()->evaluateForTesting(script, [answer](const QVariant& value) { *answer = value; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, 15000);
    return answer->value_or(QVariant());
}

// The state crosses from the page as JSON text. With no answer the text is empty and so is the
// object, whose lookups then read as false, 0 or "", so a caller that polls simply tries again.
QJsonObject details(tvx::document::MyDocument& document)
{
    return QJsonDocument::fromJson(ask(document, QStringLiteral("JSON.stringify(tvxRouteDetailsState())")).toString().toUtf8())
        .object();
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    tvx::map::prepareWebEngineEnvironment();
    tvx::views::setApplicationAttributes();
    QApplication app(argc, argv);
    // Has to follow the QApplication constructor, which on Unix takes the locale from the
    // environment; a locale with a decimal comma would otherwise change how C functions read and
    // print numbers.
    std::setlocale(LC_NUMERIC, "C");
    // These two names choose the store that a default QSettings opens, so they come before the
    // first use of it below.
    QApplication::setOrganizationName(QStringLiteral("TVX Player Screenshot"));
    QApplication::setApplicationName(QStringLiteral("tvx-map-events-picture"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("map-speed-events.png");
    QSettings().setValue(QStringLiteral("MapTileURL"), QString());
    // Drops a choice left by an earlier run, so the picture shows the default colouring.
    QSettings().remove(QStringLiteral("Map/RouteColouring"));

    QTemporaryDir dir;
    QString error;
    tvx::fixture::FixtureOptions options;
    options.durationSeconds = 40;
    options.fps = 10;
    options.frameSize = QSize(320, 180);
    options.drive = tvx::fixture::DriveKind::Harsh;
    const QString movie = dir.filePath(QStringLiteral("harsh.MOV"));
    if (!tvx::fixture::writeMovie(movie, options, nullptr, &error)) {
        std::fprintf(stderr, "harsh.MOV: %s\n", qPrintable(error));
        return 1;
    }
    tvx::document::DocumentController controller;
    controller.setExitHandler([](int) {});
    const auto documents = controller.openArguments({movie});
    if (documents.isEmpty())
        return 1;
    tvx::document::MyDocument& document = *documents.first();
    QWidget* window = document.movieWindow();
    // Width and height are limited separately: an available area of 1280x1000 gives a window of
    // 1280x900.
    window->resize(QSize(1400, 900).boundedTo(window->screen()->availableSize()));
    window->move(0, 0);
    if (!QTest::qWaitForWindowExposed(window))
        return 1;

    // Each check is a round trip to the page. The wait for 20 seconds of movie time starts only
    // once this holds, so the pause cannot come before both events are drawn.
    const auto shown = [&] {
        const QJsonObject state = details(document);
        return state.value("onThisMap").toBool() && state.value("drawnEvents").toInt() == 2;
    };
    // Between the stop and the turn, then paused there.
    if (!QTest::qWaitFor(shown, 30000)
        || !QTest::qWaitFor([&] { return document.selectedMovieCurrentTime() >= 20.0; }, 60000)) {
        std::fprintf(stderr, "the drive did not reach the map\n");
        return 1;
    }
    // The button toggles, so this pauses only because the movie is already running when its time
    // passes 20 seconds.
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("playButton")), Qt::LeftButton);

    // The pointer on the route after the turn.
    const QJsonArray p = QJsonDocument::fromJson(ask(document, QStringLiteral("JSON.stringify(tvxFixPoint(185))")).toString().toUtf8())
                             .array();
    QWidget* mapView = window->findChild<QWebEngineView*>(QStringLiteral("mapView"));
    if (!mapView)
        return 1;
    // Without a two-number answer the hover is skipped and the picture is still written, just with
    // no tooltip brought up here.
    if (p.size() == 2) {
        // The map may sit in a window of its own, embedded in its place.
        QWidget* top = mapView->window();
        // The page gives a point relative to the map view, but the events go to the top window.
        // With the view at (300, 50), a page point of (100.6, 40.2) becomes (401, 90).
        const QPoint at = mapView->mapTo(top, QPoint(int(std::lround(p[0].toDouble())), int(std::lround(p[1].toDouble()))));
        // Starting 20 pixels off makes the second move a real change of position, so the page sees
        // the pointer arrive on the route.
        QTest::mouseMove(top->windowHandle(), at + QPoint(20, 20));
        QTest::mouseMove(top->windowHandle(), at);
        (void)QTest::qWaitFor([&] { return !details(document).value("tooltip").toString().isEmpty(); }, 10000);
    }
    // Keeps the event loop turning, unlike a plain sleep, so pending repaints can reach the view
    // before it is grabbed.
    QTest::qWait(800);
    const QPixmap shot = mapView->grab();
    // The image format follows the file suffix, so an unknown suffix fails here just as an
    // unwritable path does.
    if (!shot.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s %dx%d: %s\n", qPrintable(out), shot.width(), shot.height(),
                qPrintable(details(document).value("tooltip").toString()));
    return 0;
}
