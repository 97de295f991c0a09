/*
 * Runs the playlist command inside the test process and checks its exit status, its output and the
 * files it leaves. Arguments go in as a list of strings, and what the command prints is collected
 * in strings, so no child process is needed. Playlists are written into temporary folders and read
 * back through the same command, which shows that the stored URLs no longer depend on the current
 * folder. Names that are not UTF-8 go through the full command line entry, because it also accepts
 * the undecoded words. The last test makes a write fail halfway with a limit on file size and
 * compares the old playlist byte for byte.
 */
#include "tools/tvx-telemetry/PlaylistCommand.h"

#include "document/KeyedArchive.h"
#include "document/LocalPath.h"
#include "tests/FileSizeLimit.h"
#include "tools/tvx-telemetry/Cli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tvx::document::LocalPath::fromUrl;
using tvx::tools::runPlaylistCommand;

namespace {

struct CommandRun {
    // Starts at -1, which none of the tests expects as a status.
    int status = -1;
    QString out;
    QString err;
};

CommandRun run(const QStringList& args)
{
    CommandRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = runPlaylistCommand(args, out, err);
    // The streams buffer their text, so it must be flushed into the strings before the result is
    // returned.
    out.flush();
    err.flush();
    return result;
}

TEST(PlaylistCommand, WritesAbsoluteFileURLsAndPrintsThemBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString playlist = dir.filePath(QStringLiteral("trip.tvxplaylist"));
    // One argument of each kind: a relative path to be cleaned, an absolute path, and a file URL
    // that is kept as it is.
    const CommandRun written = run({QStringLiteral("--write"), playlist, QStringLiteral("sub/../drive 1.MOV"),
                                    QStringLiteral("/media/sd/B.AVI"), QStringLiteral("file:///m/C.MOV")});
    // Restored ahead of the first check on the result, since a failing ASSERT leaves the test at
    // once and later tests would start in a removed folder.
    QDir::setCurrent(previous);
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.isEmpty());

    const CommandRun read = run({playlist});
    EXPECT_EQ(read.status, 0);
    // The canonical path, because the command sees the current folder with its symbolic links
    // resolved.
    const QString here = QUrl::fromLocalFile(QDir(dir.path()).canonicalPath()).toString(QUrl::FullyEncoded);
    EXPECT_EQ(read.out, here + QStringLiteral("/drive%201.MOV\nfile:///media/sd/B.AVI\nfile:///m/C.MOV\n"));
    EXPECT_TRUE(read.err.isEmpty());
}

TEST(PlaylistCommand, FailuresEndWithOneLineAndTheirStatus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString movie = dir.filePath(QStringLiteral("movie.MOV"));
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the data starts with zero bytes and would otherwise count as an
    // empty string. The literal is split after \x14 since the f of "ftyp" is a hex digit and would
    // join the escape.
    file.write("\0\0\0\x14"
               "ftypqt  ",
               12);
    file.close();

    struct Case {
        QStringList args;
        int status;
        // Empty where the exact wording is not checked; the line must then still begin with the
        // program's name.
        QString firstLine;
    };
    // Devices and pipes end at once instead of filling the memory or waiting for a writer.
    const QString zero = dir.filePath(QStringLiteral("zero.tvxplaylist"));
    // The link has a playlist's name, so the refusal must depend on what it leads to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString fifo = dir.filePath(QStringLiteral("fifo.tvxplaylist"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Status 1 stands for a file that can't be read or written, status 2 for a wrong number of
    // arguments.
    const Case cases[] = {
        {{movie}, 1, QStringLiteral("tvx-telemetry: %1: The file is not a TVX Player playlist.").arg(movie)},
        {{zero}, 1, QStringLiteral("tvx-telemetry: %1: Not a regular file").arg(zero)},
        {{fifo}, 1, QStringLiteral("tvx-telemetry: %1: Not a regular file").arg(fifo)},
        {{QStringLiteral("/dev/urandom")}, 1, QStringLiteral("tvx-telemetry: /dev/urandom: Not a regular file")},
        {{dir.filePath(QStringLiteral("missing"))},
         1,
         QStringLiteral("tvx-telemetry: %1: No such file or directory").arg(dir.filePath(QStringLiteral("missing")))},
        {{QStringLiteral("--write"), dir.filePath(QStringLiteral("no/such/dir/p")), movie}, 1, QString()},
        {{}, 2, QString()},
        {{QStringLiteral("--write")}, 2, QString()},
        {{movie, movie}, 2, QString()},
    };
    for (const Case& c : cases) {
        const CommandRun result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        const QString firstLine = result.err.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(firstLine.startsWith(QStringLiteral("tvx-telemetry: "))) << firstLine.toStdString();
        if (!c.firstLine.isEmpty()) {
            EXPECT_EQ(firstLine, c.firstLine);
        }
        // Only failures over a file are held to a single line; wrong usage may print more.
        if (c.status == 1) {
            EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
        }
    }
}

