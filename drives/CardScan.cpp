/*
 * Turns the movie files under a set of roots into clip summaries, reusing cached ones and reading
 * the others on several threads. scanCard lists the files, gives each a slot in a shared vector
 * and lets readers claim unread files through an atomic counter. With an open cache and something
 * to read, the calling thread becomes the writer, fed by a queue of finished slot numbers;
 * otherwise it reads too. The result is built after the readers are joined, in the order the files
 * were found. readClipSummary reads a file again if its size or time changed meanwhile.
 */
#include "drives/CardScan.h"

#include "drives/ContainerDuration.h"
#include "drives/ScanCache.h"
#include "telemetry/Readers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace tvx::drives {
namespace {

constexpr int kReadAttempts = 3;
constexpr std::size_t kClipsPerWrite = 100;

// Fills now with the file's present size and time and tells whether both still match. Times are
// compared in milliseconds: 5 s and 250000000 ns become 5250. If stat fails, now is left
// untouched.
bool sameFile(const FoundMovie& file, FoundMovie& now)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file.path).constData(), &st) != 0) {
        return false;
    }
    now = file;
    now.size = st.st_size;
    now.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return now.size == file.size && now.modifiedMs == file.modifiedMs;
}

// One attempt, with no check for changes. An unreadable file returns before its container is
// opened for the duration.
ClipSummary readOnce(const FoundMovie& file)
{
    const telemetry::TelemetryReading reading = telemetry::readTelemetryForPath(file.path);
    if (reading.outcome == telemetry::ReadingOutcome::Unreadable) {
        return unreadableClip(file, reading.errorString);
    }
    return summarizeClip(file, reading.fixes, reading.outcome == telemetry::ReadingOutcome::Telemetry,
                         movieDurationSeconds(file.path));
}

// One missing root is enough, even if the others are still there.
bool rootsGone(const QStringList& roots)
{
    return std::any_of(roots.begin(), roots.end(), [](const QString& root) { return !QFileInfo::exists(root); });
}

} // namespace

// The first check compares with what the folder scan found, so a file that grew between listing
// and reading is read again too. Each retry starts from the newly seen size and time, so the
// summary returned carries the values its reading was checked against.
ClipSummary readClipSummary(const FoundMovie& file)
{
    FoundMovie current = file;
    ClipSummary clip;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        clip = readOnce(current);
        FoundMovie after;
        if (sameFile(current, after)) {
            return clip;
        }
        if (!QFileInfo::exists(current.path)) {
            return unreadableClip(current, QStringLiteral("The file is no longer there."));
        }
        current = after;
    }
    // Only the state and the reason are replaced; the figures of the last attempt stay in the
    // clip.
    clip.state = ClipState::Unreadable;
    clip.reason = QStringLiteral("The file kept changing while it was read.");
    return clip;
}

