/*
 * Checks the way from a folder of clips to drives: scanCard finds and reads the movies,
 * groupIntoDrives joins their summaries, and ScanCache keeps summaries in a file so that the next
 * scan need not read unchanged clips. The fixture card itself is only read; tests that change or
 * remove files work on a scratch copy. Drives and duplicates refer to clips by index, so a
 * grouping means something only beside the clip list it was made from.
 */
#include "drives/CardScan.h"
#include "drives/DriveGrouping.h"
#include "drives/ScanCache.h"

#include "CardTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>

namespace tvx::drives {
namespace {

using testing::cardDir;
using testing::cardSuffixes;

// With no arguments the scan has no cache path, so its clips are read from the files. A test that
// depends on the order of reading passes one thread.
CardScanOptions options(const QString& cache = {}, int threads = 0)
{
    CardScanOptions o;
    o.suffixes = cardSuffixes();
    o.cachePath = cache;
    o.threads = threads;
    return o;
}

QString fileName(const ClipSummary& clip)
{
    return QFileInfo(clip.path).fileName();
}

qint64 utcMs(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    // The text has no zone, so it is parsed as local time. Setting the spec relabels 08:00 as UTC
    // without converting it; otherwise the result would shift with the time zone of the machine.
    t.setTimeSpec(Qt::UTC);
    return t.toMSecsSinceEpoch();
}

TEST(CardScan, TheCardReadsAsThreeDrives)
{
    std::atomic_bool cancel{false};
    const CardScanResult scan = scanCard({cardDir()}, options(), cancel);
    // Ten clips are nine on the drives (4 + 3 + 2) and one duplicate.
    ASSERT_EQ(scan.clips.size(), 10u);
    EXPECT_EQ(scan.readFromCache, 0);
    EXPECT_TRUE(scan.message.isEmpty());
    const Grouping g = groupIntoDrives(scan.clips);
    ASSERT_EQ(g.drives.size(), 3u);
    ASSERT_EQ(g.duplicates.size(), 1u);
    // The copy in Backup and the clip in DCIM are one recording: one of them stays.
    EXPECT_EQ(fileName(scan.clips[std::size_t(g.duplicates[0])]), "20260517_080000.MOV");

    struct Expected {
        const char* start;
        double seconds;
        std::vector<QString> clips;
    };
    // The first drive starts at 08:00:00 and plays 80 s, to 08:01:20. The next starts at 08:10:00,
    // a gap of 520 s, so it is a drive of its own.
    const Expected expected[] = {
        {"2026-05-17T08:00:00",
         80,
         {"20260517_080000.MOV", "20260517_080020.MOV", "20260517_080040.AVI", "20260517_080100.MOV"}},
        {"2026-05-17T08:10:00", 60, {"20260517_081000.MOV", "20260517_081020.MOV", "20260517_081040.MOV"}},
        {"2026-05-17T09:00:00", 20, {"20260517_090000.MOV", "20260517_090020.MOV"}},
    };
    for (std::size_t d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        const Drive& drive = g.drives[d];
        EXPECT_EQ(drive.startMs, utcMs(expected[d].start));
        EXPECT_NEAR(drive.durationSeconds, expected[d].seconds, 0.01);
        std::vector<QString> names;
        // DriveClip::clip is an index into the vector given to groupIntoDrives, not a position
        // within the drive.
        for (const DriveClip& c : drive.clips) {
            names.push_back(fileName(scan.clips[std::size_t(c.clip)]));
        }
        EXPECT_EQ(names, expected[d].clips);
    }
    // The clip whose clock went back to 2000 and the clip without a fix sit where their
    // file times put them; only the first is marked as having a wrong clock.
    EXPECT_TRUE(g.drives[0].clips[3].placedByFileTime);
    EXPECT_TRUE(g.drives[0].clips[3].clockSuspect);
    EXPECT_TRUE(g.drives[1].clips[2].placedByFileTime);
    EXPECT_FALSE(g.drives[1].clips[2].clockSuspect);
    EXPECT_FALSE(g.drives[0].clips[1].placedByFileTime);
    // A town drive covers ground; the parked car does not.
    EXPECT_GT(g.drives[0].distanceMeters, 200);
    EXPECT_GT(g.drives[0].maxSpeedKmh, 20);
    EXPECT_LT(g.drives[2].distanceMeters, 5);
    EXPECT_LT(g.drives[2].maxSpeedKmh, 5);
}

TEST(CardScan, ASecondScanComesFromTheCacheAndAChangedFileIsReadAgain)
{
    QTemporaryDir cacheDir;
    const QString cache = cacheDir.filePath("clips.sqlite");
    // The copy holds the clip folder only, hence nine clips and not the card's ten.
    const auto copy = testing::copyOfClips();
    std::atomic_bool cancel{false};

    const CardScanResult first = scanCard({copy->path()}, options(cache), cancel);
    ASSERT_EQ(first.clips.size(), 9u);
    EXPECT_EQ(first.readFromCache, 0);

    const CardScanResult second = scanCard({copy->path()}, options(cache), cancel);
    ASSERT_EQ(second.clips.size(), 9u);
    EXPECT_EQ(second.readFromCache, 9);
    // Comparing by index also requires that cached clips come back in the same order as clips read
    // from their files.
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(first.clips[i].path.toStdString());
        EXPECT_EQ(second.clips[i].state, first.clips[i].state);
        EXPECT_EQ(second.clips[i].clockStartMs, first.clips[i].clockStartMs);
        EXPECT_EQ(second.clips[i].lastFixMs, first.clips[i].lastFixMs);
        EXPECT_DOUBLE_EQ(second.clips[i].durationSeconds, first.clips[i].durationSeconds);
        EXPECT_DOUBLE_EQ(second.clips[i].distanceMeters, first.clips[i].distanceMeters);
        EXPECT_EQ(second.clips[i].validFixCount, first.clips[i].validFixCount);
    }

