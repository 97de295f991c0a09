#include "drives/CardScanner.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace tvx::drives {
namespace {

// Progress is told at most this often: a fast scan of cached clips would otherwise
// flood the event loop with thousands of updates.
constexpr qint64 kProgressIntervalMs = 50;

} // namespace

CardScanner::CardScanner(QObject* parent, ScanFunction scan)
    : QObject(parent), mScan(scan ? std::move(scan) : ScanFunction(&scanCard))
{
}

CardScanner::~CardScanner() = default;

void CardScanner::setScanFunction(ScanFunction scan)
{
    mScan = scan ? std::move(scan) : ScanFunction(&scanCard);
}

void CardScanner::cancel()
{
    mWorkers.cancelCurrent();
}

void CardScanner::start(const QStringList& roots, const CardScanOptions& options)
{
    mRunning = true;
    const quint64 generation = ++mGeneration;
    // The scanner outlives every worker (its workers are joined before it goes), so a
    // worker may post to it; what an older generation tells is dropped when it arrives.
    CardScanner* self = this;
    mWorkers.start([self, scan = mScan, roots, options, generation](const std::atomic_bool& cancelled) {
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
                    if (self->mGeneration == generation) {
                        emit self->progressed(done, total, left);
                    }
                },
                Qt::QueuedConnection);
        };
        CardScanResult result = scan(roots, options, cancelled, progress);
        QMetaObject::invokeMethod(
            self,
            [self, generation, result = std::move(result)] {
                if (self->mGeneration == generation) {
                    self->mRunning = false;
                    emit self->finished(result);
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace tvx::drives
