#pragma once
// A card scan in the background for a window: progress and the result arrive as
// signals on the thread that owns the scanner, so the event loop never waits for a
// movie file.

#include "drives/CardScan.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace tvx::drives {

class CardScanner : public QObject {
    Q_OBJECT
public:
    explicit CardScanner(QObject* parent = nullptr);
    ~CardScanner() override;

    // Starts a scan; one that still runs is cancelled first.
    void start(const QStringList& roots, const CardScanOptions& options);
    void cancel();
    bool isRunning() const { return mRunning; }

signals:
    // secondsLeft is negative while too little has been read to tell.
    void progressed(int done, int total, double secondsLeft);
    void finished(const tvx::drives::CardScanResult& result);

private:
    void stopWorker();

    std::unique_ptr<std::thread> mWorker;
    std::shared_ptr<std::atomic_bool> mCancel;
    bool mRunning = false;
    quint64 mGeneration = 0;
};

} // namespace tvx::drives
