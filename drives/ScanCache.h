#pragma once
// Clip summaries kept between runs in one SQLite file under the user's cache folder, so
// that opening the same card again reads no movie. An entry answers only for the same
// path, size and modification time, and only for the summary format it was written in.

#include "drives/ClipSummary.h"

#include <QString>

#include <memory>

#include <optional>
#include <vector>

class QSqlQuery;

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
    // Writes all in one transaction. Unreadable clips are not kept: a damaged file is
    // read again next time, in case it was only a bad moment of the card.
    bool store(const std::vector<ClipSummary>& clips);

    // The default place: clips.sqlite in the application's cache folder.
    static QString defaultPath();

private:
    QString mConnection;
    // Prepared once: a card's hundreds of look-ups would otherwise each compile the
    // statement again.
    mutable std::unique_ptr<QSqlQuery> mFind;
    bool mOpen = false;
    QString mError;
};

} // namespace tvx::drives
