/*
 * Reads the telemetry of a drive's clips on a worker and hands the merged result back to the
 * loader's own thread. A request number taken in load() travels with the work, and the answer is
 * emitted only if that number is still the current one.
 */
#include "drives/DriveReadingLoader.h"

#include "drives/DriveReading.h"
#include "telemetry/ReaderTable.h"

#include <QMetaObject>

namespace tvx::drives {

DriveReadingLoader::DriveReadingLoader(QObject* parent, ReadFunction read)
    : QObject(parent),
      mRead(read ? std::move(read) : ReadFunction([](const QByteArray& path) {
          return telemetry::readTelemetryForPath(path);
      }))
{
}

DriveReadingLoader::~DriveReadingLoader() = default;

quint64 DriveReadingLoader::load(const Drive& drive, const std::vector<QByteArray>& clipPaths)
{
    const quint64 request = ++mRequest;
    mLoading = true;
    DriveReadingLoader* self = this; // outlives the worker: see mWorkers
    mWorkers.start([self, read = mRead, drive, clipPaths, request](const std::atomic_bool& cancelled) {
        std::vector<telemetry::ReadingPtr> readings;
        readings.reserve(clipPaths.size());
        for (const QByteArray& path : clipPaths) {
            if (cancelled.load()) {
                return; // a newer choice wants other clips
            }
            // One entry for each path, whatever the outcome, because driveReading pairs readings
            // with clips by index.
            readings.push_back(std::make_shared<const telemetry::TelemetryReading>(read(path)));
        }
        telemetry::ReadingPtr reading = std::make_shared<const telemetry::TelemetryReading>(driveReading(drive, readings));
        QMetaObject::invokeMethod(
            self,
            [self, request, reading = std::move(reading)] {
                // Runs on the loader's thread, so these members need no lock. The check catches an
                // answer that was already queued when drop() or another load() came.
                if (self->mRequest == request && self->mLoading) {
                    self->mLoading = false;
                    emit self->loaded(request, reading);
                }
            },
            Qt::QueuedConnection);
    });
    return request;
}

void DriveReadingLoader::drop()
{
    // Cancelling can't recall an answer already queued; the new number makes it stale.
    ++mRequest;
    mLoading = false;
    mWorkers.cancelCurrent();
}

} // namespace tvx::drives
