/*
 * Keeps clip summaries in one SQLite table keyed by the encoded path, and answers look-ups from it
 * in batches. The constructor opens the database and makes the table; the other methods fetch the
 * same connection by its name and do nothing useful unless that succeeded. Look-ups choose between
 * reading whole folders as key ranges and asking for names in groups, and both ways pass their
 * rows through one check of size, time and format. A failed look-up is simply a miss, while a
 * failed write is rolled back or reported through the error string.
 */
#include "drives/ScanCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace tvx::drives {
namespace {

// Raised whenever what a summary holds, or how a reader reads, changes: older entries
// then no longer answer.
constexpr int kSummaryFormat = 1;

// SQLite takes at most 999 values in one statement where it is built with its old limit.
constexpr std::size_t kLookUpsPerStatement = 500;
// Files in more folders than this are looked up by name.
constexpr qsizetype kMostFolderRanges = 16;

QString nextConnectionName()
{
    // Qt keeps connections in one table for the whole process, so two caches sharing a name would
    // replace each other's connection. The atomic counter keeps names distinct across threads.
    static std::atomic_int counter{0};
    return QStringLiteral("tvx-scan-cache-%1").arg(counter.fetch_add(1));
}

QVariant optionalValue(const std::optional<qint64>& value)
{
    // A missing time is bound as NULL, which findAll can tell from a real time of 0.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

} // namespace

ScanCache::ScanCache(const QString& path) : mConnection(nextConnectionName())
{
    // SQLite creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnection);
    db.setDatabaseName(path);
    if (!db.open()) {
        mError = db.lastError().text();
        return;
    }
    QSqlQuery query(db);
    // Another process may be scanning too; wait for its write rather than failing.
    query.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    // With the write-ahead log, readers can go on while another connection writes.
    query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // A cache: a commit lost to a power cut is read again next time, so a write need not
    // wait for the disk. With the log the file itself stays whole either way.
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The path is a BLOB, so keys compare byte by byte; the folder ranges in findAll depend on
    // that order. An existing table is left as it is, whatever its columns.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS clips ("
                                   " path BLOB PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL,"
                                   " format INTEGER NOT NULL, state INTEGER NOT NULL, duration REAL NOT NULL,"
                                   " fixes INTEGER NOT NULL, valid_fixes INTEGER NOT NULL,"
                                   " clock_start INTEGER, last_fix INTEGER,"
                                   " distance REAL NOT NULL, max_speed REAL NOT NULL, moving REAL NOT NULL)"))) {
        mError = query.lastError().text();
        return;
    }
    // Set only after the table exists. Until then look-ups return misses and store() returns
    // false.
    mOpen = true;
}