    // A clip written again (here: cut short) no longer matches its entry.
    const QString changed = copy->filePath("20260517_081000.MOV");
    {
        // The block closes the file before the next scan, so the scan meets the shortened file.
        QFile f(changed);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 3));
    }
    const CardScanResult third = scanCard({copy->path()}, options(cache), cancel);
    // Only the changed clip is read again; the other eight of nine still come from the cache.
    EXPECT_EQ(third.readFromCache, 8);
    for (const ClipSummary& clip : third.clips) {
        if (clip.path == changed) {
            // With the nine clips in name order, 20260517_081000.MOV is the fifth, index 4. The
            // cut file must yield another count of fixes than the whole one did, which shows that
            // its old entry was not used.
            EXPECT_NE(clip.validFixCount, first.clips[4].validFixCount);
        }
    }
}

TEST(CardScan, CancelAndAPulledCardKeepWhatWasRead)
{
    // The flag is set before the scan begins, so no clip is read, yet a result still comes back
    // and says that it was cancelled.
    std::atomic_bool cancel{true};
    const CardScanResult cancelled = scanCard({cardDir()}, options(), cancel);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.clips.empty());

    // The card goes away after the third clip: the scan ends with a message, and keeps
    // the clips read before.
    auto copy = testing::copyOfClips();
    const QString root = copy->path();
    // This is the cancel flag, though its name reads the other way round. It stays false, so the
    // scan has to end because of the missing folder and not because of a cancel.
    std::atomic_bool keepGoing{false};
    std::once_flag pulled;
    // One thread makes "after the third clip" a definite point. With more, other clips could be
    // half read when the folder goes, and the count of three would vary.
    const CardScanResult scan = scanCard({root}, options({}, 1), keepGoing, [&](int done, int) {
        if (done == 3) {
            std::call_once(pulled, [&] { copy->remove(); });
        }
    });
    EXPECT_FALSE(scan.message.isEmpty());
    EXPECT_EQ(scan.clips.size(), 3u);
    // Clips that could not be read because the folder went away are left out, not listed as
    // unreadable.
    for (const ClipSummary& clip : scan.clips) {
        EXPECT_NE(clip.state, ClipState::Unreadable) << clip.path.toStdString();
    }
}

