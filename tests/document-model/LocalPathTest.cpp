// File names as bytes: a name that is not valid UTF-8 goes into a file URL and comes back out
// as the same bytes, and every other name as QUrl::fromLocalFile and toLocalFile have it.
#include "document/LocalPath.h"
#include "document/FileInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tvx::document;

namespace {

TEST(LocalPath, NamesGoIntoURLsAndComeBackAsTheirBytes)
{
    // A null url means the expected value is built through QString::fromUtf8. That can't work for
    // bytes that are not UTF-8, since the conversion replaces them, so those rows spell out the
    // percent-encoded text: 0xFF 0xFE must appear as %FF%FE.
    const struct {
        QByteArray path;
        const char* url; // null: as QUrl::fromLocalFile writes it
    } cases[] = {
        {"/media/sd/A.MOV", nullptr},
        {"/media/sd/drive 1.MOV", nullptr},
        {"/media/sd/100%.MOV", nullptr},
        {"/media/sd/S\xC3\xBC"
         "d.MOV",
         nullptr},
        {"/media/sd/bad\xFF\xFE.MOV", "file:///media/sd/bad%FF%FE.MOV"},
        {"/media/\xE9t\xE9/a.MOV", "file:///media/%E9t%E9/a.MOV"}, // a Latin-1 folder name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QUrl url = LocalPath::toUrl(c.path);
        if (c.url)
            EXPECT_EQ(url.toEncoded(), QByteArray(c.url));
        else
            EXPECT_EQ(url, QUrl::fromLocalFile(QString::fromUtf8(c.path)));
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(LocalPath::fromUrl(url), c.path);
        // Through the text a playlist stores.
        EXPECT_EQ(LocalPath::fromUrl(QUrl(QString::fromUtf8(url.toEncoded()))), c.path);
    }
    // A URL that is not a file URL, and an empty one, have no local path; the answer is an empty
    // name.
    EXPECT_TRUE(LocalPath::fromUrl(QUrl(QStringLiteral("https://example.org/a.MOV"))).isEmpty());
    EXPECT_TRUE(LocalPath::fromUrl(QUrl()).isEmpty());
}

TEST(LocalPath, AbsoluteIsCleanedAgainstTheCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Asked for again after the change, because the system may spell the folder differently from
    // dir.path(), for example when a symbolic link leads to it.
    const QByteArray here = QFile::encodeName(QDir::currentPath());
    const struct {
        QByteArray path;
        QByteArray absolute;
    } cases[] = {
        {"a.MOV", here + "/a.MOV"},
        {"sub/../bad\xFF.MOV", here + "/bad\xFF.MOV"},
        {"./x//y/./z.MOV", here + "/x/y/z.MOV"},
        {"/media//sd/../card/A.MOV", "/media/card/A.MOV"},
        {"/../A.MOV", "/A.MOV"},
    };
    // The check does not stop the test, so the current folder, which the whole process shares, is
    // put back even after a mismatch. The folders named need not exist: "sub/.." is removed as
    // text, and ".." at the root stays at the root.
    for (const auto& c : cases)
        EXPECT_EQ(LocalPath::absolute(c.path), c.absolute) << c.path.toStdString();
    QDir::setCurrent(previous);
}

TEST(LocalPath, TheFileInformationFindsANameThatIsNotUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path()) + "/bad\xFF\xFE.MOV";
    // Made with the system call because QFile takes a QString, which can't hold 0xFF 0xFE
    // unchanged.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "1234", 4), 4);
    ::close(fd);
    const FileAttributeTexts texts = getAndDisplayFileAttribute(LocalPath::toUrl(path));
    // Four bytes show as 1 KB, not 0 KB.
    EXPECT_EQ(texts.fileSize, QStringLiteral("1 KB"));
    EXPECT_EQ(texts.fileLocation, QFile::decodeName(path));
}

} // namespace
