/*
 * Checks which movie files a folder walk finds: each file once, within a depth, by suffix, with
 * missing roots reported and cancelling honoured. The tests run findMovieFiles on the test card,
 * whose links and backup copy make the awkward cases, and compare paths relative to the card so
 * that its location does not matter. It also defines copyOfClips, a helper with external linkage
 * that makes a writable stand-alone folder of the clips.
 */
#include "drives/FolderScan.h"

#include "CardTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tvx::drives {

namespace testing {
// The copies lie flat in the temporary folder, which is deleted with the returned pointer, so the
// caller must keep it as long as the files are used.
std::unique_ptr<QTemporaryDir> copyOfClips()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QDir clips(cardFile(QStringLiteral("DCIM/Movie")));
    for (const QFileInfo& info : clips.entryInfoList(QDir::Files)) {
        const QString target = dir->filePath(info.fileName());
        if (QFile::copy(info.absoluteFilePath(), target)) {
            QFile copy(target);
            copy.open(QIODevice::ReadWrite);
            // A copied file gets a modification time of its own, so the original's is put back. Qt
            // sets file times on an open file, hence the open before it.
            copy.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
        }
    }
    return dir;
}

} // namespace testing

namespace {

using testing::cardDir;
using testing::cardFile;
using testing::cardSuffixes;

QStringList relativePaths(const FolderScanResult& result)
{
    QStringList paths;
    for (const FoundMovie& movie : result.movies) {
        paths << QDir(cardDir()).relativeFilePath(movie.path);
    }
    return paths;
}

TEST(FolderScan, FindsEachClipOnceSkippingHiddenFoldersAndLinkLoops)
{
    const FolderScanResult result = findMovieFiles({cardDir()}, cardSuffixes());
    // The link DCIM/first.MOV is the first clip again and DCIM/Movie/up leads back to the
    // top; the copy in Backup is a file of its own (the grouping finds it out).
    EXPECT_EQ(relativePaths(result), (QStringList{"Backup/20260517_080000.MOV", "DCIM/Movie/20260517_080000.MOV",
                                                  "DCIM/Movie/20260517_080020.MOV", "DCIM/Movie/20260517_080040.AVI",
                                                  "DCIM/Movie/20260517_080100.MOV", "DCIM/Movie/20260517_081000.MOV",
                                                  "DCIM/Movie/20260517_081020.MOV", "DCIM/Movie/20260517_081040.MOV",
                                                  "DCIM/Movie/20260517_090000.MOV", "DCIM/Movie/20260517_090020.MOV"}));
    EXPECT_TRUE(result.problems.empty());
    EXPECT_FALSE(result.cancelled);
    for (const FoundMovie& movie : result.movies) {
        // The expected size is that of the file on disk, so each entry must carry the data of its
        // own path.
        EXPECT_EQ(movie.size, QFileInfo(movie.path).size()) << movie.path.toStdString();
        EXPECT_GT(movie.modifiedMs, 0);
    }
}

TEST(FolderScan, DepthLimitsSuffixesAndRoots)
{
    struct Case {
        const char* name;
        QStringList roots;
        QStringList suffixes;
        int depth;
        int found;
    };
    // Depth 0 looks at the root's own files and 1 adds those of its direct subfolders; 12 is deep
    // enough for the whole card. The last row spells one folder in two ways and must still give 10
    // movies, not 20.
    const Case cases[] = {
        {"top only", {cardDir()}, cardSuffixes(), 0, 0},
        {"one down", {cardDir()}, cardSuffixes(), 1, 2}, // Backup's copy and DCIM/first.MOV's target
        {"avi only", {cardDir()}, {QStringLiteral("AVI")}, 12, 1},
        {"a file as root", {cardFile("DCIM/Movie/20260517_080000.MOV")}, cardSuffixes(), 12, 1},
        {"the same root twice", {cardDir(), cardDir() + "/DCIM/.."}, cardSuffixes(), 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(findMovieFiles(c.roots, c.suffixes, c.depth).movies.size()), c.found);
    }
}

TEST(FolderScan, MissingRootIsAProblemNotASilentNothing)
{
    const FolderScanResult result = findMovieFiles({cardFile("no-such-folder")}, cardSuffixes());
    EXPECT_TRUE(result.movies.empty());
    ASSERT_EQ(result.problems.size(), 1u);
    // The system's own wording is expected, so the reason can be shown to a user as it is.
    EXPECT_EQ(result.problems[0].reason.toStdString(), "No such file or directory");
}

TEST(FolderScan, CancelEndsTheWalk)
{
    // Set before the walk begins, so the result must be marked cancelled and hold no movies at
    // all.
    std::atomic_bool cancel{true};
    const FolderScanResult result = findMovieFiles({cardDir()}, cardSuffixes(), 12, &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.movies.empty());
}

} // namespace
} // namespace tvx::drives
