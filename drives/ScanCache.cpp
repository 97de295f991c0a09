#include "drives/ScanCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

namespace tvx::drives {
namespace {

// Raised whenever what a summary holds, or how a reader reads, changes: older entries
// then no longer answer.
constexpr int kSummaryFormat = 1;

QString nextConnectionName()
{
    static std::atomic_int counter{0};
    return QStringLiteral("tvx-scan-cache-%1").arg(counter.fetch_add(1));
}

QVariant optionalValue(const std::optional<qint64>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

} // namespace

ScanCache::ScanCache(const QString& path) : mConnection(nextConnectionName())
{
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
    query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // A cache: a commit lost to a power cut is read again next time, so a write need not
    // wait for the disk. With the log the file itself stays whole either way.
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS clips ("
                                   " path BLOB PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL,"
                                   " format INTEGER NOT NULL, state INTEGER NOT NULL, duration REAL NOT NULL,"
                                   " fixes INTEGER NOT NULL, valid_fixes INTEGER NOT NULL,"
                                   " clock_start INTEGER, last_fix INTEGER,"
                                   " distance REAL NOT NULL, max_speed REAL NOT NULL, moving REAL NOT NULL)"))) {
        mError = query.lastError().text();
        return;
    }
    mOpen = true;
}

ScanCache::~ScanCache()
{
    mFind.reset(); // before its connection goes
    {
        QSqlDatabase db = QSqlDatabase::database(mConnection, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(mConnection);
}

std::optional<ClipSummary> ScanCache::find(const FoundMovie& file) const
{
    if (!mOpen) {
        return std::nullopt;
    }
    if (!mFind) {
        mFind = std::make_unique<QSqlQuery>(QSqlDatabase::database(mConnection, false));
        mFind->setForwardOnly(true);
        if (!mFind->prepare(QStringLiteral("SELECT state, duration, fixes, valid_fixes, clock_start, last_fix,"
                                           " distance, max_speed, moving FROM clips WHERE path = ? AND size = ?"
                                           " AND modified = ? AND format = ?"))) {
            mFind.reset();
            return std::nullopt;
        }
    }
    QSqlQuery& query = *mFind;
    query.addBindValue(QFile::encodeName(file.path));
    query.addBindValue(file.size);
    query.addBindValue(file.modifiedMs);
    query.addBindValue(kSummaryFormat);
    if (!query.exec() || !query.next()) {
        query.finish();
        return std::nullopt;
    }
    const int state = query.value(0).toInt();
    if (state < int(ClipState::Telemetry) || state > int(ClipState::NoTelemetry)) {
        query.finish();
        return std::nullopt;
    }
    ClipSummary clip;
    clip.path = file.path;
    clip.size = file.size;
    clip.modifiedMs = file.modifiedMs;
    clip.state = ClipState(state);
    clip.durationSeconds = query.value(1).toDouble();
    clip.fixCount = query.value(2).toInt();
    clip.validFixCount = query.value(3).toInt();
    if (!query.value(4).isNull()) {
        clip.clockStartMs = query.value(4).toLongLong();
    }
    if (!query.value(5).isNull()) {
        clip.lastFixMs = query.value(5).toLongLong();
    }
    clip.distanceMeters = query.value(6).toDouble();
    clip.maxSpeedKmh = query.value(7).toDouble();
    clip.movingSeconds = query.value(8).toDouble();
    query.finish();
    return clip;
}

bool ScanCache::store(const std::vector<ClipSummary>& clips)
{
    if (!mOpen) {
        return false;
    }
    if (mFind) {
        mFind->finish();
    }
    QSqlDatabase db = QSqlDatabase::database(mConnection, false);
    if (!db.transaction()) {
        mError = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO clips (path, size, modified, format, state, duration, fixes,"
                                 " valid_fixes, clock_start, last_fix, distance, max_speed, moving)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const ClipSummary& clip : clips) {
        if (clip.state == ClipState::Unreadable) {
            continue;
        }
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
