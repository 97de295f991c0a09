// Capture names: the first is the described one, later ones never reuse a number that a
// file of the folder holds.

#include "document/CaptureFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using tvx::document::nextCaptureFileName;
using tvx::document::nextCapturePath;

TEST(CaptureFiles, NextNameAfterTheHighestNumber)
{
    const struct {
        QStringList names;
        const char* next;
    } cases[] = {
        {{}, "capture_1.tiff"},
        {{"notes.txt", "capture.tiff", "capture_x.tiff"}, "capture_1.tiff"},
        {{"capture_1.tiff"}, "capture_2.tiff"},
        {{"capture_1.tiff", "capture_2.tiff", "capture_3.tiff"}, "capture_4.tiff"},
        // A gap is not filled: the next capture comes after the last one taken.
        {{"capture_3.tiff"}, "capture_4.tiff"},
        {{"capture_9.tiff", "capture_10.tiff"}, "capture_11.tiff"},
        {{"capture_007.tiff"}, "capture_8.tiff"},
        // Other spellings are other files.
        {{"capture_5.TIFF", "capture_6.tiff.part", "xcapture_7.tiff", "capture_-2.tiff"}, "capture_1.tiff"},
        {{"capture_999999999.tiff"}, "capture_1000000000.tiff"},
        {{"capture_99999999999999999999999.tiff", "capture_2.tiff"}, "capture_3.tiff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextCaptureFileName(c.names).toStdString(), c.next) << c.names.join(',').toStdString();
}

TEST(CaptureFiles, FolderOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(nextCapturePath(dir.path()), dir.filePath("capture_1.tiff"));
    // Whatever holds a name takes it, a folder or a dangling link as much as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("capture_1.tiff"));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("capture_2.tiff")));
    EXPECT_EQ(nextCapturePath(dir.path()), dir.filePath("capture_3.tiff"));
    EXPECT_EQ(nextCapturePath(dir.filePath("missing")), dir.filePath("missing/capture_1.tiff"));
}
