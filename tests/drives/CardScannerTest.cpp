#include "drives/CardScanner.h"

#include "CardTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace tvx::drives {
namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "drives_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

CardScanOptions cardOptions()
{
    CardScanOptions o;
    o.suffixes = testing::cardSuffixes();
    return o;
}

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
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(10, 10));
}

TEST(CardScanner, ANewScanReplacesTheOldOneAndDestroyingStopsIt)
{
    app();
    int finishedCount = 0;
    std::size_t lastClips = 0;
    {
        CardScanner scanner;
        QObject::connect(&scanner, &CardScanner::finished, [&](const CardScanResult& r) {
            ++finishedCount;
            lastClips = r.clips.size();
        });
        scanner.start({testing::cardDir()}, cardOptions());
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

} // namespace
} // namespace tvx::drives
