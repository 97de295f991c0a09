/*
 * Exports stretches of movies to a new file and checks the result with outside tools. Each test
 * hands exportClip a list of stretches (path, start and end in seconds), subtitle cues timed from
 * the start of the export, a target path and a cancel flag. The file is then measured by ffprobe,
 * played by mpv or turned into still frames by ffmpeg. Without burn-in the picture keeps its codec
 * and the cut depends on key frames; with it the picture is encoded anew and the cut is exact.
 */
#include "export/ClipExport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace tvx::exporting {
namespace {

QString fixture(const char* name)
{
    return QDir(QStringLiteral(TVX_FIXTURE_DIR)).filePath(QString::fromLatin1(name));
}

struct Probe {
    double duration = 0;
    QStringList codecs;
};

// Gives a duration of 0 and no codecs when ffprobe fails or prints no JSON, so the callers'
// comparisons fail rather than this helper.
Probe probe(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-show_entries", "format=duration:stream=codec_name", "-of", "json", path});
    p.waitForFinished(60000);
    const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    Probe result;
    result.duration = json["format"].toObject()["duration"].toString().toDouble();
    for (const auto& s : json["streams"].toArray()) {
        result.codecs << s.toObject()["codec_name"].toString();
    }
    return result;
}

// Cue s covers the time from s to s + 1 and names its own start, so the text on show tells the
// moment: at 4.5 s it is "second 4".
std::vector<SubtitleCue> everySecond(int seconds)
{
    std::vector<SubtitleCue> cues;
    for (int s = 0; s < seconds; ++s) {
        cues.push_back({double(s), double(s + 1), QStringLiteral("second %1").arg(s)});
    }
    return cues;
}

class ClipExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running as well.
        if (QStandardPaths::findExecutable("ffprobe").isEmpty()) {
            GTEST_SKIP() << "ffprobe is not installed";
        }
    }
    // Each test gets a new fixture object and so an empty folder of its own, removed afterwards.
    QTemporaryDir dir;
    // This is the cancel flag in spite of its name: false lets the export run, true stops it.
    std::atomic_bool keepGoing{false};
};

TEST_F(ClipExportTest, AStretchOfOneMovieWithItsSubtitles)
{
    const QString out = dir.filePath("near-miss.mp4");
    const ClipExportResult r = exportClip({{fixture("demo.MOV"), 10.0, 20.0}}, everySecond(10), out, keepGoing);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_NEAR(r.leadInSeconds, 0.0, 0.1); // every MJPEG frame is a key frame
    const Probe p = probe(out);
    // The third stream is the subtitle track made from the cues; an export without cues has none.
    EXPECT_EQ(p.codecs, (QStringList{"mjpeg", "aac", "mov_text"}));
    EXPECT_NEAR(p.duration, 10.0, 0.3);

    // mpv shows the cue of the moment from the file's own track.
    QProcess mpv;
    // Starts in the middle of a cue, half a second from either edge, so a small shift in timing
    // does not change the text.
    mpv.start(QStringLiteral("mpv"), {"--no-config", "--vo=null", "--ao=null", "--sid=1", "--start=4.5", "--frames=2",
                                      "--term-playing-msg=CUE=${sub-text}", out});
    ASSERT_TRUE(mpv.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(mpv.readAllStandardOutput()).contains("CUE=second 4"));
}

TEST_F(ClipExportTest, ADriveAcrossAClipBoundaryIsOneFile)
{
    const QString out = dir.filePath("drive.mp4");
    // The end and the start of the demo stand in for two clips of one drive.
    const ClipExportResult r = exportClip({{fixture("demo.MOV"), 52.0, 60.0}, {fixture("demo.MOV"), 0.0, 7.0}},
                                          everySecond(15), out, keepGoing);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // 8 s from the end and 7 s from the start make 15 s; the tolerance is twice that of a single
    // stretch.
    EXPECT_NEAR(probe(out).duration, 15.0, 0.6);
}

