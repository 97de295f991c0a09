/*
 * Checks that a drive's clips are read away from the calling thread and that the reading comes
 * back through the loaded signal, for the newest request alone. Each test starts a load, then runs
 * the event loop with pumpUntil until the signal's handler has filled a local variable. The first
 * test supplies its own read function, whose mutex guards the state shared with the reading
 * thread. The second reads real clips of the card.
 */
#include "drives/DriveReadingLoader.h"

#include "CardTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>

namespace tvx::drives {
namespace {

// Returns on timeout without failing, so callers assert on the result afterwards. A condition that
// stays false turns it into a fixed wait.
void pumpUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

Drive twoClips()
{
    Drive d;
    for (int c = 0; c < 2; ++c) {
        DriveClip clip;
        clip.clip = c;
        clip.offsetSeconds = 2.0 * c;
        clip.durationSeconds = 2.0;
        d.clips.push_back(clip);
    }
    d.durationSeconds = 4.0;
    return d;
}

TEST(DriveReadingLoader, ReadsOffTheCallingThreadAndOnlyTheNewestChoiceArrives)
{
    testing::testApp();

    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::set<QThread*> readers;
    // The first drive's clips are held as a slow card holds them; the second's are not.
    auto read = [&](const QByteArray& path) {
        // The wait below gives this mutex up while it sleeps, so a held "slow" read does not block
        // the "fast" ones.
        std::unique_lock hold(lock);
        readers.insert(QThread::currentThread());
        if (path.startsWith("slow"))
            changed.wait(hold, [&] { return released; });
        telemetry::TelemetryReading r;
        r.outcome = telemetry::ReadingOutcome::Telemetry;
        telemetry::GPS_NMEA_INFO fix;
        fix.status = 'A';
        // The latitude tells the drives apart in the handler: 1 is the held drive, 2 the newer
        // one.
        fix.latitude = path.startsWith("slow") ? 1.0f : 2.0f;
        r.fixes.assign(10, fix);
        return r;
    };
    // Declared after the mutex, the condition and the set that read captures, so it is destroyed
    // before them.
    DriveReadingLoader loader(nullptr, read);
    std::vector<std::pair<quint64, float>> arrived;
    QObject::connect(&loader, &DriveReadingLoader::loaded, [&](quint64 request, const telemetry::ReadingPtr& r) {
        arrived.emplace_back(request, r->fixes.empty() ? 0.0f : r->fixes.front().latitude);
    });

    const quint64 first = loader.load(twoClips(), {"slow-a", "slow-b"});
    const quint64 second = loader.load(twoClips(), {"fast-a", "fast-b"});
    EXPECT_NE(first, second);
    pumpUntil([&] { return !arrived.empty(); });
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived.front().first, second);
    EXPECT_EQ(arrived.front().second, 2.0f);
    // The newest request decides this, although the first drive's read has not been released yet.
    EXPECT_FALSE(loader.isLoading());
    {
        std::lock_guard hold(lock);
        released = true;
        changed.notify_all();
        // Checked under the lock because a reading thread may still insert into the set.
        EXPECT_EQ(readers.count(QThread::currentThread()), 0u);
    }
    // The held drive's late reading, and a dropped request's, never arrive.
    loader.load(twoClips(), {"fast-c"});
    loader.drop();
    pumpUntil([&] { return false; }, 200);
    EXPECT_EQ(arrived.size(), 1u);
}

TEST(DriveReadingLoader, TheCardsClipsReadAsTheReadingOfTheDrive)
{
    testing::testApp();
    DriveReadingLoader loader;
    telemetry::ReadingPtr got;
    QObject::connect(&loader, &DriveReadingLoader::loaded,
                     [&](quint64, const telemetry::ReadingPtr& r) { got = r; });
    const Drive drive = twoClips();
    loader.load(drive, {QFile::encodeName(testing::cardFile("DCIM/Movie/20260517_081000.MOV")),
                        QFile::encodeName(testing::cardFile("DCIM/Movie/20260517_081020.MOV"))});
    pumpUntil([&] { return got != nullptr; });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->outcome, telemetry::ReadingOutcome::Telemetry);
    // The drive claims two clips of 2 s; at 5 fixes a second that is 4 * 5 = 20.
    EXPECT_GE(got->fixes.size(), 20u);
}

} // namespace
} // namespace tvx::drives
