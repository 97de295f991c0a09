// A stretch of a drive on the card, across its clips' boundaries, written as one MP4:
// the clips' pictures copied and joined on one continuous timeline, their sounds (PCM of
// both byte orders) converted alike, the subtitle track running on in drive time. ffprobe
// and ffmpeg read the result back.

#include "drives/CardScan.h"
#include "drives/DriveGrouping.h"
#include "drives/DriveReading.h"
#include "export/ClipExport.h"
#include "export/ClipRange.h"
#include "telemetry/ReaderTable.h"
#include "tools/tvx-telemetry/SubtitleWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tvx::exporting {
namespace {

struct CardDrive {
    drives::Drive drive;
    std::vector<QString> paths;
    telemetry::TelemetryReading reading;
};

// The card's drive whose first clip is `firstClip`, with its reading laid out as the
// player lays it out.
CardDrive cardDrive(const QString& firstClip)
{
    drives::CardScanOptions options;
    options.suffixes = {QStringLiteral("mov"), QStringLiteral("avi")};
    std::atomic_bool cancel{false};
    const drives::CardScanResult scan =
        drives::scanCard({QDir(QStringLiteral(TVX_CARD_DIR)).filePath(QStringLiteral("DCIM/Movie"))}, options, cancel);
    for (const drives::Drive& drive : drives::groupIntoDrives(scan.clips).drives) {
        if (QFileInfo(scan.clips[std::size_t(drive.clips.front().clip)].path).fileName() != firstClip) {
            continue;
        }
        CardDrive found{drive, {}, {}};
        std::vector<telemetry::ReadingPtr> readings;
        for (const drives::DriveClip& clip : drive.clips) {
            found.paths.push_back(scan.clips[std::size_t(clip.clip)].path);
            readings.push_back(std::make_shared<const telemetry::TelemetryReading>(
                telemetry::readTelemetryForPath(found.paths.back())));
        }
        found.reading = drives::driveReading(drive, readings);
        return found;
    }
    return {};
}

std::vector<SubtitleCue> cuesOf(const CardDrive& d, double from, double to)
{
    return cuesInRange(d.reading.fixes, from, to, 0.0, [](const telemetry::GPS_NMEA_INFO& fix) {
        return QString::fromStdString(tools::cueText(fix, tools::SpeedUnit::Kmh));
    });
}

QJsonObject ffprobe(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), QStringList{"-v", "error", "-of", "json"} + args);
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

double durationOf(const QString& path)
{
    return ffprobe({"-show_entries", "format=duration", path})["format"].toObject()["duration"].toString().toDouble();
}

QStringList codecsOf(const QString& path)
{
    QStringList codecs;
    for (const auto& s : ffprobe({"-show_entries", "stream=codec_name", path})["streams"].toArray()) {
        codecs << s.toObject()["codec_name"].toString();
    }
    return codecs;
}

// The times of a stream's packets in the file, in order of presentation.
std::vector<double> packetTimes(const QString& path, const char* stream)
{
    std::vector<double> times;
    const QJsonObject json = ffprobe({"-select_streams", stream, "-show_entries", "packet=pts_time", path});
    for (const auto& p : json["packets"].toArray()) {
        times.push_back(p.toObject()["pts_time"].toString().toDouble());
    }
    std::sort(times.begin(), times.end());
    return times;
}

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

struct SrtCue {
    double start = 0;
    double end = 0;
    QString text;
};

double srtSeconds(const QString& t)
{
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[:,]")));
    return parts[0].toDouble() * 3600 + parts[1].toDouble() * 60 + parts[2].toDouble() + parts[3].toDouble() / 1000;
}

// The file's own subtitle track, as ffmpeg reads it out.
std::vector<SrtCue> subtitleTrack(const QString& path)
{
    const QString srt = QString::fromUtf8(
        run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:s:0", "-f", "srt", "-"}));
    std::vector<SrtCue> cues;
    static const QRegularExpression block(
        QStringLiteral("(\\d\\d:\\d\\d:\\d\\d,\\d\\d\\d) --> (\\d\\d:\\d\\d:\\d\\d,\\d\\d\\d)\\n([^\\n]*)"));
    for (auto it = block.globalMatch(srt); it.hasNext();) {
        const auto m = it.next();
        // ffmpeg names the track's font in a tag around the text.
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        cues.push_back({srtSeconds(m.captured(1)), srtSeconds(m.captured(2)), m.captured(3).remove(tag)});
    }
    return cues;
}

class DriveClipExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("ffprobe").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            GTEST_SKIP() << "ffprobe or ffmpeg is not installed";
        }
    }
    QTemporaryDir dir;
    std::atomic_bool keepGoing{false};
};

