#pragma once
// A drive's readings read in the background: every clip's telemetry, laid end to end on
// the drive's timeline (driveReading), arrives as a signal on the loader's thread. Only
// the newest request is answered; one made before it, or dropped, never arrives.

#include "drives/BackgroundWorkers.h"
#include "drives/DriveGrouping.h"
#include "telemetry/Reading.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <vector>

namespace tvx::drives {

class DriveReadingLoader : public QObject {
    Q_OBJECT
public:
    using ReadFunction = std::function<telemetry::TelemetryReading(const QByteArray& localPath)>;

    // read reads one clip (the reader table unless a test stands in for it).
    explicit DriveReadingLoader(QObject* parent = nullptr, ReadFunction read = {});
    ~DriveReadingLoader() override;

    // Reads the clips (the drive's, in its order, as the system spells their paths).
    // Returns the request's number, which loaded() carries.
    quint64 load(const Drive& drive, const std::vector<QByteArray>& clipPaths);
    // The request waiting is no longer wanted.
    void drop();
    bool isLoading() const { return mLoading; }

signals:
    void loaded(quint64 request, const tvx::telemetry::ReadingPtr& reading);

private:
    ReadFunction mRead;
    quint64 mRequest = 0;
    bool mLoading = false;
    BackgroundWorkers mWorkers; // last: joined before the rest of the loader goes
};

} // namespace tvx::drives
