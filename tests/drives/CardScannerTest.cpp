/*
 * Checks that CardScanner scans on worker threads and speaks through signals on the application's
 * thread. Each test creates the application, connects, starts a scan and then handles events until
 * the expected state is reached. HeldScans replaces the scan function where a test must decide
 * when a scan ends. The rule under test is that only the newest scan reports, and that a scanner
 * which is gone reports nothing.
 */
#include "drives/CardScanner.h"

#include "CardTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tvx::drives {
namespace {

// The first call creates the application. Tests call it before making a scanner, because event
// delivery in Qt needs the application object.
QCoreApplication& app()
{
    return testing::testApp();
}

CardScanOptions cardOptions()
{
    CardScanOptions o;
    o.suffixes = testing::cardSuffixes();
    return o;
}

// Handles events in rounds of about 20 ms, since the scanner's signals need a running event loop.
// The condition is asked once more at the end, so one that came true in the last round still
// counts; false means that the time ran out.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

TEST(CardScanner, ReportsProgressAndTheResultOnItsOwnThread)
{
    app();
    CardScanner scanner;
    std::vector<std::pair<int, int>> progress;
    std::optional<CardScanResult> result;
    // A lambda connected without a context object runs in the thread that emits. The check inside
    // therefore shows where the scanner emits, and is also why these variables need no lock.
    QObject::connect(&scanner, &CardScanner::progressed, [&](int done, int total, double) {
        EXPECT_EQ(QThread::currentThread(), app().thread());
        progress.emplace_back(done, total);
    });
    QObject::connect(&scanner, &CardScanner::finished, [&](const CardScanResult& r) { result = r; });
    scanner.start({testing::cardDir()}, cardOptions());
    EXPECT_TRUE(scanner.isRunning());
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(scanner.isRunning());
    EXPECT_EQ(result->clips.size(), 10u);
    // Calling back() on an empty vector is undefined, so this check has to stop the test.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(10, 10));
}

TEST(CardScanner, ANewScanReplacesTheOldOneAndDestroyingStopsIt)
{
    app();
    // The handler holds references to these two, so they are declared outside the block and
    // outlive the scanner.
    int finishedCount = 0;
    std::size_t lastClips = 0;
    {
        CardScanner scanner;
        QObject::connect(&scanner, &CardScanner::finished, [&](const CardScanResult& r) {
            ++finishedCount;
            lastClips = r.clips.size();
        });
        scanner.start({testing::cardDir()}, cardOptions());
        // The root is a single file, so a result of one clip tells this scan from the first one,
        // which would give ten.
        scanner.start({testing::cardFile("DCIM/Movie/20260517_080000.MOV")}, cardOptions());
        ASSERT_TRUE(runUntil([&] { return finishedCount > 0; }));
        // Only the newer scan speaks.
        QCoreApplication::processEvents();
        EXPECT_EQ(finishedCount, 1);
        EXPECT_EQ(lastClips, 1u);
        scanner.start({testing::cardDir()}, cardOptions());
    }
    // The scanner went away mid-scan: nothing arrives afterwards, nothing crashes.
    QCoreApplication::processEvents();
    EXPECT_EQ(finishedCount, 1);
}

// A scan that waits until it is let go, as a read of a slow card does.
class HeldScans {
public:
    // The function captures this, so a HeldScans must be declared before the scanner that uses it
    // and so outlive it. The call counts itself in, wakes waitStarted and then waits for release.
    // Its result carries the first root as a clip path, which tells a test which scan is speaking.
    CardScanner::ScanFunction function()
    {
        return [this](const QStringList& roots, const CardScanOptions&, const std::atomic_bool& cancel,
                      const ScanProgress&) {
            std::unique_lock lock(mLock);
            ++mStarted;
            mChanged.notify_all();
            // Waiting gives up the lock, so several scans can be held at once. The predicate
            // covers spurious wake-ups and a release that came before the wait.
            mChanged.wait(lock, [&] { return mReleased; });
            CardScanResult result;
            result.cancelled = cancel.load();
            ClipSummary clip;
            clip.path = roots.value(0);
            result.clips.push_back(clip);
            return result;
        };
    }
    // The count is of all scans started so far and never goes down, so a second scan is awaited
    // with 2, not with 1.
    void waitStarted(int count)
    {
        std::unique_lock lock(mLock);
        mChanged.wait(lock, [&] { return mStarted >= count; });
    }
    // Release is for good: it frees all scans being held, and later ones pass straight through.
    void release()
    {
        std::lock_guard lock(mLock);
        mReleased = true;
        mChanged.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mStarted = 0;
    bool mReleased = false;
};

TEST(CardScanner, ANewScanNeverWaitsForTheOldOneAndItsLateResultIsDropped)
{
    app();
    HeldScans held;
    CardScanner scanner(nullptr, held.function());
    std::vector<QString> told;
    QObject::connect(&scanner, &CardScanner::finished,
                     [&](const CardScanResult& r) { told.push_back(r.clips.empty() ? QString() : r.clips.front().path); });
    scanner.start({QStringLiteral("old")}, cardOptions());
    held.waitStarted(1);
    // The old scan is stuck in a read: the new one starts beside it at once.
    scanner.start({QStringLiteral("new")}, cardOptions());
    held.waitStarted(2);
    // The old worker is still held inside its scan, so both are counted.
    EXPECT_EQ(scanner.workerCount(), 2);
    EXPECT_TRUE(scanner.isRunning());
    held.release();
    // Waiting until no worker is left gives the old scan time to end as well; otherwise its late
    // result might arrive only after the check below.
    ASSERT_TRUE(runUntil([&] { return scanner.workerCount() == 0 && !scanner.isRunning(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), QStringLiteral("new"));
}

TEST(CardScanner, GoingAwayWhileAScanIsHeldWaitsOnlyForThatScan)
{
    app();
    HeldScans held;
    int told = 0;
    {
        auto scanner = std::make_unique<CardScanner>(nullptr, held.function());
        QObject::connect(scanner.get(), &CardScanner::finished, [&](const CardScanResult&) { ++told; });
        scanner->start({QStringLiteral("a")}, cardOptions());
        held.waitStarted(1);
        // The destructor waits for the held scan, so the release has to come from another thread;
        // released after reset() on this thread, it would never come. It may happen before or
        // during the destructor, and both must work.
        std::thread releaser([&] { held.release(); });
        scanner.reset();
        // Destroying a thread that is still joinable ends the program, so it is joined first.
        releaser.join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

} // namespace
} // namespace tvx::drives
