#pragma once
// Clip summaries kept between runs in one SQLite file under the user's cache folder, so
// that opening the same card again reads no movie. An entry answers only for the same
// path, size and modification time, and only for the summary format it was written in.

#include "drives/ClipSummary.h"

#include <QString>

#include <optional>
#include <vector>

namespace tvx::drives {

class ScanCache {
public:
    // Opens (making it where needed) the database at path; connection names are
    // per object, so each thread that scans opens its own.
    explicit ScanCache(const QString& path);
    ~ScanCache();
    ScanCache(const ScanCache&) = delete;
    ScanCache& operator=(const ScanCache&) = delete;

    bool isOpen() const { return mOpen; }
    QString errorString() const { return mError; }

    std::optional<ClipSummary> find(const FoundMovie& file) const;
    // The same for many files at once (one answer per file, in their order): a card's
    // hundreds of look-ups in a few statements.
    std::vector<std::optional<ClipSummary>> findAll(const std::vector<FoundMovie>& files) const;
    // Writes all in one transaction. Unreadable clips are not kept: a damaged file is
    // read again next time, in case it was only a bad moment of the card.
    bool store(const std::vector<ClipSummary>& clips);

    // The default place: clips.sqlite in the application's cache folder.
    static QString defaultPath();

private:
    QString mConnection;
    bool mOpen = false;
    QString mError;
};

} // namespace tvx::drives
