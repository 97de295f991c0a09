// A card of one-minute clips (500 by default) scanned as the player scans it: the first
// scan against plain reads of the same byte ranges, on as many threads; the second scan
// from the cache; the longest wait of an event loop while a scan runs beside it; the
// peak memory of the process. Prints figures and ratios; asserts nothing.

#include "drives/CardScan.h"
#include "drives/CardScanner.h"
#include "drives/FolderScan.h"
#include "telemetry/SourceReaders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tvx;

namespace {

const QStringList kSuffixes = {QStringLiteral("mov"), QStringLiteral("avi")};

// Records the ranges a reader asks for, then serves them from the file.
class RecordingSource final : public telemetry::ByteSource {
public:
    RecordingSource(std::unique_ptr<telemetry::FileSource> file, std::vector<std::pair<uint64_t, std::size_t>>& ranges)
        : mFile(std::move(file)), mRanges(ranges)
    {}
    uint64_t size() const override { return mFile->size(); }

protected:
    bool readExactly(uint64_t offset, char* out, std::size_t length) const override
    {
        mRanges.emplace_back(offset, length);
        const auto window = mFile->window(offset, length);
        if (!window) {
            return false;
        }
        std::copy_n(window->bytesAt(0, length)->data(), length, out);
        return true;
    }

private:
    std::unique_ptr<telemetry::FileSource> mFile;
    std::vector<std::pair<uint64_t, std::size_t>>& mRanges;
};

struct FileRanges {
    QString path;
    std::vector<std::pair<uint64_t, std::size_t>> ranges;
};

std::vector<FileRanges> rangesOf(const std::vector<drives::FoundMovie>& movies)
{
    std::vector<FileRanges> all;
    for (const auto& movie : movies) {
        FileRanges file{movie.path, {}};
        QString error;
        auto source = telemetry::FileSource::open(movie.path, error);
        if (source) {
            RecordingSource recording(std::move(source), file.ranges);
            telemetry::readMovTelemetryFromSource(recording);
        }
        all.push_back(std::move(file));
    }
    return all;
}

// The same ranges read with pread, on `threads` threads: what no reader can do without.
qint64 plainReads(const std::vector<FileRanges>& files, unsigned threads)
{
    std::atomic_size_t next{0};
    std::atomic<qint64> bytes{0};
    auto work = [&] {
        std::vector<char> buffer;
        for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
            const int fd = ::open(QFile::encodeName(files[i].path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            for (const auto& [offset, length] : files[i].ranges) {
                buffer.resize(length);
                bytes += ::pread(fd, buffer.data(), length, off_t(offset));
            }
            ::close(fd);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(work);
    }
    work();
    for (auto& t : pool) {
        t.join();
    }
    return bytes;
}

// Drops the card's pages from the page cache, so the next read comes from the disk as
// a card's first read after it is put in does. The pages must be clean for that.
void dropFromPageCache(const std::vector<drives::FoundMovie>& movies)
{
    for (const auto& movie : movies) {
        const int fd = ::open(QFile::encodeName(movie.path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

template <typename F>
double medianSeconds(int runs, F&& f)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        f();
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 500;
    QString dir;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--count")) {
            count = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--dir")) {
            dir = args[i + 1];
        }
    }
    QTemporaryDir scratch;
    if (dir.isEmpty()) {
        dir = scratch.filePath(QStringLiteral("card"));
    }
    if (int(drives::findMovieFiles({dir}, kSuffixes).movies.size()) != count) {
        QDir(dir).removeRecursively();
        std::printf("writing %d one-minute clips into %s ...\n", count, qPrintable(dir));
        std::fflush(stdout);
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        make.start(QStringLiteral(TVX_MAKE_FIXTURE),
                   {QStringLiteral("--clip-run"), dir, QStringLiteral("--count"), QString::number(count)});
        if (!make.waitForFinished(-1) || make.exitCode() != 0) {
            std::fprintf(stderr, "make-fixture failed\n");
            return 1;
        }
    }
    const auto movies = drives::findMovieFiles({dir}, kSuffixes).movies;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto ranges = rangesOf(movies); // also brings every file into the page cache
    std::size_t rangeCount = 0;
    for (const auto& f : ranges) {
        rangeCount += f.ranges.size();
    }

    drives::CardScanOptions options;
    options.suffixes = kSuffixes;
    std::atomic_bool keepGoing{false};
    const int runs = 5;
    const double plainAll = medianSeconds(runs, [&] { plainReads(ranges, cores); });
    const double plainOne = medianSeconds(runs, [&] { plainReads(ranges, 1); });
    const double firstScan = medianSeconds(runs, [&] {
        const QString cache =
            scratch.filePath(QStringLiteral("first-%1.sqlite").arg(QDateTime::currentMSecsSinceEpoch()));
        options.cachePath = cache;
        drives::scanCard({dir}, options, keepGoing);
        QFile::remove(cache);
    });
    // Where the first scan's time goes: finding the files, reading them without a cache,
    // and the rest (making the cache and storing every clip in it).
    const double listing = medianSeconds(runs, [&] { drives::findMovieFiles({dir}, kSuffixes); });
    options.cachePath.clear();
    const double uncached = medianSeconds(runs, [&] { drives::scanCard({dir}, options, keepGoing); });
    // On one thread the figure hardly depends on what else the machine runs.
    options.threads = 1;
    const double uncachedOne = medianSeconds(runs, [&] { drives::scanCard({dir}, options, keepGoing); });
    options.threads = 0;
    options.cachePath = scratch.filePath(QStringLiteral("cache.sqlite"));
    drives::scanCard({dir}, options, keepGoing);
    const double cachedScan = medianSeconds(runs, [&] {
        const auto result = drives::scanCard({dir}, options, keepGoing);
        if (result.readFromCache != count) {
            std::fprintf(stderr, "cache answered %d of %d\n", result.readFromCache, count);
        }
    });

    // From the disk rather than memory: each run starts with the card out of the page cache.
    options.cachePath.clear();
    const double plainCold = medianSeconds(runs, [&] {
        dropFromPageCache(movies);
        plainReads(ranges, cores);
    });
    const double firstScanCold = medianSeconds(runs, [&] {
        dropFromPageCache(movies);
        const QString cache =
            scratch.filePath(QStringLiteral("cold-%1.sqlite").arg(QDateTime::currentMSecsSinceEpoch()));
        options.cachePath = cache;
        drives::scanCard({dir}, options, keepGoing);
        QFile::remove(cache);
    });

    // The event loop beside a scan: a 1 ms timer notes the longest time between its turns.
    qint64 longestWaitNs = 0;
    {
        drives::CardScanner scanner;
        bool done = false;
        QObject::connect(&scanner, &drives::CardScanner::finished, [&] { done = true; });
        QElapsedTimer sinceLast;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestWaitNs = std::max(longestWaitNs, sinceLast.nsecsElapsed());
            sinceLast.restart();
        });
        options.cachePath.clear();
        sinceLast.start();
        tick.start();
        scanner.start({dir}, options);
        while (!done) {
            app.processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    std::printf("clips: %d, cores: %u, ranges read per scan: %zu\n", count, cores, rangeCount);
    std::printf("plain reads of the same ranges: %.3f s on %u threads, %.3f s on one\n", plainAll, cores, plainOne);
    std::printf("first scan: %.3f s  ratio to plain reads on %u threads: %.2f  (goal <= 1.5)\n", firstScan, cores,
                firstScan / plainAll);
    std::printf("  of which: finding the files %.3f s; reading them without a cache %.3f s (%.2f x the plain "
                "reads, %.2f x without the finding); the cache %.3f s\n",
                listing, uncached, uncached / plainAll, (uncached - listing) / plainAll, firstScan - uncached);
    std::printf("  on one thread, without a cache: %.3f s  ratio to plain reads on one: %.2f\n", uncachedOne,
                uncachedOne / plainOne);
    std::printf("from the disk (the card dropped from the page cache before each run): plain reads %.3f s, first "
                "scan %.3f s, ratio %.2f\n",
                plainCold, firstScanCold, firstScanCold / plainCold);
    std::printf("second scan, from the cache: %.3f s  (goal <= 0.2 s)\n", cachedScan);
    std::printf("longest event-loop wait during a scan: %.1f ms  (goal <= 50 ms)\n", double(longestWaitNs) / 1e6);
    std::printf("peak RSS of the scanning process: %.1f MiB\n", double(peakRssKb()) / 1024.0);
    return 0;
}