TEST(CardScan, UnreadableClipsAreListedWithTheirReasonAndNotCached)
{
    QTemporaryDir dir;
    QTemporaryDir cacheDir;
    const QString cache = cacheDir.filePath("clips.sqlite");
    // A folder that is named like a movie is not a file; a FIFO is not a regular file.
    const QString fifo = dir.filePath("pipe.MOV");
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // readClipSummary therefore has to refuse it without such an open, or the test hangs.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const FoundMovie movie{fifo, 0, 0};
    const ClipSummary clip = readClipSummary(movie);
    EXPECT_EQ(clip.state, ClipState::Unreadable);
    EXPECT_FALSE(clip.reason.isEmpty());
    ScanCache store(cache);
    ASSERT_TRUE(store.isOpen()) << store.errorString().toStdString();
    // Storing succeeds although the unreadable clip is not kept: skipping it is not an error. The
    // lookup then misses, so a later scan tries the file again.
    EXPECT_TRUE(store.store({clip}));
    EXPECT_FALSE(store.find(movie).has_value());
}

TEST(CardScan, TheCacheAnswersFilesInFewFoldersOrManyAndNoNeighbour)
{
    QTemporaryDir cacheDir;
    ScanCache cache(cacheDir.filePath("clips.sqlite"));
    ASSERT_TRUE(cache.isOpen()) << cache.errorString().toStdString();
    // The figures derive from the size, so entries with different sizes cannot be mistaken for
    // each other: size 2 gives file time 1002, 2 s and clock 5002.
    auto summary = [](const QString& path, qint64 size) {
        ClipSummary c;
        c.path = path;
        c.size = size;
        c.modifiedMs = 1000 + size;
        c.state = ClipState::Telemetry;
        c.durationSeconds = double(size);
        c.distanceMeters = 0.1 * double(size);
        c.clockStartMs = 5000 + size;
        return c;
    };
    // One folder, its neighbour whose name goes on ("Movie0"), and a sub-folder; then files
    // in so many folders that they are looked up by name.
    std::vector<ClipSummary> stored{summary("/card/DCIM/Movie/a.MOV", 1), summary("/card/DCIM/Movie0/a.MOV", 2),
                                    summary("/card/DCIM/Movie/sub/a.MOV", 3)};
    // Sizes 10 to 29 give each of the twenty files its own duration.
    for (int f = 0; f < 20; ++f)
        stored.push_back(summary(QStringLiteral("/many/%1/x.MOV").arg(f), 10 + f));
    ASSERT_TRUE(cache.store(stored));
    const auto asFound = [](const ClipSummary& c) { return FoundMovie{c.path, c.size, c.modifiedMs}; };

    // The first query matches. The second names a file that was never stored, and the third asks
    // for file time 999 where 1002 was stored.
    const std::vector<FoundMovie> few{asFound(stored[0]), {"/card/DCIM/Movie/missing.MOV", 1, 1001},
                                      {stored[1].path, 2, 999}}; // a changed file time
    const auto fewFound = cache.findAll(few);
    // Answers stand at the positions of their queries, and a miss is an empty entry, not one left
    // out.
    ASSERT_EQ(fewFound.size(), 3u);
    ASSERT_TRUE(fewFound[0]);
    EXPECT_EQ(fewFound[0]->path, stored[0].path);
    // The comparison is exact: 0.1 has no exact binary form, so a distance rounded on its way
    // through the cache would show here.
    EXPECT_EQ(fewFound[0]->distanceMeters, stored[0].distanceMeters);
    EXPECT_EQ(fewFound[0]->clockStartMs, stored[0].clockStartMs);
    EXPECT_FALSE(fewFound[1]);
    EXPECT_FALSE(fewFound[2]);

    std::vector<FoundMovie> many;
    // The first three entries are skipped, and the sub-folder file is added afterwards: 21 queries
    // in 21 folders.
    for (std::size_t i = 3; i < stored.size(); ++i)
        many.push_back(asFound(stored[i]));
    many.push_back(asFound(stored[2]));
    const auto manyFound = cache.findAll(many);
    ASSERT_EQ(manyFound.size(), many.size());
    for (std::size_t i = 0; i < many.size(); ++i) {
        ASSERT_TRUE(manyFound[i]) << many[i].path.toStdString();
        // The duration was set to the size, so an answer belonging to another file fails here.
        EXPECT_EQ(manyFound[i]->durationSeconds, double(many[i].size));
    }
    // With the right file time the same path is found, so the miss above came from the time alone.
    EXPECT_TRUE(cache.find(asFound(stored[1])).has_value());
}

} // namespace
} // namespace tvx::drives
