// The libmpv movie on small movies made here with ffmpeg: load states, rates (backward
// play too), sound, the end notice with the last frame kept, captures and failed opens.

#include "playback/MpvMovie.h"
#include "playback/MpvSession.h"
#include "views/MovieView.h"

#include <mpv/client.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

using tvx::playback::Movie;
using tvx::playback::MpvMovie;
using tvx::playback::MpvSession;

namespace {

// The player shares OpenGL contexts between its web view and the movie view (set before the
// application exists, by map::prepareWebEngineEnvironment); the movie view is tested in the
// same kind of process, whether or not this test happens to load the web engine.
const bool kSharedOpenGLContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

bool makeMovie(const QString& path, double seconds, const QString& size)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc=duration=%1:size=%2:rate=10").arg(seconds).arg(size), "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "mjpeg", "-q:v", "5", "-c:a",
                  "pcm_s16le", "-shortest", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool waitLoaded(Movie& movie, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return movie.loadState() >= Movie::kLoadStateLoaded || movie.loadState() < 0; },
                           timeoutMs)
           && movie.loadState() >= Movie::kLoadStateLoaded;
}

// Asks for the frame and waits for the answer; a null image also when none came.
QImage frameOf(Movie& movie, int timeoutMs = 5000)
{
    bool answered = false;
    QImage frame;
    movie.requestFrameImage([&](const QImage& image) {
        answered = true;
        frame = image;
    });
    (void)QTest::qWaitFor([&] { return answered; }, timeoutMs);
    return frame;
}

} // namespace

class MpvMovieTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsWithDuration_data();
    void loadsWithDuration();
    void ratesMoveTheTime_data();
    void ratesMoveTheTime();
    void pauseHoldsTheTime();
    void soundFollowsMuteAndVolume();
    void endIsNoticedAndLastFrameKept();
    void playAtTheEndStartsOver();
    void captureHasTheFrameSize();
    void capturesAreAnsweredLaterAndNotAfterTheMovie();
    void leavesTheProcessLocaleAlone();
    void seekMovesTheTime();
    void failedOpensAreReported_data();
    void failedOpensAreReported();
    void rendersIntoTheView();
    void keepsDrawingInAnotherWindow();
    void movesOfOneSessionShareItsHandle();
    void movieBeforeInTheSessionIsCutOff();
    void sessionPlaysOnAfterAFailedOpen();
    void sessionStopsWhenItsMovieGoes();

private:
    QTemporaryDir mDir;
    QString mMov;
    QString mAvi;
    QString mShort;
};

void MpvMovieTest::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QVERIFY(mDir.isValid());
    mMov = mDir.filePath("clip.MOV");
    mAvi = mDir.filePath("clip.avi");
    mShort = mDir.filePath("short.mov");
    QVERIFY(makeMovie(mMov, 6, "320x240"));
    QVERIFY(makeMovie(mAvi, 4, "176x144"));
    QVERIFY(makeMovie(mShort, 1.5, "160x120"));
    QFile text(mDir.filePath("notes.mov"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("These are not the frames you are looking for.\n");
}

void MpvMovieTest::loadsWithDuration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("fps");
    QTest::newRow("mov") << "clip.MOV" << 6.0 << 10.0;
    QTest::newRow("avi") << "clip.avi" << 4.0 << 10.0;
}

void MpvMovieTest::loadsWithDuration()
{
    QFETCH(QString, name);
    QFETCH(double, duration);
    QFETCH(double, fps);
    MpvMovie movie(QUrl::fromLocalFile(mDir.filePath(name)), MpvMovie::Output::Hidden);
    QCOMPARE(movie.url(), QUrl::fromLocalFile(mDir.filePath(name)));
    QVERIFY(movie.loadState() >= 0);
    QVERIFY(movie.loadState() < Movie::kLoadStateLoaded);
    QVERIFY(!movie.duration());
    QVERIFY(waitLoaded(movie));
    QVERIFY(movie.duration());
    QVERIFY(qAbs(*movie.duration() - duration) < 0.15);
    QTRY_VERIFY(movie.frameRate() > 0.0);
    QVERIFY(qAbs(movie.frameRate() - fps) < 0.5);
}

