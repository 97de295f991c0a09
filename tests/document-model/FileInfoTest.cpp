/*
 * Checks the texts getAndDisplayFileAttribute gives for a file named by an optional path or by a
 * URL. Inputs that name no local file, and a path with nothing behind it, are compared as whole
 * structs; real files are made in a temporary directory and checked text by text. Locale and time
 * zone are passed in where a result depends on them, so the machine's settings do not decide the
 * outcome. The lock test changes a file's attributes through an external command and skips itself
 * where that fails.
 */
#include "document/FileInfo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvx::document;

namespace {

// Uses EXPECT because gtest's ASSERT macros cannot return from a function that has a result, so a
// failure is recorded and the path still comes back. The QFile closes when it goes out of scope,
// before the caller examines the file.
QString makeFile(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size)); // sparse: quick even for megabytes
    return path;
}

TEST(FileInfo, PlaceholdersWhenNothingCanBeExamined)
{
    const FileAttributeTexts placeholders{"---", "---", QStringLiteral("---"), "---", "---"};
    EXPECT_EQ(getAndDisplayFileAttribute(std::optional<QString>()), placeholders);
    EXPECT_EQ(getAndDisplayFileAttribute(QUrl()), placeholders);
    EXPECT_EQ(getAndDisplayFileAttribute(QUrl(QStringLiteral("https://example.org/a.MOV"))), placeholders);
    // A file URL whose path is an address names no file here; its text is not shown as one.
    EXPECT_EQ(getAndDisplayFileAttribute(QUrl(QStringLiteral("file:http://127.0.0.1:1/a.MOV"))), placeholders);
}

TEST(FileInfo, MissingFileKeepsItsPath)
{
    const QString path = QStringLiteral("/no/such/dir/a.MOV");
    FileAttributeTexts expected{path, "---", QStringLiteral("---"), "---", "---"};
    EXPECT_EQ(getAndDisplayFileAttribute(std::optional<QString>(path)), expected);
    EXPECT_EQ(getAndDisplayFileAttribute(QUrl::fromLocalFile(path)), expected);
}

TEST(FileInfo, NormalFileShowsItsAttributesAndLeavesDurationAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = makeFile(dir, QStringLiteral("drive 1.MOV"), 3000);
    const QTimeZone utc = QTimeZone::utc();
    const FileAttributeTexts texts =
        getAndDisplayFileAttribute(QUrl::fromLocalFile(path), QLocale(QLocale::English, QLocale::UnitedStates), utc);
    EXPECT_EQ(texts.fileLocation, path);
    // No value here differs from the "---" of the placeholder cases: an existing file yields no
    // duration text at all.
    EXPECT_FALSE(texts.fileDuration.has_value());
    // 3000 / 1024 is about 2.93, and a started kilobyte counts as a whole one.
    EXPECT_EQ(texts.fileSize, QStringLiteral("3 KB"));
    EXPECT_EQ(texts.fileLocked, QStringLiteral("No"));
    const QDateTime shown = QDateTime::fromString(texts.fileCreatedDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(shown.isValid()) << texts.fileCreatedDate.toStdString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The parsed text carries no zone, so its date and time are read again as UTC, the zone passed
    // above. Two minutes leave room for the dropped fractions of a second and a slow run.
    EXPECT_LE(qAbs(QDateTime(shown.date(), shown.time(), utc).secsTo(now)), 120);
}

TEST(FileInfo, SizeInKilobytesWithTheLocaleGrouping)
{
    struct Case {
        qint64 bytes;
        QLocale::Language language;
        QLocale::Territory territory;
        const char* text;
    };
    const Case cases[] = {
        {0, QLocale::English, QLocale::UnitedStates, "0 KB"},
        {1, QLocale::English, QLocale::UnitedStates, "1 KB"},
        {1024, QLocale::English, QLocale::UnitedStates, "1 KB"},
        {1025, QLocale::English, QLocale::UnitedStates, "2 KB"},
        {999 * 1024, QLocale::English, QLocale::UnitedStates, "999 KB"},
        {1234 * 1024, QLocale::English, QLocale::UnitedStates, "1,234 KB"},
        {1234 * 1024, QLocale::German, QLocale::Germany, "1.234 KB"},
        {qint64{1234567} * 1024, QLocale::English, QLocale::UnitedStates, "1,234,567 KB"},
        {qint64{1234567} * 1024, QLocale::German, QLocale::Germany, "1.234.567 KB"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        // Cases of equal size share a name; opening for writing empties the earlier file before it
        // is resized.
        const QString path = makeFile(dir, QStringLiteral("f%1").arg(c.bytes), c.bytes);
        const FileAttributeTexts texts =
            getAndDisplayFileAttribute(std::optional<QString>(path), QLocale(c.language, c.territory));
        EXPECT_EQ(texts.fileSize, QString::fromUtf8(c.text)) << c.bytes << " " << c.text;
    }
}

// False also when chattr cannot be started or takes longer than ten seconds, since waitForFinished
// then fails.
bool runChattr(const char* flag, const QString& path)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {QString::fromLatin1(flag), path});
    return chattr.waitForFinished(10000) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

TEST(FileInfo, ImmutableFileIsLocked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = makeFile(dir, QStringLiteral("locked.MOV"), 10);
    // Setting the flag needs CAP_LINUX_IMMUTABLE and a file system that keeps it.
    if (!runChattr("+i", path))
        GTEST_SKIP() << "chattr +i is not possible here";
    const QString locked = getAndDisplayFileAttribute(std::optional<QString>(path)).fileLocked;
    ASSERT_TRUE(runChattr("-i", path)); // before any check, so the directory can be removed
    EXPECT_EQ(locked, QStringLiteral("Yes"));
    // A second look after clearing the flag shows that the answer follows the file's present
    // state.
    EXPECT_EQ(getAndDisplayFileAttribute(std::optional<QString>(path)).fileLocked, QStringLiteral("No"));
}

} // namespace
