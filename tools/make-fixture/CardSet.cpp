#include "tools/make-fixture/CardSet.h"

#include "tools/make-fixture/FixtureSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tvx::fixture {
namespace {

constexpr int kClipSeconds = 20;

struct CardClip {
    const char* name;
    DriveKind drive;
    int driveOffsetSeconds;
    const char* clock;     // the recorder's clock at the clip's start (UTC)
    const char* fileStart; // when the clip really began, for its file time
    bool noFix;
};

// Three drives: a town drive of four clips (one of them with its clock reset to 2000), a
// highway drive of three (the last without a fix), and a parked clip with a damaged one
// after it.
const CardClip kClips[] = {
    {"20260517_080000.MOV", DriveKind::City, 0, "2026-05-17T08:00:00", "2026-05-17T08:00:00", false},
    {"20260517_080020.MOV", DriveKind::City, 20, "2026-05-17T08:00:20", "2026-05-17T08:00:20", false},
    {"20260517_080040.AVI", DriveKind::City, 40, "2026-05-17T08:00:40", "2026-05-17T08:00:40", false},
    {"20260517_080100.MOV", DriveKind::City, 60, "2000-01-01T00:00:00", "2026-05-17T08:01:00", false},
    {"20260517_081000.MOV", DriveKind::Highway, 0, "2026-05-17T08:10:00", "2026-05-17T08:10:00", false},
    {"20260517_081020.MOV", DriveKind::Highway, 20, "2026-05-17T08:10:20", "2026-05-17T08:10:20", false},
    {"20260517_081040.MOV", DriveKind::Highway, 40, "2026-05-17T08:10:40", "2026-05-17T08:10:40", true},
    {"20260517_090000.MOV", DriveKind::Parked, 0, "2026-05-17T09:00:00", "2026-05-17T09:00:00", false},
};

QDateTime utc(const char* text)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool setModified(const QString& path, const QDateTime& when, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(when, QFileDevice::FileModificationTime))
        return fail(error, QStringLiteral("cannot set the time of %1").arg(path));
    return true;
}

FixtureOptions clipOptions(DriveKind drive, int offset, const QDateTime& clock, bool noFix)
{
    FixtureOptions o;
    o.durationSeconds = kClipSeconds;
    o.fps = 2;
    o.frameSize = QSize(96, 54);
    o.drive = drive;
    o.driveOffsetSeconds = offset;
    o.startTime = clock;
    o.noFix = noFix;
    o.jpegQuality = 40;
    return o;
}

} // namespace

bool writeCard(const QString& dir, const std::function<void(const WrittenMovie&)>& report, QString* error)
{
    const QString movies = QDir(dir).filePath(QStringLiteral("DCIM/Movie"));
    if (!QDir().mkpath(movies) || !QDir().mkpath(QDir(dir).filePath(QStringLiteral("DCIM/.thumbs")))
        || !QDir().mkpath(QDir(dir).filePath(QStringLiteral("Backup"))))
        return fail(error, QStringLiteral("cannot make the folders of %1").arg(dir));

    for (const CardClip& clip : kClips) {
        const QString path = QDir(movies).filePath(QString::fromLatin1(clip.name));
        WrittenMovie m;
        if (!writeMovie(path, clipOptions(clip.drive, clip.driveOffsetSeconds, utc(clip.clock), clip.noFix), &m, error))
            return false;
        QFile::remove(path + QStringLiteral(".json"));
        // The recorder closes a clip at its end: that is its file time.
        if (!setModified(path, utc(clip.fileStart).addSecs(kClipSeconds), error))
            return false;
        if (report)
            report(m);
    }

    // Damaged: the first half of a clip, cut off before its tables (the card was pulled
    // while the recorder wrote).
    const QString whole = QDir(movies).filePath(QStringLiteral("20260517_090000.MOV"));
    const QString cut = QDir(movies).filePath(QStringLiteral("20260517_090020.MOV"));
    {
        QFile in(whole);
        QFile out(cut);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(error, QStringLiteral("cannot write %1").arg(cut));
        const QByteArray half = in.read(in.size() / 2);
        if (out.write(half) != half.size())
            return fail(error, QStringLiteral("cannot write %1").arg(cut));
    }
    if (!setModified(cut, utc("2026-05-17T09:00:30"), error))
        return false;

    // The traps: a thumbnail folder that is hidden, a link back to the card's top, the
    // first clip again by a link and as a copy.
    const QString first = QDir(movies).filePath(QString::fromLatin1(kClips[0].name));
    const QString hidden = QDir(dir).filePath(QStringLiteral("DCIM/.thumbs/20260517_080000.MOV"));
    const QString copy = QDir(dir).filePath(QStringLiteral("Backup/20260517_080000.MOV"));
    QFile::remove(hidden);
    QFile::remove(copy);
    if (!QFile::copy(first, hidden) || !QFile::copy(first, copy)
        || !setModified(copy, QFileInfo(first).lastModified(), error))
        return fail(error, QStringLiteral("cannot copy %1").arg(first));
    const QString loop = QDir(dir).filePath(QStringLiteral("DCIM/Movie/up"));
    const QString link = QDir(dir).filePath(QStringLiteral("DCIM/first.MOV"));
    QFile::remove(loop);
    QFile::remove(link);
    if (::symlink("../..", QFile::encodeName(loop).constData()) != 0
        || ::symlink("Movie/20260517_080000.MOV", QFile::encodeName(link).constData()) != 0)
        return fail(error, QStringLiteral("cannot make the links of %1").arg(dir));
    return true;
}

bool writeClipRun(const QString& dir, int count, int clipSeconds,
                  const std::function<void(const WrittenMovie&)>& report, QString* error)
{
    if (!QDir().mkpath(dir))
        return fail(error, QStringLiteral("cannot make %1").arg(dir));
    const QDateTime start = utc("2026-05-17T06:00:00");
    for (int i = 0; i < count; ++i) {
        const QDateTime clock = start.addSecs(qint64(i) * clipSeconds);
        const QString path =
            QDir(dir).filePath(clock.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".MOV"));
        FixtureOptions o = clipOptions(DriveKind::Highway, 0, clock, false);
        o.durationSeconds = clipSeconds;
        o.fps = 1;
        WrittenMovie m;
        if (!writeMovie(path, o, &m, error))
            return false;
        QFile::remove(path + QStringLiteral(".json"));
        if (!setModified(path, clock.addSecs(clipSeconds), error))
            return false;
        if (report)
            report(m);
    }
    return true;
}

} // namespace tvx::fixture