TEST_F(DriveClipExportTest, AStretchAcrossABoundaryIsOneFileOnOneTimeline)
{
    const CardDrive highway = cardDrive(QStringLiteral("20260517_081000.MOV"));
    ASSERT_EQ(highway.paths.size(), 3u);
    const std::vector<ClipPart> parts = drivePartsInRange(highway.drive, highway.paths, 15.0, 25.0);
    ASSERT_EQ(parts.size(), 2u);
    const std::vector<SubtitleCue> cues = cuesOf(highway, 15.0, 25.0);
    ASSERT_EQ(cues.size(), 50u); // five fixes a second, every one with its position

    const QString out = dir.filePath(QStringLiteral("highway.mp4"));
    const ClipExportResult r = exportClip(parts, cues, out, keepGoing);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_NEAR(r.leadInSeconds, 0.0, 0.01); // every MJPEG frame is a key frame
    EXPECT_NEAR(durationOf(out), 10.0, 0.3);
    EXPECT_EQ(codecsOf(out), (QStringList{"mjpeg", "aac", "mov_text"}));

    // The pictures of both clips follow each other a frame apart (2 frames a second),
    // with no jump back or gap where the second clip begins.
    const std::vector<double> frames = packetTimes(out, "v:0");
    ASSERT_EQ(frames.size(), 20u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i], 0.5 * double(i), 0.01) << "frame " << i;
    }

    // The file's track holds every cue where it was asked for, across the boundary; at
    // 7 s of the file, 22 s of the drive, it tells the second clip's fix of its 2 s.
    const std::vector<SrtCue> track = subtitleTrack(out);
    ASSERT_EQ(track.size(), cues.size());
    for (std::size_t i = 0; i < track.size(); ++i) {
        EXPECT_NEAR(track[i].start, cues[i].startSeconds, 0.002) << i;
        EXPECT_NEAR(track[i].end, cues[i].endSeconds, 0.002) << i;
        EXPECT_EQ(track[i].text.toStdString(), cues[i].text.toStdString()) << i;
    }
    const telemetry::TelemetryReading second = telemetry::readTelemetryForPath(highway.paths[1]);
    const auto at7 = std::find_if(track.begin(), track.end(), [](const SrtCue& c) { return c.start >= 7.0 - 1e-3; });
    ASSERT_NE(at7, track.end());
    ASSERT_GT(second.fixes.size(), 5u);
    EXPECT_EQ(at7->text.toStdString(), tools::cueText(second.fixes[5], tools::SpeedUnit::Kmh)); // shown from 1 + 5/5 s
}

TEST_F(DriveClipExportTest, AStretchThatStartsAtABoundaryTakesOnlyTheNextClip)
{
    const CardDrive highway = cardDrive(QStringLiteral("20260517_081000.MOV"));
    const std::vector<ClipPart> parts = drivePartsInRange(highway.drive, highway.paths, 20.0, 26.0);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts.front().path, highway.paths[1]);
    const QString out = dir.filePath(QStringLiteral("second.mp4"));
    const ClipExportResult r = exportClip(parts, cuesOf(highway, 20.0, 26.0), out, keepGoing);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_NEAR(durationOf(out), 6.0, 0.3);
}

// Recorders write H.264 with frames out of order (B-frames): the joined file's decode
// times still rise without a step back at the join, and every picture is shown once, half
// a second apart, from the key frame before the start to the end.
TEST_F(DriveClipExportTest, H264ClipsWithReorderedFramesJoinOnOneTimeline)
{
    const CardDrive highway = cardDrive(QStringLiteral("20260517_081000.MOV"));
    std::vector<QString> encoded;
    for (int c = 0; c < 2; ++c) {
        encoded.push_back(dir.filePath(QStringLiteral("h264_%1.mov").arg(c)));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", highway.paths[std::size_t(c)], "-c:v",
                                                "libx264", "-g", "6", "-bf", "2", "-c:a", "aac", encoded.back()});
        ASSERT_TRUE(ffmpeg.waitForFinished(120000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    }
    // 14 s falls after the key frame at 12 s (one each 3 s).
    encoded.push_back(highway.paths[2]);
    const std::vector<ClipPart> parts = drivePartsInRange(highway.drive, encoded, 14.0, 26.0);
    ASSERT_EQ(parts.size(), 2u);
    const QString out = dir.filePath(QStringLiteral("h264.mp4"));
    const ClipExportResult r = exportClip(parts, cuesOf(highway, 14.0, 26.0), out, keepGoing);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_NEAR(r.leadInSeconds, 2.0, 0.01);
    EXPECT_NEAR(durationOf(out), 14.0, 0.3);

    const QJsonObject json = ffprobe({"-select_streams", "v:0", "-show_entries", "packet=pts_time,dts_time", out});
    std::vector<double> shown;
    double lastDecode = -1e9;
    for (const auto& p : json["packets"].toArray()) {
        const double decode = p.toObject()["dts_time"].toString().toDouble();
        EXPECT_GT(decode, lastDecode) << "decode time " << decode;
        lastDecode = decode;
        shown.push_back(p.toObject()["pts_time"].toString().toDouble());
    }
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(shown.size(), 28u);
    EXPECT_NEAR(shown.front(), 0.0, 0.01); // the key frame opens the file
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i] - shown.front(), 0.5 * double(i), 0.01) << "picture " << i;
    }

    // Drawn in, the cut is exact at both ends: the last pictures before the end, which
    // come after a later one in decoding order, are there too.
    static int argc = 1;
    static char name[] = "drive_clip_export_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    ClipExportOptions options;
    options.burnIn = true;
    const std::vector<ClipPart> exact = drivePartsInRange(highway.drive, encoded, 14.0, 25.2);
    const QString burnt = dir.filePath(QStringLiteral("h264-burnt.mp4"));
    const ClipExportResult b = exportClip(exact, cuesOf(highway, 14.0, 25.2), burnt, keepGoing, {}, options);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const std::vector<double> pictures = packetTimes(burnt, "v:0");
    ASSERT_EQ(pictures.size(), 23u); // 14.0, 14.5, ... 25.0 s of the drive
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_NEAR(pictures[i], 0.5 * double(i), 0.01) << "picture " << i;
    }
    EXPECT_NEAR(durationOf(burnt), 11.2, 0.3);
}

