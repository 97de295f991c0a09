/*
 * Plays one movie for a set time, then alternates between two playlist rows by key and times each
 * change. The flag `drawn` links the steps: the view's firstFrameDrawn signal sets it, each key
 * press is preceded by clearing it, and the waits poll it. StallWatch runs on the same thread
 * during the changes, so whatever holds up the event loop shows as a gap between its ticks. A
 * failed link, exposure or frame wait returns 1 before any result line is printed.
 */
#include "PlayerRun.h"

#include "document/MyDocument.h"
#include "document/PlaylistItem.h"
#include "playback/MpvMovie.h"
#include "views/MovieView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace tvx::bench {

namespace {

// Gaps between the turns of the event loop, while it is watched.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        // A tick is due every millisecond, so a handler that blocks the thread for 80 ms delays
        // the next tick and leaves a gap of about 80.
        mTimer.setInterval(1);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            const double now = mClock.nsecsElapsed() / 1e6;
            mLongest = std::max(mLongest, now - mLast);
            mLast = now;
        });
    }
    // Restarts the clock but keeps mLongest, so the maximum spans all changes while the time
    // between stop and start is not counted.
    void start()
    {
        mClock.start();
        mLast = 0.0;
        mTimer.start();
    }
    void stop() { mTimer.stop(); }
    double longestMs() const { return mLongest; }

private:
    QTimer mTimer;
    QElapsedTimer mClock;
    double mLast = 0.0;
    double mLongest = 0.0;
};

// Takes a copy because sorting would reorder the caller's delays. {30, 10, 20, 40} gives (20 + 30)
// / 2 = 25; no values give -1.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int runPlayer(const QString& file, double seconds, int changes)
{
    document::MyDocument document;
    document.setPresentsErrorsInDialogs(false);
    // A second name for the same movie: a row of the same file would keep its movie.
    QTemporaryDir dir;
    // The link target must be absolute, since a relative one would be resolved from the temporary
    // directory.
    const QString second = dir.filePath(QStringLiteral("second-") + QFileInfo(file).fileName());
    if (!QFile::link(QFileInfo(file).absoluteFilePath(), second))
        return 1;
    document.setPlaylist({document::PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(file)),
                          document::PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(second))});
    QWidget* window = document.movieWindow();
    window->resize(1600, 1000);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    views::MovieView* view = document.movieView();
    bool drawn = false;
    // Connected before the row is selected, so the first frame cannot come unnoticed.
    QObject::connect(view, &views::MovieView::firstFrameDrawn, &document, [&] { drawn = true; });
    document.setSelectedPlaylistIndexes(document::PlaylistIndexes{QList<int>{0}});
    if (!QTest::qWaitFor([&] { return drawn; }, 60000))
        return 1;
    std::printf("playing %d %d %s\n", view->width(), view->height(),
                views::videoOutputName(view->videoOutput()).constData());
    // Stdout into a pipe is buffered in blocks; without the flush a reader would not see this line
    // while the movie plays.
    std::fflush(stdout);
    QTest::qWait(int(seconds * 1000));

    QJsonObject result;
    auto* movie = qobject_cast<playback::MpvMovie*>(document.selectedMovie());
    // Read before the first key, so both counts leave the changes out. -1 means the selected movie
    // is not an MpvMovie.
    result.insert(QStringLiteral("droppedFrames"), movie ? double(movie->droppedFrames()) : -1.0);
    result.insert(QStringLiteral("framesShown"), view->framesDrawn());

    QJsonArray keyToFrame;
    std::vector<double> delays;
    StallWatch stalls;
    for (int i = 0; i < changes; ++i) {
        // Still true from the previous frame; left so, the wait below would end at once.
        drawn = false;
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        // Even turns go down and odd ones up, so three changes visit rows 1, 0, 1.
        QTest::keyClick(window, i % 2 ? Qt::Key_PageUp : Qt::Key_PageDown);
        if (!QTest::qWaitFor([&] { return drawn; }, 10000)) {
            std::fprintf(stderr, "no first frame after the key (row %d)\n",
                         document.selectedPlaylistIndexes().value_or(QList<int>{-1}).value(0, -1));
            return 1;
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        delays.push_back(ms);
        keyToFrame.append(ms);
        QTest::qWait(200); // the old movie's teardown falls in here too
        stalls.stop();
        // Lets playback settle unwatched before the next key.
        QTest::qWait(300);
    }
    result.insert(QStringLiteral("keyToFirstFrameMs"), keyToFrame);
    result.insert(QStringLiteral("keyToFirstFrameMedianMs"), median(delays));
    result.insert(QStringLiteral("longestStallMs"), stalls.longestMs());
    std::printf("result %s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

} // namespace tvx::bench