TEST_F(ClipExportTest, AnH264CutStartsAtTheKeyFrameBeforeAndSaysSo)
{
    const QString h264 = dir.filePath("h264.mp4");
    QProcess ffmpeg;
    // The equal largest and smallest key frame distance, with scene cut detection off, puts a key
    // frame at exactly every 50th frame. The expected lead-in below is computed from that.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-i", fixture("demo.MOV"), "-t", "20", "-c:v", "libx264", "-g", "50",
                  "-keyint_min", "50", "-sc_threshold", "0", "-c:a", "aac", h264});
    ASSERT_TRUE(ffmpeg.waitForFinished(120000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    const QString out = dir.filePath("cut.mp4");
    // 50 frames at 12 fps: key frames every 4.17 s; 6 s falls after the one at 4.17 s.
    const ClipExportResult r = exportClip({{h264, 6.0, 12.0}}, {}, out, keepGoing);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // 50 / 12 is 4.17 s, so the file begins about 1.83 s before the 6 s asked for.
    EXPECT_NEAR(r.leadInSeconds, 6.0 - 50.0 / 12.0, 0.1);
    const Probe p = probe(out);
    EXPECT_EQ(p.codecs, (QStringList{"h264", "aac"}));
    // The lead-in stays in the file: 6 s asked for and 1.83 s before it give about 7.83 s.
    EXPECT_NEAR(p.duration, 6.0 + r.leadInSeconds, 0.4);
}

// Writes the frame to png and loads it from there. A failed run leaves a null image, which the
// caller has to check.
QImage frameAt(const QString& movie, double seconds, const QString& png)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-ss", QString::number(seconds), "-i", movie, "-frames:v", "1", png});
    ffmpeg.waitForFinished(60000);
    return QImage(png);
}

// How much of the picture's lower left, where the line is drawn, is near white.
double whiteShare(const QImage& image)
{
    int white = 0, all = 0;
    // Looks at the bottom quarter of the rows and the left half of the columns.
    for (int y = image.height() * 3 / 4; y < image.height(); ++y) {
        for (int x = 0; x < image.width() / 2; ++x, ++all) {
            const QColor c = image.pixelColor(x, y);
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
        }
    }
    // A null image has no pixels and counts as 0 instead of dividing by zero.
    return all ? double(white) / all : 0.0;
}

TEST_F(ClipExportTest, BurntInTelemetryIsInThePictureAndTheCutIsExact)
{
    // QGuiApplication keeps references to argc and argv, so these must live as long as the
    // application, which is static and lasts until the program ends.
    static int argc = 1;
    static char name[] = "clip_export_test";
    static char* argv[] = {name, nullptr};
    // Must be set before the application is constructed, which is when Qt picks its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);

    const QString out = dir.filePath("burnt.mp4");
    std::vector<double> fractions;
    ClipExportOptions options;
    options.burnIn = true;
    std::vector<SubtitleCue> cues = {{0.0, 4.0, QStringLiteral("09:30:10  39 km/h  N 35°40'48.69\"")}};
    const ClipExportResult r = exportClip(
        {{fixture("demo.MOV"), 10.3, 14.3}}, cues, out, keepGoing, [&](double f) { fractions.push_back(f); }, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Exactly zero although 10.3 s is an arbitrary point, as the video is encoded anew (h264 here,
    // mjpeg in the plain export).
    EXPECT_EQ(r.leadInSeconds, 0.0);
    const Probe p = probe(out);
    EXPECT_EQ(p.codecs, (QStringList{"h264", "aac", "mov_text"}));
    EXPECT_NEAR(p.duration, 4.0, 0.3);
    ASSERT_FALSE(fractions.empty());
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));

    const QImage burnt = frameAt(out, 1.0, dir.filePath("burnt.png"));
    // The same moment as the frame above: 1.0 s into an export that starts at 10.3 s is 11.3 s of
    // the source.
    const QImage plain = frameAt(fixture("demo.MOV"), 11.3, dir.filePath("plain.png"));
    ASSERT_FALSE(burnt.isNull());
    ASSERT_FALSE(plain.isNull());
    // Measured against the plain frame, so white already in the scene does not count; the line
    // must add more than 2 percent of the region.
    EXPECT_GT(whiteShare(burnt), whiteShare(plain) + 0.02);
}

TEST_F(ClipExportTest, FailuresAndCancelLeaveNoFile)
{
    std::atomic_bool stop{true};
    const QString out = dir.filePath("x.mp4");
    const ClipExportResult cancelled = exportClip({{fixture("demo.MOV"), 0.0, 30.0}}, {}, out, stop);
    EXPECT_FALSE(cancelled.ok);
    // A cancelled export is not ok either, so the separate flag is what tells it from a failure.
    EXPECT_TRUE(cancelled.cancelled);
    const ClipExportResult missing = exportClip({{fixture("no-such.MOV"), 0.0, 3.0}}, {}, out, keepGoing);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains("No such file or directory")) << missing.error.toStdString();
    const ClipExportResult notMovie = exportClip({{fixture("not-a-movie.MOV"), 0.0, 3.0}}, {}, out, keepGoing);
    EXPECT_FALSE(notMovie.ok);
    const ClipExportResult noFolder =
        exportClip({{fixture("demo.MOV"), 0.0, 3.0}}, {}, dir.filePath("gone/x.mp4"), keepGoing);
    EXPECT_EQ(noFolder.error.toStdString(), "No such file or directory");
    // Hidden files are listed too, so a leftover with a leading dot also fails. The folder was
    // empty at the start, and none of the four attempts may have left a file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace tvx::exporting
