/*
 * Saves still pictures with saveFrame and checks the files, the GPS tags inside them and what a
 * failed save leaves in the folder. tokyo supplies a position made by framePosition, picture a
 * plain image, and leftovers lists the folder afterwards. The tags are read back by exiv2 where it
 * is installed. A full disk is imitated in a forked child process, so the test needs a POSIX
 * system. The last test covers free file names and a fix without a position.
 */
#include "export/FrameExport.h"
#include "export/SafeFileWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::exporting {
namespace {

// The first call creates the application and later calls do nothing. Qt keeps referring to argc
// and argv, so they are static like the application itself.
void app()
{
    static int argc = 1;
    static char name[] = "export_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
}

// The fix holds degrees times a hundred, not NMEA's degrees and minutes: 3568.0136 / 100 =
// 35.680136. Status 'A' matters, because framePosition gives no value for a 'V' fix and the result
// is dereferenced here.
FramePosition tokyo()
{
    telemetry::GPS_NMEA_INFO fix;
    fix.status = 'A';
    fix.latitude = 3568.0136f;   // 35.680136 degrees
    fix.longitude = 13976.4833f; // 139.764833
    fix.speedKnots = 21.6f;
    fix.course = 87.5f;
    fix.dateTime = QDateTime(QDate(2026, 5, 17), QTime(9, 30, 12), Qt::UTC);
    return *framePosition(fix);
}

QImage picture()
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 160));
    return image;
}

// Hidden files are listed too, so a temporary file with a leading dot would show. The names come
// sorted, which sets the order of the list compared with them.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(FrameExport, EachFormatCarriesThePositionThatExiv2ReadsBack)
{
    app();
    const QString exiv2 = QStandardPaths::findExecutable("exiv2");
    QTemporaryDir dir;
    for (const char* name : {"frame.png", "frame.jpg", "frame.tiff"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        QString error;
        ASSERT_TRUE(saveFrame(picture(), path, tokyo(), &error)) << error.toStdString();
        EXPECT_EQ(QImage(path).size(), QSize(320, 180));
        // Without exiv2 the saving, the picture size and the folder's contents are still checked.
        if (exiv2.isEmpty()) {
            continue;
        }
        QProcess read;
        read.start(exiv2, {"-Pkv", path});
        ASSERT_TRUE(read.waitForFinished(30000));
        const QString tags = QString::fromUtf8(read.readAllStandardOutput());
        // The multiline option lets the pattern match at each line of the output. The spaces
        // required after the key keep GPSLatitude from matching GPSLatitudeRef.
        auto tag = [&](const char* key) {
            const auto m = QRegularExpression(QStringLiteral("^Exif\\.GPSInfo\\.%1 +(.*)$").arg(key),
                                              QRegularExpression::MultilineOption)
                               .match(tags);
            return m.hasMatch() ? m.captured(1).trimmed() : QString();
        };
        auto rationals = [](const QString& text) {
            std::vector<double> values;
            for (const QString& r : text.split(' ', Qt::SkipEmptyParts)) {
                // A value such as 216/10 becomes 21.6.
                values.push_back(r.section('/', 0, 0).toDouble() / r.section('/', 1, 1).toDouble());
            }
            return values;
        };
        const auto lat = rationals(tag("GPSLatitude"));
        ASSERT_EQ(lat.size(), 3u) << tags.toStdString();
        // Degrees, minutes and seconds are put together again: 35, 40 and 48.4896 make 35.680136.
        EXPECT_NEAR(lat[0] + lat[1] / 60 + lat[2] / 3600, 35.680136, 1e-6);
        const auto lng = rationals(tag("GPSLongitude"));
        ASSERT_EQ(lng.size(), 3u);
        // The tolerance is wider than for latitude because a float near 13976 moves in steps of
        // about 0.001, which is 0.00001 degrees after the division by a hundred.
        EXPECT_NEAR(lng[0] + lng[1] / 60 + lng[2] / 3600, 139.764833, 1e-5);
        EXPECT_EQ(tag("GPSLatitudeRef"), "N");
        EXPECT_EQ(tag("GPSLongitudeRef"), "E");
        // For speed, N means knots, not north.
        EXPECT_EQ(tag("GPSSpeedRef"), "N");
        EXPECT_NEAR(rationals(tag("GPSSpeed")).at(0), 21.6, 1e-3);
        EXPECT_NEAR(rationals(tag("GPSTrack")).at(0), 87.5, 1e-9);
        EXPECT_EQ(tag("GPSDateStamp"), "2026:05:17");
        EXPECT_EQ(rationals(tag("GPSTimeStamp")), (std::vector<double>{9, 30, 12}));
    }
    EXPECT_EQ(leftovers(dir.path()), (QStringList{"frame.jpg", "frame.png", "frame.tiff"}));
}

TEST(FrameExport, FailuresLeaveNothingBehind)
{
    app();
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(saveFrame(picture(), dir.filePath("frame.bmp"), std::nullopt, &error));
    EXPECT_FALSE(saveFrame(QImage(), dir.filePath("frame.png"), std::nullopt, &error));
    EXPECT_FALSE(saveFrame(picture(), dir.filePath("missing/frame.png"), std::nullopt, &error));
    EXPECT_EQ(error.toStdString(), "No such file or directory");
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());

    // A full disk, made by a file size limit in a child process: the write fails with the
    // system's reason and neither the frame nor its temporary file is left.
    const QString full = dir.filePath("full.png");
    const pid_t child = ::fork();
    if (child == 0) {
        // Going over the limit raises this signal, which would end the child. Ignored, it lets the
        // write fail with an error that saveFrame can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Noise hardly compresses, so the PNG is sure to outgrow the 4096 bytes allowed.
        QImage noise(800, 800, QImage::Format_RGB32);
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 800; ++x) {
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) & 255, (x * y) & 255, (x ^ y) & 255));
            }
        }
        QString reason;
        // The child exits with 0 if the save failed with a reason, 1 if it succeeded and 2 if no
        // reason was given. It leaves by _exit, which runs no destructors, so the folder that the
        // parent still uses is not removed.
        const bool saved = saveFrame(noise, full, tokyo(), &reason);
        ::_exit(saved ? 1 : (reason.isEmpty() ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(' ').toStdString();
}

TEST(FrameExport, NumberedNamesNeverOverwrite)
{
    QTemporaryDir dir;
    EXPECT_EQ(QFileInfo(nextFreeName(dir.path(), "capture", "tiff")).fileName(), "capture_1.tiff");
    // Opening for writing creates the empty file. With 1 and 2 taken, the next free number is 3.
    QFile(dir.filePath("capture_1.tiff")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("capture_2.tiff")).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(nextFreeName(dir.path(), "capture", "tiff")).fileName(), "capture_3.tiff");
    EXPECT_FALSE(framePosition(telemetry::GPS_NMEA_INFO{}).has_value()); // a 'V' fix has no place
}

} // namespace
} // namespace tvx::exporting
