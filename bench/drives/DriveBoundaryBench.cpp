// A drive of consecutive one-minute clips (30 by default) played as the player plays it:
// one mpv edit list. Around every clip boundary the movie plays from 3 s before it to
// 3 s after it; the longest wall-clock wait between two advances of the movie's time
// there (after the first second, which is the seek's own start) is set against the same
// wait inside the clips. Also the time the window takes to
// read the drive's readings and lay them end to end. Prints figures and ratios; asserts
// nothing. Usage: drive_boundary_bench [FOLDER]  (without one, a drive is made).

#include "drives/CardScan.h"
#include "drives/DriveGrouping.h"
#include "drives/DriveReading.h"
#include "playback/MpvMovie.h"
#include "telemetry/ReaderTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>

using namespace tvx;

namespace {

// Plays from `from` for `seconds` of movie time; the longest wall-clock gap between
// two advances of the time, in ms.
double longestWait(playback::MpvMovie& movie, double from, double seconds)
{
    movie.setRate(0.0f);
    movie.setCurrentTime(from);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && (!movie.currentTime() || std::abs(*movie.currentTime() - from) > 0.3))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    movie.setRate(1.0f);
    double last = movie.currentTime().value_or(from);
    qint64 lastMove = clock.elapsed();
    double worst = 0.0;
    const qint64 end = clock.elapsed() + qint64(seconds * 1000.0) + 3000;
    while (clock.elapsed() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double now = movie.currentTime().value_or(last);
        if (now > last + 1e-3) {
            // The first second after the seek is the seek's own start, the same anywhere.
            if (last >= from + 1.0)
                worst = std::max(worst, double(clock.elapsed() - lastMove));
            last = now;
            lastMove = clock.elapsed();
            if (now >= from + seconds)
                break;
        }
    }
    movie.setRate(0.0f);
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir made;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        folder = made.filePath(QStringLiteral("drive"));
        QProcess make;
        make.start(QStringLiteral(TVX_MAKE_FIXTURE),
                   {QStringLiteral("--clip-run"), folder, QStringLiteral("--count"), QStringLiteral("30")});
        if (!make.waitForFinished(600000) || make.exitCode() != 0) {
            std::fprintf(stderr, "make-fixture failed\n");
            return 1;
        }
    }
    drives::CardScanOptions options;
    options.suffixes = telemetry::telemetryExtensions();
    std::atomic_bool cancel = false;
    const drives::CardScanResult scan = drives::scanCard({folder}, options, cancel);
    const drives::Grouping grouping = drives::groupIntoDrives(scan.clips);
    if (grouping.drives.empty()) {
        std::fprintf(stderr, "no drive in %s\n", qPrintable(folder));
        return 1;
    }
    const drives::Drive& drive =
        *std::max_element(grouping.drives.begin(), grouping.drives.end(),
                          [](const auto& a, const auto& b) { return a.clips.size() < b.clips.size(); });
    std::vector<QString> paths;
    std::vector<double> seconds;
    for (const drives::DriveClip& clip : drive.clips) {
        paths.push_back(scan.clips.at(size_t(clip.clip)).path);
        seconds.push_back(clip.durationSeconds);
    }

    QElapsedTimer reading;
    reading.start();
    std::vector<telemetry::ReadingPtr> readings;
    for (const QString& path : paths)
        readings.push_back(std::make_shared<const telemetry::TelemetryReading>(telemetry::readTelemetryForPath(path)));
    const telemetry::TelemetryReading whole = drives::driveReading(drive, readings);
    const double readMs = double(reading.nsecsElapsed()) / 1e6;

    playback::MpvMovie movie(paths, seconds, playback::MpvMovie::Output::Hidden);
    QElapsedTimer loading;
    loading.start();
    while (loading.elapsed() < 20000 && movie.loadState() < playback::Movie::kLoadStateLoaded
           && movie.loadState() != playback::Movie::kLoadStateError)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (movie.loadState() < playback::Movie::kLoadStateLoaded) {
        std::fprintf(stderr, "the drive did not load: %s\n", qPrintable(movie.loadError()));
        return 1;
    }
    std::printf("drive: %zu clips, %.0f s, %zu fixes; mpv's length %.1f s\n", paths.size(), drive.durationSeconds,
                whole.fixes.size(), movie.duration().value_or(0.0));
    std::printf("readings of the drive read and laid end to end: %.1f ms\n", readMs);

    double atBoundaries = 0.0, inside = 0.0;
    for (size_t c = 1; c < drive.clips.size(); ++c) {
        atBoundaries = std::max(atBoundaries, longestWait(movie, drive.clips[c].offsetSeconds - 3.0, 6.0));
        inside = std::max(inside, longestWait(movie, drive.clips[c].offsetSeconds + 20.0, 6.0));
    }
    std::printf("longest wait between two advances of the time: %.0f ms across the %zu boundaries, %.0f ms inside "
                "the clips; ratio %.2f\n",
                atBoundaries, drive.clips.size() - 1, inside, inside > 0.0 ? atBoundaries / inside : 0.0);
    return 0;
}
