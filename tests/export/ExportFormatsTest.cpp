/*
 * Runs the telemetry command line inside the test process and has other programs read the KML and
 * subtitle files it produces. cli captures the exit status and both output texts, save puts a text
 * into a temporary folder, and run starts ogrinfo, mpv or ffprobe on it. Cue counts are held
 * against the valid fixes that readFile finds in the same movie. Checks that need a program which
 * is not installed are skipped.
 */
#include "tools/tvx-telemetry/Cli.h"
#include "tools/tvx-telemetry/FileReading.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvx::tools {
namespace {

QString fixture(const char* name)
{
    return QDir(QStringLiteral(TVX_FIXTURE_DIR)).filePath(QString::fromLatin1(name));
}

struct Output {
    int status = 0;
    QString out;
    QString err;
};

Output cli(const QStringList& args)
{
    Output o;
    QTextStream out(&o.out);
    QTextStream err(&o.err);
    o.status = runTelemetryCli(args, out, err);
    return o;
}

// Standard error is appended after standard output, so an exact comparison of the result also
// fails when the program prints a complaint.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode) {
        *exitCode = p.exitCode();
    }
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// ASSERT_TRUE needs a void function, and its failure leaves only this helper: the calling test
// runs on.
void save(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

int validFixes(const QString& movie)
{
    int n = 0;
    for (const auto& fix : readFile(movie).reading.fixes) {
        n += fix.status == 'A';
    }
    return n;
}

TEST(ExportFormats, KmlLoadsInGdalWithAPlacemarkPerFile)
{
    const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
    if (ogrinfo.isEmpty()) {
        GTEST_SKIP() << "ogrinfo is not installed";
    }
    QTemporaryDir dir;
    const Output kml = cli({"--format", "kml", fixture("demo.MOV"), fixture("demo.AVI")});
    ASSERT_EQ(kml.status, 0) << kml.err.toStdString();
    save(dir.filePath("route.kml"), kml.out);
    int code = -1;
    // The -al switch lists the features of all layers with their geometry, which the counts below
    // search.
    const QString info = run(ogrinfo, {"-ro", "-al", dir.filePath("route.kml")}, &code);
    EXPECT_EQ(code, 0) << info.toStdString();
    EXPECT_TRUE(info.contains("Feature Count: 2")) << info.toStdString();
    EXPECT_EQ(info.count("LINESTRING ("), 2) << info.toStdString();
}

TEST(ExportFormats, SubtitlesHaveACuePerValidFixAndPlayersReadThem)
{
    const Output srt = cli({"--format", "srt", fixture("demo.MOV")});
    ASSERT_EQ(srt.status, 0) << srt.err.toStdString();
    // An SRT cue has one arrow, in its time line, so counting arrows counts cues.
    const int cues = int(srt.out.count(" --> "));
    EXPECT_EQ(cues, validFixes(fixture("demo.MOV")));
    EXPECT_TRUE(srt.out.startsWith("1\n00:00:01,000 --> 00:00:01,200\n")) << srt.out.left(80).toStdString();
    EXPECT_TRUE(cli({"--format", "srt", "--units", "mph", fixture("demo.MOV")}).out.contains(" mph  N "));

    const QString mpv = QStandardPaths::findExecutable("mpv");
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    // The checks above need no outside program and have already run when the test is skipped here.
    if (mpv.isEmpty() || ffprobe.isEmpty()) {
        GTEST_SKIP() << "mpv or ffprobe is not installed";
    }
    // Beside the movie under the same name, mpv picks it up by itself and shows the cue
    // of the moment: the fix of 10.1 s is fix 45.
    QTemporaryDir dir;
    const QString movie = dir.filePath("drive.MOV");
    ASSERT_TRUE(QFile::copy(fixture("demo.MOV"), movie));
    save(dir.filePath("drive.srt"), srt.out);
    // The null outputs let mpv run without a screen or sound device, and --no-config keeps the
    // user's settings out. It prints the subtitle on show behind CUE=, where the expression below
    // finds it.
    const QString shown = run(mpv, {"--no-config", "--vo=null", "--ao=null", "--start=10.1", "--frames=2",
                                    "--term-playing-msg=CUE=${sub-text}", movie});
    const auto cue = QRegularExpression("CUE=(.*)").match(shown);
    ASSERT_TRUE(cue.hasMatch()) << shown.toStdString();
    const auto fixes = readFile(movie).reading.fixes;
    ASSERT_GT(fixes.size(), 45u);
    EXPECT_EQ(cue.captured(1).trimmed(), srt.out.section("\n\n", 45, 45).section('\n', 2, 2)) << shown.toStdString();

    const Output ass = cli({"--format", "ass", fixture("demo.MOV")});
    save(dir.filePath("drive.ass"), ass.out);
    int code = -1;
    // With -count_packets ffprobe reads the whole file and counts. Each cue is one packet, so the
    // ASS track must give the same number as the SRT text.
    const QString probe = run(ffprobe,
                              {"-v", "error", "-show_entries", "stream=codec_name", "-count_packets", "-show_entries",
                               "stream=nb_read_packets", "-of", "csv=p=0", dir.filePath("drive.ass")},
                              &code);
    EXPECT_EQ(code, 0) << probe.toStdString();
    EXPECT_EQ(probe.trimmed(), QString("ass,%1").arg(cues)) << probe.toStdString();
}

TEST(ExportFormats, SubtitleUsageErrors)
{
    // Two movies are refused for a subtitle track, though KML takes them. The next call passes a
    // single movie, so only the unit can cause its status 2.
    EXPECT_EQ(cli({"--format", "srt", fixture("demo.MOV"), fixture("demo.AVI")}).status, 2);
    EXPECT_EQ(cli({"--units", "knots", "--format", "srt", fixture("demo.MOV")}).status, 2);
    // A movie without telemetry gives a track without cues.
    const Output none = cli({"--format", "srt", fixture("no-telemetry.MOV")});
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

} // namespace
} // namespace tvx::tools