// Largest sample of each quarter second of the file's sound, decoded by ffmpeg.
std::vector<int> loudness(const QString& path)
{
    const QByteArray pcm = run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                                                          "8000", "-f", "s16le", "-"});
    std::vector<int> peaks;
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    for (qsizetype start = 0; start + 2000 <= count; start += 2000) {
        int peak = 0;
        for (qsizetype i = start; i < start + 2000; ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

// The town drive holds an AVI clip (little-endian PCM) between MOV clips (big-endian):
// each clip's sound is decoded as its own, so the joined file's sound stays the clips'
// tone all through and as long as the picture.
TEST_F(DriveClipExportTest, EveryClipsSoundSurvivesTheJoin)
{
    const CardDrive town = cardDrive(QStringLiteral("20260517_080000.MOV"));
    ASSERT_EQ(town.paths.size(), 4u);
    ASSERT_TRUE(town.paths[2].endsWith(QStringLiteral(".AVI")));
    const std::vector<ClipPart> parts = drivePartsInRange(town.drive, town.paths, 30.0, 70.0);
    ASSERT_EQ(parts.size(), 3u);
    const QString out = dir.filePath(QStringLiteral("town.mp4"));
    const ClipExportResult r = exportClip(parts, cuesOf(town, 30.0, 70.0), out, keepGoing);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_NEAR(durationOf(out), 40.0, 0.3);
    const std::vector<double> sound = packetTimes(out, "a:0");
    ASSERT_FALSE(sound.empty());
    EXPECT_NEAR(sound.back(), 40.0, 0.3);

    const std::vector<int> source = loudness(town.paths[1]);
    ASSERT_FALSE(source.empty());
    const int tone = *std::max_element(source.begin(), source.end());
    const std::vector<int> peaks = loudness(out);
    ASSERT_GE(peaks.size(), 158u);
    for (std::size_t i = 1; i + 1 < peaks.size(); ++i) {
        EXPECT_NEAR(peaks[i], tone, tone / 4) << "at " << double(i) / 4 << " s";
    }
}

TEST_F(DriveClipExportTest, BurntInOverADriveIsCutExactlyAcrossTheBoundary)
{
    static int argc = 1;
    static char name[] = "drive_clip_export_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);

    const CardDrive highway = cardDrive(QStringLiteral("20260517_081000.MOV"));
    const std::vector<ClipPart> parts = drivePartsInRange(highway.drive, highway.paths, 17.5, 22.5);
    ASSERT_EQ(parts.size(), 2u);
    ClipExportOptions options;
    options.burnIn = true;
    const QString out = dir.filePath(QStringLiteral("burnt.mp4"));
    const ClipExportResult r = exportClip(parts, cuesOf(highway, 17.5, 22.5), out, keepGoing, {}, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.leadInSeconds, 0.0);
    EXPECT_EQ(codecsOf(out), (QStringList{"h264", "aac", "mov_text"}));
    EXPECT_NEAR(durationOf(out), 5.0, 0.3);
    const std::vector<double> frames = packetTimes(out, "v:0");
    ASSERT_EQ(frames.size(), 10u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i], 0.5 * double(i), 0.01) << "frame " << i;
    }
}

} // namespace
} // namespace tvx::exporting
