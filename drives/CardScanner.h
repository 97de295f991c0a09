#pragma once
// A card scan in the background for a window: progress and the result arrive as
// signals on the thread that owns the scanner, so the event loop never waits for a
// movie file.

#include "drives/BackgroundWorkers.h"
#include "drives/CardScan.h"

#include <QObject>

#include <functional>

namespace tvx::drives {

class CardScanner : public QObject {
    Q_OBJECT
public:
    using ScanFunction = std::function<CardScanResult(const QStringList& roots, const CardScanOptions& options,
                                                      const std::atomic_bool& cancel, const ScanProgress& progress)>;

    // scan reads the card (scanCard unless a test stands in for it).
    explicit CardScanner(QObject* parent = nullptr, ScanFunction scan = {});
    ~CardScanner() override;

    // Starts a scan. One that still runs is cancelled and left to end on its own, without
    // waiting for it: nothing it tells afterwards reaches the signals.
    void start(const QStringList& roots, const CardScanOptions& options);
    void cancel();
    // For the scans started from now on.
    void setScanFunction(ScanFunction scan);
    bool isRunning() const { return mRunning; }
    // Scans whose worker has not ended yet, cancelled ones included.
    int workerCount() const { return mWorkers.running(); }

signals:
    // secondsLeft is negative while too little has been read to tell.
    void progressed(int done, int total, double secondsLeft);
    void finished(const tvx::drives::CardScanResult& result);

private:
    ScanFunction mScan;
    bool mRunning = false;
    quint64 mGeneration = 0;
    // Last: destroyed first, so every worker has ended before the rest of the scanner goes.
    BackgroundWorkers mWorkers;
};

} // namespace tvx::drives