void MpvMovieTest::ratesMoveTheTime_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("minChange"); // over one second of wall time
    QTest::addColumn<double>("maxChange");
    QTest::newRow("play") << 1.0f << 0.0 << 0.5 << 1.6;
    QTest::newRow("fast forward") << 2.5f << 0.0 << 1.6 << 3.2;
    QTest::newRow("rewind") << -2.5f << 5.0 << -3.2 << -0.6;
}

void MpvMovieTest::ratesMoveTheTime()
{
    QFETCH(float, rate);
    QFETCH(double, start);
    QFETCH(double, minChange);
    QFETCH(double, maxChange);
    MpvMovie movie(QUrl::fromLocalFile(mMov), MpvMovie::Output::Hidden);
    QVERIFY(waitLoaded(movie));
    if (start > 0.0) {
        movie.setCurrentTime(start);
        QTRY_VERIFY(qAbs(*movie.currentTime() - start) < 0.2);
        QTest::qWait(300);
    }
    movie.setRate(rate);
    QCOMPARE(movie.rate(), rate);
    // Let playback settle (a direction change restarts decoding), then measure.
    QTest::qWait(400);
    const double before = movie.currentTime().value_or(-1);
    QTest::qWait(1000);
    const double after = movie.currentTime().value_or(-1);
    const double change = after - before;
    QVERIFY2(change >= minChange && change <= maxChange,
             qPrintable(QStringLiteral("from %1 to %2").arg(before).arg(after)));
}

void MpvMovieTest::pauseHoldsTheTime()
{
    MpvMovie movie(QUrl::fromLocalFile(mMov), MpvMovie::Output::Hidden);
    QVERIFY(waitLoaded(movie));
    movie.setRate(1.0f);
    QTRY_VERIFY(movie.currentTime().value_or(0) > 0.3);
    movie.setRate(0.0f);
    QTest::qWait(200);
    const double held = *movie.currentTime();
    QTest::qWait(600);
    QVERIFY(qAbs(*movie.currentTime() - held) < 0.05);
}

void MpvMovieTest::soundFollowsMuteAndVolume()
{
    MpvMovie movie(QUrl::fromLocalFile(mMov), MpvMovie::Output::Hidden);
    QVERIFY(waitLoaded(movie));
    QVERIFY(!movie.muted());
    movie.setMuted(true);
    QVERIFY(movie.muted());
    QTest::qWait(100);
    QVERIFY(movie.muted());
    movie.setVolume(0.25f);
    QTest::qWait(100);
    QVERIFY(qAbs(movie.volume() - 0.25f) < 0.01f);
    movie.setVolume(3.0f);
    QTest::qWait(100);
    QCOMPARE(movie.volume(), 1.0f);
    movie.setMuted(false);
    QTest::qWait(100);
    QVERIFY(!movie.muted());
}

void MpvMovieTest::endIsNoticedAndLastFrameKept()
{
    MpvMovie movie(QUrl::fromLocalFile(mShort), MpvMovie::Output::Hidden);
    QSignalSpy ended(&movie, &Movie::didEnd);
    QVERIFY(waitLoaded(movie));
    movie.setRate(1.0f);
    movie.autoplay();
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.count(), 1);
    QVERIFY(movie.currentTime().value_or(0) > 1.2);
    QCOMPARE(frameOf(movie).size(), QSize(160, 120));
    QTest::qWait(300);
    QCOMPARE(ended.count(), 1);
    // Moved back and played again, it plays on from there and the end is told again.
    movie.setCurrentTime(0.8);
    movie.setRate(1.0f);
    QTest::qWait(300);
    QVERIFY(movie.currentTime().value_or(0) > 0.8);
    QVERIFY(ended.wait(5000));
}

