#include "drives/DriveReading.h"

#include "CardTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvx::drives {
namespace {

telemetry::ReadingPtr clipReading(int seconds, float firstLatitude, int samples)
{
    auto r = std::make_shared<telemetry::TelemetryReading>();
    r->reader = "mov";
    r->outcome = telemetry::ReadingOutcome::Telemetry;
    for (int i = 0; i < seconds * 5; ++i) {
        telemetry::GPS_NMEA_INFO fix;
        fix.status = 'A';
        fix.latitude = firstLatitude + float(i);
        r->fixes.push_back(fix);
    }
    if (samples > 0) {
        r->gsensor = telemetry::GSensorList(std::size_t(samples), telemetry::GSENSOR_INFO{0, 0, firstLatitude});
    }
    return r;
}

Drive driveOf(std::vector<double> lengths)
{
    Drive d;
    for (double length : lengths) {
        DriveClip c;
        c.offsetSeconds = d.durationSeconds;
        c.durationSeconds = length;
        d.durationSeconds += length;
        d.clips.push_back(c);
    }
    return d;
}

TEST(DriveReading, ClipsLieEndToEndOnOneTimeline)
{
    auto none = std::make_shared<telemetry::TelemetryReading>();
    none->outcome = telemetry::ReadingOutcome::NoTelemetry;
    // 2 s of fixes, a 3 s clip with only 2 s of fixes, a clip without telemetry, 1 s more.
    const Drive drive = driveOf({2, 3, 1, 1});
    const telemetry::TelemetryReading r =
        driveReading(drive, {clipReading(2, 1000, 2), clipReading(2, 2000, 0), none, clipReading(1, 3000, 1)});
    EXPECT_EQ(r.outcome, telemetry::ReadingOutcome::Telemetry);
    ASSERT_EQ(r.fixes.size(), 35u);
    EXPECT_EQ(r.fixes[0].latitude, 1000);
    EXPECT_EQ(r.fixes[9].latitude, 1009);
    EXPECT_EQ(r.fixes[10].latitude, 2000); // the second clip starts at 2 s
    EXPECT_EQ(r.fixes[19].latitude, 2009);
    EXPECT_EQ(r.fixes[29].latitude, 2009); // its missing second and the plain clip repeat
    EXPECT_EQ(r.fixes[30].latitude, 3000); // the last clip starts at 6 s
    ASSERT_TRUE(r.gsensor.has_value());
    ASSERT_EQ(r.gsensor->size(), 7u);
    EXPECT_EQ((*r.gsensor)[1].gsZ, 1000);
    EXPECT_EQ((*r.gsensor)[5].gsZ, 1000); // no samples from 2 s to 6 s: the last repeats
    EXPECT_EQ((*r.gsensor)[6].gsZ, 3000);
    EXPECT_EQ(r.plotRecordCount, 7);

    const telemetry::TelemetryReading empty = driveReading(driveOf({5}), {none});
    EXPECT_EQ(empty.outcome, telemetry::ReadingOutcome::NoTelemetry);
    EXPECT_TRUE(empty.fixes.empty());
    EXPECT_FALSE(empty.gsensor.has_value());
}

TEST(DriveReading, EdlAddressWritesEachPathWithItsLength)
{
    EXPECT_EQ(edlAddress({"/card/a.MOV", "/card/b;c,d.MOV"}, {20, 19.5}).toStdString(),
              "edl://%11%/card/a.MOV,start=0,length=20.000;%15%/card/b;c,d.MOV,start=0,length=19.500");
    // Lengths count bytes, as mpv reads them.
    EXPECT_EQ(edlAddress({QString::fromUtf8("/é")}, {1}).toStdString(), "edl://%3%/é,start=0,length=1.000");
}

// mpv itself plays two clips of the card, one with a comma and a semicolon in its name,
// as one movie as long as both.
TEST(DriveReading, MpvPlaysTheAddressAsOneMovie)
{
    const QString mpv = QStandardPaths::findExecutable("mpv");
    if (mpv.isEmpty()) {
        GTEST_SKIP() << "mpv is not installed";
    }
    QTemporaryDir dir;
    const QString odd = dir.filePath("odd;name,1.MOV");
    ASSERT_TRUE(QFile::copy(testing::cardFile("DCIM/Movie/20260517_080020.MOV"), odd));
    const QString address = edlAddress({testing::cardFile("DCIM/Movie/20260517_080000.MOV"), odd}, {20, 20});
    QProcess player;
    player.start(mpv, {"--no-config", "--vo=null", "--ao=null", "--start=39", "--frames=1",
                       "--term-playing-msg=DURATION=${=duration}", address});
    ASSERT_TRUE(player.waitForFinished(60000));
    const QString out = QString::fromUtf8(player.readAllStandardOutput());
    EXPECT_TRUE(out.contains("DURATION=40.000")) << out.toStdString() << player.readAllStandardError().toStdString();
}

} // namespace
} // namespace tvx::drives
