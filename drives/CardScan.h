#pragma once
// Reading every clip of a card: the files are found, the cache answers what it can, and
// the rest are read on a pool of threads. Nothing here touches a window; CardScanner
// runs this off the GUI thread.

#include "drives/ClipSummary.h"
#include "drives/FolderScan.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace tvx::drives {

struct CardScanOptions {
    QStringList suffixes; // movie files to look for (the reader table's)
    int maxDepth = kDefaultFolderDepth;
    QString cachePath; // empty: no cache
    int threads = 0;   // 0: one per core
};

struct CardScanResult {
    std::vector<ClipSummary> clips;    // every file found and read, readable or not
    std::vector<ScanProblem> problems; // folders that could not be listed
    int readFromCache = 0;
    bool cancelled = false;
    QString message; // why a scan ended early, for the user
};

// done and total count files; called from worker threads, never concurrently.
using ScanProgress = std::function<void(int done, int total)>;

// The summary of one file, read now. A file that changes while it is read (a recorder
// still writing it, a copy still arriving) is read again.
ClipSummary readClipSummary(const FoundMovie& file);

CardScanResult scanCard(const QStringList& roots, const CardScanOptions& options, const std::atomic_bool& cancel,
                        const ScanProgress& progress = {});

} // namespace tvx::drives