void MpvMovieTest::playAtTheEndStartsOver()
{
    MpvMovie movie(QUrl::fromLocalFile(mShort), MpvMovie::Output::Hidden);
    QSignalSpy ended(&movie, &Movie::didEnd);
    QVERIFY(waitLoaded(movie));
    movie.setCurrentTime(1.2);
    movie.setRate(1.0f);
    QVERIFY(ended.wait(5000));
    movie.setRate(0.0f);
    QTest::qWait(200);
    movie.setRate(1.0f);
    QTRY_VERIFY_WITH_TIMEOUT(movie.currentTime().value_or(9) < 1.0, 3000);
    QVERIFY(ended.wait(5000));
}

void MpvMovieTest::captureHasTheFrameSize()
{
    MpvMovie movie(QUrl::fromLocalFile(mMov), MpvMovie::Output::Hidden);
    QVERIFY(frameOf(movie).isNull());
    QVERIFY(waitLoaded(movie));
    QImage frame;
    QVERIFY(QTest::qWaitFor([&] { return !(frame = frameOf(movie)).isNull(); }, 5000));
    QCOMPARE(frame.size(), QSize(320, 240));
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    // testsrc is colourful: a capture of black or of garbage would be one colour.
    QVERIFY(frame.pixel(10, 10) != frame.pixel(300, 200) || frame.pixel(160, 10) != frame.pixel(10, 10));
}

void MpvMovieTest::capturesAreAnsweredLaterAndNotAfterTheMovie()
{
    auto movie = std::make_unique<MpvMovie>(QUrl::fromLocalFile(mMov), MpvMovie::Output::Hidden);
    QVERIFY(waitLoaded(*movie));
    // Loaded comes before the first frame is decoded.
    QVERIFY(QTest::qWaitFor([&] { return !frameOf(*movie).isNull(); }, 5000));
    // Two requests in a row, each answered once with its own frame, never inside the call.
    QList<QSize> answers;
    for (int i = 0; i < 2; ++i)
        movie->requestFrameImage([&](const QImage& frame) { answers.append(frame.size()); });
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE(answers.size(), 2);
    QCOMPARE(answers, (QList<QSize>{QSize(320, 240), QSize(320, 240)}));
    QTest::qWait(200);
    QCOMPARE(answers.size(), 2);
    // A request still out when the movie goes is never answered.
    bool answered = false;
    movie->requestFrameImage([&](const QImage&) { answered = true; });
    movie.reset();
    QTest::qWait(500);
    QVERIFY(!answered);
}

void MpvMovieTest::leavesTheProcessLocaleAlone()
{
    // Other movies' threads may be running: a new movie must not set the locale itself.
    // C.UTF-8 writes numbers as "C" does, so mpv plays under it.
    QVERIFY(std::setlocale(LC_NUMERIC, "C.UTF-8"));
    {
        MpvMovie movie(QUrl::fromLocalFile(mMov), MpvMovie::Output::Hidden);
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C.UTF-8"));
        QVERIFY(waitLoaded(movie));
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C.UTF-8"));
    }
    std::setlocale(LC_NUMERIC, "C");
}

void MpvMovieTest::seekMovesTheTime()
{
    MpvMovie movie(QUrl::fromLocalFile(mMov), MpvMovie::Output::Hidden);
    QVERIFY(waitLoaded(movie));
    movie.setCurrentTime(3.5);
    QCOMPARE(*movie.currentTime(), 3.5);
    QTest::qWait(300);
    QVERIFY(qAbs(*movie.currentTime() - 3.5) < 0.15);
    movie.setCurrentTime(99.0); // beyond the end: held at the end
    QVERIFY(*movie.currentTime() <= 6.01);
}

void MpvMovieTest::failedOpensAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("not a movie") << "notes.mov";
    QTest::newRow("missing file") << "gone.avi";
}

void MpvMovieTest::failedOpensAreReported()
{
    QFETCH(QString, name);
    MpvMovie movie(QUrl::fromLocalFile(mDir.filePath(name)), MpvMovie::Output::Hidden);
    QSignalSpy failed(&movie, &Movie::openFailed);
    QSignalSpy loads(&movie, &Movie::loadStateChanged);
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.count(), 1);
    const QString description = failed.at(0).at(0).toString();
    QVERIFY2(description.contains(name), qPrintable(description));
    QCOMPARE(movie.loadError(), description);
    QCOMPARE(movie.loadState(), Movie::kLoadStateError);
    QVERIFY(loads.count() >= 1);
    QVERIFY(!movie.duration());
    QVERIFY(frameOf(movie).isNull());
    movie.setRate(1.0f); // harmless on a failed movie
    QTest::qWait(200);
    QCOMPARE(failed.count(), 1);
}

