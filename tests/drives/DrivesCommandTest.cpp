/*
 * Runs the drives subcommand in-process and checks its exit status, its JSON lines and its track
 * exports against the test card. The drives helper captures both output streams in strings, and
 * the tests parse or count what is in them. For the exports the captured text goes to a temporary
 * file, which GDAL's ogrinfo then reads as an independent judge. That test is skipped where
 * ogrinfo is not installed.
 */
#include "tools/tvx-telemetry/Cli.h"

#include "CardTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvx::tools {
namespace {

struct CommandRun {
    int status = 0;
    QString out;
    QString err;
};

CommandRun drives(const QStringList& args)
{
    CommandRun run;
    // The streams write straight into the strings of run, so the text is there when the command
    // returns.
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = runTelemetryCli(QStringList{"drives"} + args, out, err);
    return run;
}

TEST(DrivesCommand, OneJsonObjectPerDrive)
{
    const CommandRun run = drives({drives::testing::cardDir()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // By their file names the clips start at 08:00:00, 08:10:00 and 09:00:00 for the three drives.
    // The first ends at 08:01:20, 520 s before the second, which is why a gap of 600 s joins those
    // two and leaves two lines.
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(first["start"].toString(), "2026-05-17T08:00:00Z");
    EXPECT_EQ(first["end"].toString(), "2026-05-17T08:01:20Z");
    EXPECT_DOUBLE_EQ(first["durationSeconds"].toDouble(), 80);
    EXPECT_GT(first["distanceMeters"].toDouble(), 200);
    EXPECT_GT(first["maxSpeedKmh"].toDouble(), first["averageSpeedKmh"].toDouble());
    const QJsonArray clips = first["clips"].toArray();
    ASSERT_EQ(clips.size(), 4);
    // The first two clips last 20 s each, so the third starts 40 s into the drive.
    EXPECT_DOUBLE_EQ(clips[2].toObject()["offsetSeconds"].toDouble(), 40);
    // A clip with a suspect clock still counts as part of the drive, as its fourth clip.
    EXPECT_TRUE(clips[3].toObject()["clockSuspect"].toBool());

    // A longer gap joins the highway drive to the town drive before it.
    EXPECT_EQ(drives({"--gap", "600", drives::testing::cardDir()}).out.count('\n'), 2);
}

TEST(DrivesCommand, UsageErrorsAndMissingFolders)
{
    // Status 2 means the arguments were refused: no folder, an unknown format, a negative gap. A
    // folder that cannot be read gives 1 and the system's reason on the error stream.
    EXPECT_EQ(drives({}).status, 2);
    EXPECT_EQ(drives({"--format", "kml", drives::testing::cardDir()}).status, 2);
    EXPECT_EQ(drives({"--gap", "-1", drives::testing::cardDir()}).status, 2);
    const CommandRun missing = drives({drives::testing::cardFile("gone")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("No such file or directory")) << missing.err.toStdString();
}

// GDAL reads the track exports as GIS tools do: a track per drive with a segment per
// clip, a line per drive.
TEST(DrivesCommand, GpxAndGeoJsonLoadInGdal)
{
    const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
    if (ogrinfo.isEmpty()) {
        GTEST_SKIP() << "ogrinfo is not installed";
    }
    QTemporaryDir dir;
    struct Case {
        const char* format;
        const char* file;
        const char* layer;
        const char* expected;
    };
    // The number of track points is left open: that row passes for any count, as long as the layer
    // exists.
    const Case cases[] = {
        {"gpx", "drives.gpx", "tracks", "Feature Count: 3"},
        {"gpx", "drives.gpx", "track_points", "Feature Count: "},
        {"geojson", "drives.geojson", "drives", "Feature Count: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const CommandRun run = drives({"--format", c.format, drives::testing::cardDir()});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        QFile file(dir.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(run.out.toUtf8());
        // Closing flushes the text to disk before the other process opens the file.
        file.close();
        QProcess gdal;
        gdal.start(ogrinfo, {"-ro", "-so", file.fileName(), c.layer});
        ASSERT_TRUE(gdal.waitForFinished(60000));
        const QString info = QString::fromUtf8(gdal.readAllStandardOutput());
        EXPECT_EQ(gdal.exitCode(), 0) << gdal.readAllStandardError().toStdString();
        EXPECT_TRUE(info.contains(c.expected)) << info.toStdString();
    }
    // Each drive's segments: one per clip, 4 + 3 + 2.
    const CommandRun gpx = drives({"--format", "gpx", drives::testing::cardDir()});
    EXPECT_EQ(gpx.out.count("<trkseg>"), 9);
}

} // namespace
} // namespace tvx::tools