ScanCache::~ScanCache()
{
    {
        // The inner block ends the handle's life before removeDatabase, which expects no handle to
        // the connection to remain. The false keeps Qt from reopening a connection that failed to
        // open.
        QSqlDatabase db = QSqlDatabase::database(mConnection, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(mConnection);
}

std::optional<ClipSummary> ScanCache::find(const FoundMovie& file) const
{
    // findAll returns one element per file even when the database is closed, so front() is valid.
    return findAll({file}).front();
}

std::vector<std::optional<ClipSummary>> ScanCache::findAll(const std::vector<FoundMovie>& files) const
{
    // Everything starts as a miss. The early returns below therefore give what was found so far,
    // and the caller can read the other clips afresh.
    std::vector<std::optional<ClipSummary>> found(files.size());
    if (!mOpen || files.empty()) {
        return found;
    }
    QHash<QByteArray, std::size_t> byPath;
    std::vector<QByteArray> names;
    names.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        names.push_back(QFile::encodeName(files[i].path));
        byPath.insert(names.back(), i);
    }
    QSqlDatabase db = QSqlDatabase::database(mConnection, false);
    const QString columns = QStringLiteral("SELECT path, size, modified, format, state, duration, fixes, valid_fixes,"
                                           " clock_start, last_fix, distance, max_speed, moving FROM clips");
    auto takeRows = [&](QSqlQuery& query) {
        while (query.next()) {
            const auto at = byPath.constFind(query.value(0).toByteArray());
            // A folder range also brings rows of files that were not asked for, including those in
            // its subfolders.
            if (at == byPath.cend()) {
                continue;
            }
            const FoundMovie& file = files[*at];
            // An entry answers only for the same size, time and summary format.
            if (query.value(1).toLongLong() != file.size || query.value(2).toLongLong() != file.modifiedMs
                || query.value(3).toInt() != kSummaryFormat) {
                continue;
            }
            const int state = query.value(4).toInt();
            // A number outside this span is not turned into a ClipState; the clip counts as a
            // miss.
            if (state < int(ClipState::Telemetry) || state > int(ClipState::NoTelemetry)) {
                continue;
            }
            ClipSummary clip;
            clip.path = file.path;
            clip.size = file.size;
            clip.modifiedMs = file.modifiedMs;
            clip.state = ClipState(state);
            clip.durationSeconds = query.value(5).toDouble();
            clip.fixCount = query.value(6).toInt();
            clip.validFixCount = query.value(7).toInt();
            if (!query.value(8).isNull()) {
                clip.clockStartMs = query.value(8).toLongLong();
            }
            if (!query.value(9).isNull()) {
                clip.lastFixMs = query.value(9).toLongLong();
            }
            clip.distanceMeters = query.value(10).toDouble();
            clip.maxSpeedKmh = query.value(11).toDouble();
            clip.movingSeconds = query.value(12).toDouble();
            found[*at] = std::move(clip);
        }
    };

    // A card keeps its clips in a few folders: the rows under each folder are one range
    // of the key, read with one statement of two values.
    QSet<QByteArray> folders;
    for (const QByteArray& name : names) {
        const qsizetype slash = name.lastIndexOf('/');
        // The slash stays in the key: "/card/a/1.mp4" gives "/card/a/". A name without a slash
        // adds an empty entry, which sends the whole batch to the look-up by name.
        folders.insert(slash >= 0 ? name.left(slash + 1) : QByteArray());
        if (folders.size() > kMostFolderRanges) {
            break;
        }
    }
    // An empty folder has no last byte to raise, so end.back() below relies on this test.
    if (folders.size() <= kMostFolderRanges && !folders.contains(QByteArray())) {
        for (const QByteArray& folder : std::as_const(folders)) {
            // Keys from folder + "/" up to (not including) folder + "0", the byte after "/".
            QByteArray end = folder;
            // For "/card/a/" the bound is "/card/a0": "/card/a/9.mp4" sorts below it, while
            // "/card/ab/1.mp4" sorts above it and stays out.
            end.back() = char('/' + 1);
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.prepare(columns + QStringLiteral(" WHERE path >= ? AND path < ?"))) {
                return found;
            }
            query.addBindValue(folder);
            query.addBindValue(end);
            if (!query.exec()) {
                return found;
            }
            takeRows(query);
        }
        return found;
    }
    // 1200 names go out as statements of 500, 500 and 200 values.
    for (std::size_t from = 0; from < names.size(); from += kLookUpsPerStatement) {
        const std::size_t count = std::min(kLookUpsPerStatement, names.size() - from);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        QString placeholders = QStringLiteral("?");
        for (std::size_t k = 1; k < count; ++k) {
            placeholders += QStringLiteral(",?");
        }
        if (!query.prepare(columns + QStringLiteral(" WHERE path IN (%1)").arg(placeholders))) {
            return found;
        }
        for (std::size_t k = 0; k < count; ++k) {
            query.addBindValue(names[from + k]);
        }
        if (!query.exec()) {
            return found;
        }
        takeRows(query);
    }
    return found;
}

bool ScanCache::store(const std::vector<ClipSummary>& clips)
{
    if (!mOpen) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(mConnection, false);
    // One transaction means one commit for the whole batch instead of one per clip, and a failure
    // part way leaves none of the batch behind.
    if (!db.transaction()) {
        mError = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // Prepared once and run for each clip. The path is the primary key, so a clip that changed on
    // disk, or was stored in an older format, replaces its old row.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO clips (path, size, modified, format, state, duration, fixes,"
                                 " valid_fixes, clock_start, last_fix, distance, max_speed, moving)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const ClipSummary& clip : clips) {
        if (clip.state == ClipState::Unreadable) {
            continue;
        }
        // Values bind by position, so these calls must keep the order of the column list above.
        // The path goes in as bytes, the same type findAll binds; SQLite would not match text
        // against a BLOB.
        query.addBindValue(QFile::encodeName(clip.path));
        query.addBindValue(clip.size);
        query.addBindValue(clip.modifiedMs);
        query.addBindValue(kSummaryFormat);
        query.addBindValue(int(clip.state));
        query.addBindValue(clip.durationSeconds);
        query.addBindValue(clip.fixCount);
        query.addBindValue(clip.validFixCount);
        query.addBindValue(optionalValue(clip.clockStartMs));
        query.addBindValue(optionalValue(clip.lastFixMs));
        query.addBindValue(clip.distanceMeters);
        query.addBindValue(clip.maxSpeedKmh);
        query.addBindValue(clip.movingSeconds);
        if (!query.exec()) {
            // The message is taken before the rollback, which may set an error of its own.
            mError = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        mError = db.lastError().text();
        return false;
    }
    return true;
}

QString ScanCache::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/clips.sqlite");
}

} // namespace tvx::drives