void MpvMovieTest::rendersIntoTheView()
{
    tvx::views::MovieView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto movie = std::make_unique<MpvMovie>(QUrl::fromLocalFile(mMov));
    QSignalSpy drawn(&view, &tvx::views::MovieView::firstFrameDrawn);
    view.setMovie(movie.get());
    QVERIFY(waitLoaded(*movie));
    movie->setRate(1.0f);
    QVERIFY(drawn.count() > 0 || drawn.wait(5000));
    QTRY_VERIFY(view.framesDrawn() > 3);
    // The picture reached the widget: it is not all black.
    const QImage shot = view.grabPicture();
    bool coloured = false;
    for (int y = 0; y < shot.height() && !coloured; y += 7)
        for (int x = 0; x < shot.width() && !coloured; x += 7)
            coloured = qGray(shot.pixel(x, y)) > 40;
    QVERIFY(coloured);
    // Letterboxed: a 4:3 movie in a wider view keeps black bars at the sides.
    // mpv follows the new size on its own threads, a moment later.
    view.resize(600, 300);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage wide = view.grabPicture();
            return wide.width() == 600 && qGray(wide.pixel(5, wide.height() / 2)) == 0;
        }(),
        5000);
    // The movie may go before the view.
    movie.reset();
    QTest::qWait(100);
    QCOMPARE(view.movie(), nullptr);
    view.update();
    QTest::qWait(100);
}

void MpvMovieTest::keepsDrawingInAnotherWindow()
{
    QWidget first;
    first.resize(320, 240);
    auto* view = new tvx::views::MovieView(&first);
    view->resize(320, 240);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    MpvMovie movie(QUrl::fromLocalFile(mMov));
    view->setMovie(&movie);
    QVERIFY(waitLoaded(movie));
    movie.setRate(1.0f);
    QTRY_VERIFY(view->framesDrawn() > 3);
    // A new top-level window gives the view a new OpenGL context.
    QWidget second;
    second.resize(320, 240);
    view->setParent(&second);
    view->show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    const int before = view->framesDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > before + 3, 5000);
    const QImage shot = view->grabPicture();
    bool coloured = false;
    for (int y = 0; y < shot.height() && !coloured; y += 7)
        for (int x = 0; x < shot.width() && !coloured; x += 7)
            coloured = qGray(shot.pixel(x, y)) > 40;
    QVERIFY(coloured);
    view->setMovie(nullptr);
}

void MpvMovieTest::movesOfOneSessionShareItsHandle()
{
    // Each movie is loaded into the session's handle, with the state of its own file: the
    // one before was left rewinding, fast, muted and at its end.
    MpvSession session(false);
    auto first = std::make_unique<MpvMovie>(QUrl::fromLocalFile(mShort), &session);
    QVERIFY(waitLoaded(*first));
    mpv_handle* const handle = first->handle();
    QVERIFY(handle);
    first->setMuted(true);
    first->setCurrentTime(1.0);
    first->setRate(2.5f);
    QSignalSpy firstEnded(first.get(), &Movie::didEnd);
    QVERIFY(firstEnded.wait(5000));
    first->setRate(-2.5f);
    QTest::qWait(100);

    MpvMovie second(QUrl::fromLocalFile(mMov), &session);
    QSignalSpy secondEnded(&second, &Movie::didEnd);
    QCOMPARE(second.handle(), handle);
    QCOMPARE(first->handle(), nullptr);
    QVERIFY(waitLoaded(second));
    QVERIFY(qAbs(*second.duration() - 6.0) < 0.15);
    QVERIFY(!second.muted());
    QTRY_VERIFY(second.frameRate() > 0.0);
    QCOMPARE(frameOf(second).size(), QSize(320, 240));
    const double start = second.currentTime().value_or(-1);
    QVERIFY(start >= 0.0 && start < 0.5);
    second.setRate(1.0f);
    QTest::qWait(600);
    // Forwards at the normal speed: neither rewinding nor fast.
    const double later = second.currentTime().value_or(-1);
    QVERIFY2(later > start + 0.2 && later < start + 1.2, qPrintable(QString::number(later)));
    QCOMPARE(secondEnded.count(), 0);
    first.reset();
    QTest::qWait(200);
    QVERIFY(second.currentTime().value_or(0) > later);
}