TEST(PlaylistCommand, NamesThatAreNotUtf8AreFoundWrittenAndReadAsTheirBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray movie = folder + "/bad\xFF\xFE.MOV";
    const int fd = ::open(movie.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd,
                      "\0\0\0\x14"
                      "ftypqt  ",
                      12),
              12); // a movie's first box, no telemetry
    ::close(fd);
    // The playlist's own name has a lone 0xE9, so both the file written and the file listed in it
    // test the handling of bytes.
    const QByteArray playlist = folder + "/list\xE9.tvxplaylist";

    // As main() hands them over: the decoded words, and the words as they came.
    const auto cli = [](const QList<QByteArray>& words) {
        // Decoding loses the invalid bytes, so these strings alone could not lead to the files;
        // the original words are passed along with them.
        QStringList decoded;
        for (const QByteArray& word : words)
            decoded.append(QFile::decodeName(word));
        CommandRun result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.status = tvx::tools::runTelemetryCli(decoded, out, err, words);
        out.flush();
        err.flush();
        return result;
    };
    const CommandRun written = cli({"playlist", "--write", playlist, movie});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    // Looks the file up by its exact bytes, which a playlist saved under a converted name would
    // not satisfy.
    EXPECT_EQ(::access(playlist.constData(), F_OK), 0);

    const CommandRun read = cli({"playlist", playlist});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    const QString printed = read.out.trimmed();
    EXPECT_TRUE(printed.endsWith(QStringLiteral("/bad%FF%FE.MOV"))) << printed.toStdString();
    // The stored URL leads back to the file.
    EXPECT_EQ(fromUrl(QUrl(printed)), movie);

    // The movie itself is found by the reading too.
    const CommandRun extracted = cli({movie});
    EXPECT_EQ(extracted.status, 0) << extracted.err.toStdString();
    EXPECT_TRUE(extracted.err.isEmpty());
    EXPECT_TRUE(extracted.out.contains(QStringLiteral("\"no-telemetry\""))) << extracted.out.toStdString();
}

TEST(PlaylistCommand, AFailedWriteKeepsTheOldPlaylistAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString playlist = dir.filePath(QStringLiteral("trip.tvxplaylist"));
    ASSERT_EQ(run({QStringLiteral("--write"), playlist, QStringLiteral("/media/sd/A.MOV")}).status, 0);
    QFile saved(playlist);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray old = saved.readAll();
    saved.close();

    QStringList args = {QStringLiteral("--write"), playlist};
    // The 800 URLs come to about 46 KB of text, and the archive's own objects for each item take
    // it past the 64 KB limit.
    for (int i = 0; i < 800; ++i)
        args.append(QStringLiteral("/media/sd/DCIM/Movie/2026_0101_120000_%1_front.MOV").arg(i));
    CommandRun failed;
    {
        // The inner block ends the limit before the checks, so it covers the one command and
        // nothing after it.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        failed = run(args);
    }
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, QStringLiteral("tvx-telemetry: %1: File too large\n").arg(playlist));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), old);
    // Hidden files are counted too, so a temporary file left by the failed write would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
