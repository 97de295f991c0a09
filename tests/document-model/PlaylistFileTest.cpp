// The playlist file on disk: what is read (regular files only, never past the limit) and how a
// failed write leaves the old file.
#include "document/PlaylistFile.h"

#include "tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tvx::document;

namespace {

// 64 MB, for reads in which the size is not what is tested.
constexpr qsizetype kLimit = 64 * 1024 * 1024;

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

// ASSERT needs a function that returns void, and a failure ends only this helper, not the calling
// test. The file is closed on return, so the contents are on disk for the next step.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened from passing as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(PlaylistFileRead, RefusesWhatIsNotARegularFileAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zero = dir.filePath(QStringLiteral("zero.tvxplaylist"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString fifo = dir.filePath(QStringLiteral("pipe.tvxplaylist"));
    ASSERT_EQ(::mkfifo(local(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.tvxplaylist"));
    ASSERT_TRUE(QDir().mkdir(folder));

    // An endless device would fill the memory, and a pipe without a writer would block the
    // open for ever: the test would not end.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {zero, QStringLiteral("Not a regular file")},
        {QStringLiteral("/dev/urandom"), QStringLiteral("Not a regular file")},
        {fifo, QStringLiteral("Not a regular file")},
        {folder, QStringLiteral("Is a directory")},
        {dir.filePath(QStringLiteral("missing")), QStringLiteral("No such file or directory")},
    };
    for (const auto& c : cases) {
        const PlaylistFile::ReadOutcome outcome = PlaylistFile::read(local(c.path), kLimit);
        EXPECT_FALSE(outcome.ok) << c.path.toStdString();
        // tooLarge is reserved for the limit; a wrong kind of file or a missing one must not set
        // it.
        EXPECT_FALSE(outcome.tooLarge) << c.path.toStdString();
        EXPECT_EQ(outcome.errorDescription, c.reason) << c.path.toStdString();
        EXPECT_TRUE(outcome.data.isEmpty());
    }
}

TEST(PlaylistFileRead, TheLimitIsCountedWhileReading)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.tvxplaylist"));
    // 204807 bytes; the odd 7 make the last chunk a partial one.
    const QByteArray bytes(200 * 1024 + 7, 'x'); // several read chunks
    writeBytes(path, bytes);

    // The limit is inclusive: a file of exactly that many bytes is read whole, and one byte less
    // in the limit refuses it.
    PlaylistFile::ReadOutcome atLimit = PlaylistFile::read(local(path), bytes.size());
    ASSERT_TRUE(atLimit.ok) << atLimit.errorDescription.toStdString();
    EXPECT_EQ(atLimit.data, bytes);

    const PlaylistFile::ReadOutcome over = PlaylistFile::read(local(path), bytes.size() - 1);
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(over.tooLarge);
    // A file over the limit gets the same message as one that is no playlist, so callers tell the
    // two apart by tooLarge.
    EXPECT_EQ(over.errorDescription, QStringLiteral("The file is not a TVX Player playlist."));

    // A regular file whose size says nothing: the kernel's files give 0 and have contents.
    const PlaylistFile::ReadOutcome unsized = PlaylistFile::read("/proc/self/maps", 16);
    EXPECT_FALSE(unsized.ok);
    EXPECT_TRUE(unsized.tooLarge);
    // With room enough the same file is read, so its reported size of 0 is not itself a reason to
    // refuse it.
    EXPECT_TRUE(PlaylistFile::read("/proc/self/maps", kLimit).ok);
}

TEST(PlaylistFileWrite, ReplacesTheFileKeepingItsModeAndLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trip.tvxplaylist"));
    writeBytes(path, "old");
    // A mode other than the usual 0644 of a new file, so losing it in the replacement would be
    // noticed.
    ASSERT_EQ(::chmod(local(path).constData(), 0640), 0);
    const QString link = dir.filePath(QStringLiteral("link.tvxplaylist"));
    ASSERT_TRUE(QFile::link(path, link));

    // Written through the link: the target must get the new contents and the link must remain a
    // link. A null string means success; otherwise the string is the reason.
    EXPECT_TRUE(PlaylistFile::write(local(link), "new contents").isNull());
    EXPECT_EQ(contents(path), QByteArray("new contents"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(local(path).constData(), &st), 0);
    // The mask removes the file type bits and keeps the permissions, including set-ID and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Just the playlist and its link, with no temporary file beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

    // A new file is made too; a folder that is not there is the system's reason.
    EXPECT_TRUE(PlaylistFile::write(local(dir.filePath(QStringLiteral("new.tvxplaylist"))), "x").isNull());
    EXPECT_EQ(PlaylistFile::write(local(dir.filePath(QStringLiteral("no/such/p"))), "x"),
              QStringLiteral("No such file or directory"));
}

TEST(PlaylistFileWrite, NeverReplacesAFolderOrADevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString null = dir.filePath(QStringLiteral("null.tvxplaylist"));
    // Replacing by name would turn this link into a regular file, and writing through it would
    // lose the data without an error, so the write has to be refused.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), null));
    EXPECT_EQ(PlaylistFile::write(local(folder), "x"), QStringLiteral("Is a directory"));
    EXPECT_EQ(PlaylistFile::write(local(null), "x"), QStringLiteral("Not a regular file"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(null).isSymLink());
    // Both entries are still there and nothing was added.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

TEST(PlaylistFileWrite, AShortWriteLeavesTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trip.tvxplaylist"));
    const QByteArray old(5000, 'o');
    writeBytes(path, old);
    // 192180 bytes against a limit of 65536: a first write can take 65536 and leaves 126644 to
    // fail. Taking the partial count for success would put a cut file in place of the old one.
    const QByteArray bigger(192180, 'n');
    QString why;
    {
        // The first write() takes the 64 KB that fit, only the next one fails.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        why = PlaylistFile::write(local(path), bigger);
    }
    EXPECT_EQ(why, QStringLiteral("File too large"));
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
    // The same write, with room for it.
    EXPECT_TRUE(PlaylistFile::write(local(path), bigger).isNull());
    // Succeeds once the limit is gone, so the failure came from the limit and left nothing behind
    // that blocks a second try.
    EXPECT_EQ(contents(path), bigger);
}

} // namespace
