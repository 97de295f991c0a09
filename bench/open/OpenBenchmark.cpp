/*
 * Times the opening of one movie in a document window against the same movie in a bare movie view.
 * An unmeasured warm-up of both sides comes first, then the two alternate, the player leading
 * because its run reports the view size that the bare run copies. Each time is in milliseconds,
 * with -1 standing for an event that did not come; the medians leave those out. The result is
 * printed as one JSON object.
 */
#include "OpenBenchmark.h"

#include "document/MyDocument.h"
#include "map/MapBridge.h"
#include "map/MapPlan.h"
#include "playback/MpvMovie.h"
#include "views/MovieView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace tvx::bench {

namespace {

constexpr int kRuns = 9;
// The limit holds for one wait, not for a whole run, which has several.
constexpr int kTimeoutMs = 20000;

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // a turn of the event loop.
        if (clock.elapsed() > timeoutMs)
            return false;
        // Each pass runs a nested loop for about a millisecond, so signals and timers are
        // delivered between two tests of the condition. A condition that is never true turns the
        // function into a plain pause.
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Negative values are runs without a result and are dropped first; -1 comes back when nothing is
// left. An even count gives the mean of the middle two: {14, -1, 10} becomes {10, 14} and yields
// 12.
double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0.0; }), values.end());
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Milliseconds from the selection to each event; -1 means that it was not seen. A non-empty error
// ends the wait early.
struct PlayerRun {
    QString error;
    double telemetry = -1.0;
    double loaded = -1.0;
    double firstFrame = -1.0;
    double route = -1.0;
};

// Builds a new document and window for each run, so no run starts with a movie already selected.
// The caller's viewSize is written only once the map page is ready and the window has settled.
PlayerRun measurePlayer(const QString& path, QSize* viewSize)
{
    PlayerRun run;
    document::MyDocument document;
    document.setPresentsErrorsInDialogs(false);
    document.setPlaylist({document::PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path))});
    document.movieWindow()->resize(1280, 800);
    document.movieWindow()->show();
    map::MapBridge* bridge = document.mapBridge();
    // The page must be ready before the clock starts, or its loading would count as part of the
    // route's time.
    if (!waitFor([&] { return bridge->isPageReady(); }))
        return run;
    waitFor([] { return false; }, 300); // let the window settle
    *viewSize = document.movieView()->size();

    QElapsedTimer clock;
    bool routeQueried = false;
    QObject::connect(&document, &document::MyDocument::errorPresented, &document,
                     [&](const QString& description) { run.error = description; });
    QObject::connect(&document, &document::MyDocument::telemetryApplied, &document, [&] {
        // Only the first signal is stamped; a later one finds a value that is no longer negative.
        // The duration and first frame handlers do the same.
        if (run.telemetry < 0.0)
            run.telemetry = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(&document, &document::MyDocument::selectedMovieDurationChanged, &document, [&](double d) {
        if (d > 0.0 && run.loaded < 0.0)
            run.loaded = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(document.movieView(), &views::MovieView::firstFrameDrawn, &document, [&] {
        if (run.firstFrame < 0.0)
            run.firstFrame = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(bridge, &map::MapBridge::routeSent, &document, [&] {
        // Scripts run in order: once this answers, the route script has run in the page.
        bridge->evaluateForTesting(QStringLiteral("typeof route === 'undefined' ? -1 : route.length"),
                                   [&](const QVariant&) { run.route = clock.nsecsElapsed() / 1e6; });
        routeQueried = true;
    });
    clock.start();
    // The playlist was filled earlier, so the clock covers the selection and what follows from it,
    // not the making of the window.
    document.setSelectedPlaylistIndexes(document::PlaylistIndexes{QList<int>{0}});
    // A reading without a route script would never stamp the route, and waiting for it would use
    // up the whole timeout.
    const bool expectsRoute = map::mapPlanForReading(document.lastReading()).routeScript.has_value();
    // The result of the wait is not needed: whatever has not arrived in time keeps its -1 and
    // drops out of the median.
    waitFor([&] {
        return !run.error.isEmpty()
               || (run.firstFrame >= 0.0 && run.loaded >= 0.0 && (!expectsRoute || run.route >= 0.0));
    });
    Q_UNUSED(routeQueried);
    document.setSelectedPlaylistIndexes(document::PlaylistIndexes{QList<int>{}});
    return run;
}

// The baseline: a movie alone, with the player's options, in a movie view of the same
// size, without the document around it. Its first frame is stamped where the player's is.
double measureBare(const QString& path, QSize size)
{
    views::MovieView view;
    view.resize(size);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return -1.0;
    waitFor([] { return false; }, 100);
    bool framed = false;
    // Connected before the movie exists, so its first frame cannot come unnoticed.
    QObject::connect(&view, &views::MovieView::firstFrameDrawn, &view, [&] { framed = true; });
    QElapsedTimer clock;
    // Started before the movie is constructed, so setting up the player is part of the baseline.
    clock.start();
    playback::MpvMovie movie(QUrl::fromLocalFile(path));
    view.setMovie(&movie);
    if (!waitFor([&] { return framed; }))
        return -1.0;
    const double ms = clock.nsecsElapsed() / 1e6;
    // The movie is declared after the view and is destroyed before it, so the view has to let go
    // of the pointer first.
    view.setMovie(nullptr);
    return ms;
}

} // namespace

// A path that is not a file, or an error in the warm-up, ends with status 1 and no JSON.
int runOpenBenchmark(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        std::fprintf(stderr, "No such file: %s\n", qPrintable(path));
        return 1;
    }
    const QString absolute = info.absoluteFilePath();
    std::vector<double> telemetry, loaded, firstFrame, route, bare;
    // Stands in as the bare view's size if the player's window never gets far enough to report its
    // own.
    QSize viewSize(640, 360);
    // Both read the file once before anything is measured, so neither pays for a cold cache.
    const PlayerRun warmUp = measurePlayer(absolute, &viewSize);
    if (!warmUp.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(warmUp.error));
        return 1;
    }
    measureBare(absolute, viewSize);
    for (int i = 0; i < kRuns; ++i) {
        const PlayerRun run = measurePlayer(absolute, &viewSize);
        telemetry.push_back(run.telemetry);
        loaded.push_back(run.loaded);
        firstFrame.push_back(run.firstFrame);
        route.push_back(run.route);
        bare.push_back(measureBare(absolute, viewSize));
    }
    QJsonObject result;
    result.insert(QStringLiteral("file"), absolute);
    result.insert(QStringLiteral("runs"), kRuns);
    result.insert(QStringLiteral("selectionToTelemetryMs"), median(telemetry));
    result.insert(QStringLiteral("selectionToMovieLoadedMs"), median(loaded));
    result.insert(QStringLiteral("selectionToFirstFrameMs"), median(firstFrame));
    result.insert(QStringLiteral("selectionToRouteDrawnMs"), median(route));
    result.insert(QStringLiteral("bareMpvFirstFrameMs"), median(bare));
    const double player = median(firstFrame);
    const double baseline = median(bare);
    // A player median of 130 ms over a bare one of 100 ms gives 1.3, just the goal. Without both
    // medians the ratio is -1.
    result.insert(QStringLiteral("firstFrameRatio"), player > 0.0 && baseline > 0.0 ? player / baseline : -1.0);
    result.insert(QStringLiteral("firstFrameRatioGoal"), 1.3);
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Indented).constData());
    // The status tells whether both first frames could be measured, not whether the goal was met.
    return player > 0.0 && baseline > 0.0 ? 0 : 1;
}

} // namespace tvx::bench