void MpvMovieTest::movieBeforeInTheSessionIsCutOff()
{
    // What mpv still tells of the file before (its end, its positions, its captures
    // asked for before) never reaches the movie after it.
    MpvSession session(false);
    MpvMovie first(QUrl::fromLocalFile(mMov), &session);
    QVERIFY(waitLoaded(first));
    first.setCurrentTime(5.9);
    first.setRate(1.0f);
    QSignalSpy firstEnded(&first, &Movie::didEnd);
    QVERIFY(firstEnded.wait(5000));
    QImage before;
    bool answered = false;
    first.requestFrameImage([&](const QImage& image) {
        answered = true;
        before = image;
    });
    MpvMovie second(QUrl::fromLocalFile(mAvi), &session);
    QSignalSpy secondEnded(&second, &Movie::didEnd);
    QSignalSpy failed(&second, &Movie::openFailed);
    // The first one's calls no longer reach mpv.
    first.setRate(1.0f);
    first.setCurrentTime(3.0);
    QVERIFY(waitLoaded(second));
    QTRY_VERIFY(answered);
    QCOMPARE(before.size(), QSize(320, 240));
    QVERIFY(qAbs(*second.duration() - 4.0) < 0.15);
    QVERIFY(second.currentTime().value_or(9) < 0.5);
    QTest::qWait(300);
    QCOMPARE(secondEnded.count(), 0);
    QCOMPARE(failed.count(), 0);
    QVERIFY(second.currentTime().value_or(9) < 0.5);
    QCOMPARE(frameOf(second).size(), QSize(176, 144));
}

void MpvMovieTest::sessionPlaysOnAfterAFailedOpen()
{
    MpvSession session(false);
    auto damaged = std::make_unique<MpvMovie>(QUrl::fromLocalFile(mDir.filePath("notes.mov")), &session);
    QSignalSpy failed(damaged.get(), &Movie::openFailed);
    QVERIFY(failed.wait(5000));
    QVERIFY(failed.first().first().toString().contains("notes.mov"));
    damaged.reset();
    auto missing = std::make_unique<MpvMovie>(QUrl::fromLocalFile(mDir.filePath("gone.mov")), &session);
    QSignalSpy missingFailed(missing.get(), &Movie::openFailed);
    QVERIFY(missingFailed.wait(5000));
    MpvMovie good(QUrl::fromLocalFile(mShort), &session);
    QSignalSpy goodFailed(&good, &Movie::openFailed);
    missing.reset();
    QVERIFY(waitLoaded(good));
    good.setRate(1.0f);
    QSignalSpy ended(&good, &Movie::didEnd);
    QVERIFY(ended.wait(5000));
    QCOMPARE(goodFailed.count(), 0);
}

void MpvMovieTest::sessionStopsWhenItsMovieGoes()
{
    // A movie that goes without another after it takes its sound and picture with it.
    MpvSession session(false);
    auto movie = std::make_unique<MpvMovie>(QUrl::fromLocalFile(mMov), &session);
    QVERIFY(waitLoaded(*movie));
    movie->setRate(1.0f);
    QTest::qWait(200);
    mpv_handle* handle = movie->handle();
    movie.reset();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            char* idle = mpv_get_property_string(handle, "idle-active");
            const bool stopped = idle && QByteArray(idle) == "yes";
            mpv_free(idle);
            return stopped;
        }(),
        5000);
}

QTEST_MAIN(MpvMovieTest)
#include "MpvMovieTest.moc"