CardScanResult scanCard(const QStringList& roots, const CardScanOptions& options, const std::atomic_bool& cancel,
                        const ScanProgress& progress)
{
    CardScanResult result;
    FolderScanResult found = findMovieFiles(roots, options.suffixes, options.maxDepth, &cancel);
    result.problems = std::move(found.problems);
    if (found.cancelled) {
        result.cancelled = true;
        return result;
    }

    const std::size_t total = found.movies.size();
    // One slot per movie, never resized while threads run: each index in toRead is claimed by one
    // reader, so the slots themselves need no lock.
    std::vector<std::optional<ClipSummary>> summaries(total);
    std::unique_ptr<ScanCache> cache;
    if (!options.cachePath.isEmpty()) {
        cache = std::make_unique<ScanCache>(options.cachePath);
    }
    std::vector<std::size_t> toRead;
    if (cache && cache->isOpen()) {
        summaries = cache->findAll(found.movies);
    }
    for (std::size_t i = 0; i < total; ++i) {
        if (summaries[i]) {
            ++result.readFromCache;
        } else {
            toRead.push_back(i);
        }
    }

    std::mutex progressLock;
    int done = result.readFromCache;
    if (progress) {
        progress(done, int(total));
    }
    // With a cache, this thread writes each clip into it as soon as it is read, while the
    // pool reads on: the writing costs the scan no time of its own.
    const bool storing = cache && cache->isOpen() && !toRead.empty();
    std::mutex freshLock;
    std::condition_variable freshCame;
    std::vector<std::size_t> freshQueue;
    bool readingEnded = false;
    std::atomic_int readersLeft{0};
    std::atomic_size_t next{0};
    std::atomic_bool gone{false};
    auto read = [&] {
        for (;;) {
            if (cancel.load(std::memory_order_relaxed) || gone.load(std::memory_order_relaxed)) {
                return;
            }
            // Claims a position in toRead, not a movie index. With 3 files to read, the claims 0,
            // 1 and 2 get work and a later 3 ends its reader.
            const std::size_t k = next.fetch_add(1);
            if (k >= toRead.size()) {
                return;
            }
            const std::size_t i = toRead[k];
            ClipSummary clip = readClipSummary(found.movies[i]);
            if (clip.state == ClipState::Unreadable && rootsGone(roots)) {
                // A card pulled out: what was read stays, the rest is not guessed at.
                gone = true;
                return;
            }
            summaries[i] = std::move(clip);
            if (storing) {
                {
                    // The slot is filled before its index is queued under this lock, so the
                    // writer, which takes the index under the same lock, sees a complete summary.
                    std::lock_guard lock(freshLock);
                    freshQueue.push_back(i);
                }
                freshCame.notify_one();
            }
            // Held during the callback as well, so calls do not overlap and done rises by one each
            // time. A slow callback therefore holds up the other readers.
            std::lock_guard lock(progressLock);
            ++done;
            if (progress) {
                progress(done, int(total));
            }
        }
    };
    auto work = [&] {
        read();
        // fetch_sub returns the count before the subtraction, so 1 marks the last reader to
        // finish. It alone wakes the writer for the final batch.
        if (readersLeft.fetch_sub(1) == 1) {
            {
                std::lock_guard lock(freshLock);
                readingEnded = true;
            }
            freshCame.notify_one();
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than files: 3 files on 8 cores get 3 threads. With nothing to read it is
    // still 1, the calling thread, whose work ends at once.
    const unsigned threads = std::min<unsigned>(options.threads > 0 ? unsigned(options.threads) : cores,
                                                unsigned(std::max<std::size_t>(1, toRead.size())));
    // Must be set before the first thread starts. A reader finishing earlier would count down from
    // 0, and the writer could wait forever for readingEnded.
    readersLeft = int(threads);
    std::vector<std::thread> pool;
    // When storing, all the readers are pool threads because this one writes; otherwise one fewer
    // is started and this thread takes that share.
    for (unsigned t = storing ? 0 : 1; t < threads; ++t) {
        pool.emplace_back(work);
    }
    if (storing) {
        for (;;) {
            std::vector<std::size_t> batch;
            {
                std::unique_lock lock(freshLock);
                // A transaction costs about as much as a hundred rows: a few clips each.
                freshCame.wait(lock, [&] { return freshQueue.size() >= kClipsPerWrite || readingEnded; });
                // Takes the whole queue, so a batch may exceed kClipsPerWrite. After reading ends
                // the remainder comes out as one last batch, and the next round finds the queue
                // empty and leaves.
                batch.swap(freshQueue);
                if (batch.empty()) {
                    break; // reading ended and everything read is written
                }
            }
            std::vector<ClipSummary> fresh;
            fresh.reserve(batch.size());
            for (std::size_t i : batch) {
                fresh.push_back(*summaries[i]);
            }
            cache->store(fresh);
        }
    } else {
        work();
    }
    for (std::thread& thread : pool) {
        thread.join();
    }

    for (std::size_t i = 0; i < total; ++i) {
        if (summaries[i]) {
            result.clips.push_back(*summaries[i]);
        }
    }
    // A removed card takes precedence over a cancel, so cancelled stays false then. In both cases
    // the clips already summarized are returned.
    if (gone) {
        result.message =
            QStringLiteral("The card or folder was removed during the scan; the clips read before are kept.");
    } else if (cancel.load()) {
        result.cancelled = true;
    }
    return result;
}

} // namespace tvx::drives
