#include "drives/CardScanner.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <mutex>

namespace tvx::drives {
namespace {

// Progress is told at most this often: a fast scan of cached clips would otherwise
// flood the event loop with thousands of updates.
constexpr qint64 kProgressIntervalMs = 50;

} // namespace

CardScanner::CardScanner(QObject* parent) : QObject(parent) {}

CardScanner::~CardScanner()
{
    stopWorker();
}

void CardScanner::stopWorker()
{
    if (mCancel) {
        mCancel->store(true);
    }
    if (mWorker && mWorker->joinable()) {
        mWorker->join();
    }
    mWorker.reset();
    mRunning = false;
}

void CardScanner::cancel()
{
    if (mCancel) {
        mCancel->store(true);
    }
}

void CardScanner::start(const QStringList& roots, const CardScanOptions& options)
{
    stopWorker();
    mCancel = std::make_shared<std::atomic_bool>(false);
    mRunning = true;
    const quint64 generation = ++mGeneration;
    QPointer<CardScanner> self(this);
    auto cancel = mCancel;
    mWorker = std::make_unique<std::thread>([self, cancel, roots, options, generation] {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTold = -kProgressIntervalMs;
        int firstDone = -1;
        auto progress = [&](int done, int total) {
            if (firstDone < 0) {
                firstDone = done; // the clips the cache answered cost no time to speak of
            }
            const qint64 now = clock.elapsed();
            if (done < total && now - lastTold < kProgressIntervalMs) {
                return;
            }
            lastTold = now;
            const int read = done - firstDone;
            const double left = read >= 3 ? double(now) / 1000.0 / read * (total - done) : -1.0;
            QMetaObject::invokeMethod(
                self,
                [self, generation, done, total, left] {
                    if (self && self->mGeneration == generation) {
                        emit self->progressed(done, total, left);
                    }
                },
                Qt::QueuedConnection);
        };
        CardScanResult result = scanCard(roots, options, *cancel, progress);
        QMetaObject::invokeMethod(
            self,
            [self, generation, result = std::move(result)] {
                if (self && self->mGeneration == generation) {
                    self->mRunning = false;
                    emit self->finished(result);
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace tvx::drives
