/*
 * Runs the command line tool inside the test process and checks its exit status, standard output
 * and standard error. The statuses expected here are 0 for success, 1 when a file could not be
 * read and 2 for wrong usage. The trace tests mostly skip the command line and pass a hand-made
 * drive to traceLines, then compare the displays at chosen movie times. Their expected values
 * follow from the fixes and samples that drive() lays out, so a change there shifts the numbers in
 * the tests.
 */
#include "CliTestSupport.h"

#include "geo/RegionOffset.h"
#include "tools/tvx-telemetry/Cli.h"
#include "tools/tvx-telemetry/TraceCommand.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tvx::tools;
using namespace tvx::tools::testing;
namespace telemetry = tvx::telemetry;

namespace {

struct CliRun {
    // Starts at a value no test expects, so a status that was never set cannot pass for a real
    // one.
    int status = -1;
    QString out;
    QString err;
};

CliRun run(const QStringList& args)
{
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = runTelemetryCli(args, out, err);
    // QTextStream buffers what it is given; the strings are complete only after the flush.
    out.flush();
    err.flush();
    return result;
}

QStringList lines(const QString& text)
{
    // Skipping empty parts keeps the newline at the end of the output from counting as one more
    // line.
    return text.split('\n', Qt::SkipEmptyParts);
}

// Mixes four unreadable paths with one readable file and expects the run to go on after each
// failure, with objects in argument order and one message per failure.
TEST(Commands, UnreadableFilesAreReportedAfterTheOthersAreDone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder with a movie's extension exists and has a reader, so it fails at a later point than
    // a missing path does.
    const QString folder = dir.filePath("folder.mov");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString text = dir.filePath("notes.txt");
    {
        // The inner scope closes the file, which writes its buffered bytes out before the tool
        // reads it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a movie");
    }
    const QString missingMov = dir.filePath("missing.MOV");
    const QString missingAvi = dir.filePath("missing.avi");
    const QString missingOther = dir.filePath("missing.mp4");

    const CliRun r = run({missingMov, text, missingAvi, folder, missingOther});
    EXPECT_EQ(r.status, 1);

    const QStringList objects = lines(r.out);
    ASSERT_EQ(objects.size(), 5) << "every file gets its object";
    // The two files without a reader end differently: notes.txt exists and has no telemetry, while
    // missing.mp4 is unreadable because it is not there.
    const char* outcomes[] = {"unreadable", "no-telemetry", "unreadable", "unreadable", "unreadable"};
    for (int i = 0; i < 5; ++i) {
        const QJsonObject object = parseObject(objects[i].toStdString());
        EXPECT_EQ(object["outcome"].toString(), outcomes[i]) << objects[i].toStdString();
        EXPECT_TRUE(object["mapCalls"].toArray().isEmpty()) << "an unreadable file leaves the map";
    }

    const QStringList messages = lines(r.err);
    ASSERT_EQ(messages.size(), 4) << r.err.toStdString();
    // The text file is left out, since having no telemetry is no error and prints no message.
    const QString named[] = {missingMov, missingAvi, folder, missingOther};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(messages[i].startsWith("tvx-telemetry: " + named[i] + ": ")) << messages[i].toStdString();
        // Being longer than the prefix proves that some reason follows the path.
        EXPECT_GT(messages[i].size(), ("tvx-telemetry: " + named[i] + ": ").size()) << "the message gives a reason";
    }
}

TEST(Commands, FileWithoutTelemetryIsNoError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.MOV");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The extension selects the MOV reader, which can read these bytes but finds no telemetry
        // block in them.
        file.write(QByteArray(1000, 'x'));
    }
    const CliRun r = run({"--format", "csv", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_EQ(lines(r.out).size(), 1) << "just the header";
}

// Nothing here creates a.MOV, so status 2 instead of 1 also shows that the arguments are judged
// before a file is read.
TEST(Commands, UsageErrorsGiveStatusTwoAndUsageOnStandardError)
{
    // In order: no arguments, unknown options, a format that is missing or unknown, no file,
    // offsets lacking a coordinate or not numeric (a decimal comma is refused), and traces with a
    // missing, malformed or negative value, a second file or an unknown option.
    const QList<QStringList> cases = {
        {},
        {"--bogus", "a.MOV"},
        {"-x", "a.MOV"},
        {"--format"},
        {"--format", "shp", "a.MOV"},
        {"--format=xml", "a.MOV"},
        {"--format", "json"},
        {"offset", "31.2"},
        {"offset", "31,2", "121.4"},
        {"offset", "north", "east"},
        {"trace", "--times", "1,2", "a.MOV"},
        {"trace", "--duration", "60", "a.MOV"},
        {"trace", "--duration", "60", "--times", "1,x", "a.MOV"},
        {"trace", "--duration", "-1", "--times", "1", "a.MOV"},
        {"trace", "--duration", "60", "--times", "1", "a.MOV", "b.MOV"},
        {"trace", "--duration", "60", "--times", "1", "--loop", "a.MOV"},
    };
    for (const QStringList& args : cases) {
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage: tvx-telemetry")) << args.join(' ').toStdString();
    }
}

TEST(Commands, HelpDocumentsTheForms)
{
    // The last form shows that help wins even after a file name: the file is not reported as
    // missing.
    for (const QStringList& args : QList<QStringList>{{"--help"}, {"-h"}, {"a.MOV", "--help"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.err.isEmpty());
        EXPECT_TRUE(r.out.contains("one JSON object per file, each on a line of its own"));
        EXPECT_TRUE(r.out.contains("file,index,sequenceNumber"));
    }
}

// Without the double dash, offset would be taken as the command. The test relies on the working
// directory having no file of that name.
TEST(Commands, FileNamedLikeACommandAfterDoubleDash)
{
    const CliRun r = run({"--", "offset"});
    EXPECT_EQ(r.status, 1) << "read as a file, which is missing";
    EXPECT_TRUE(r.err.startsWith("tvx-telemetry: offset: "));
}

// Writes a playlist and reads it back. The movie itself is never created, so neither direction may
// require it to exist.
TEST(Commands, PlaylistIsHandedToThePlaylistCommand)
{
    QTemporaryDir dir;
    const QString playlist = dir.filePath("trip.tvxplaylist");
    const QString movie = dir.filePath("a.MOV");
    const CliRun written = run({"playlist", "--write", playlist, movie});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    const CliRun read = run({"playlist", playlist});
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    // The path given comes back as a file URL.
    EXPECT_EQ(read.out.trimmed(), QUrl::fromLocalFile(movie).toString());
}

TEST(Offset, ShiftedInsideTheRegionUnchangedOutside)
{
    // Shanghai lies in the region and moves by a few arc seconds.
    const CliRun shanghai = run({"offset", "31.2304", "121.4737"});
    ASSERT_EQ(shanghai.status, 0) << shanghai.err.toStdString();
    const QJsonObject inside = parseObject(shanghai.out.trimmed().toStdString());
    EXPECT_TRUE(inside["inRegion"].toBool());
    EXPECT_TRUE(inside["shifted"].toBool());
    const double dLat = inside["latitude"].toDouble() - 31.2304;
    const double dLng = inside["longitude"].toDouble() - 121.4737;
    EXPECT_NE(dLat, 0.0);
    EXPECT_NE(dLng, 0.0);
    // Upper bounds of 15 and 30 arc seconds, about 0.0042 and 0.0083 degrees, catch a shift
    // applied twice over or in the wrong unit without fixing its exact size.
    EXPECT_LT(std::abs(dLat), 15.0 / 3600.0);
    EXPECT_LT(std::abs(dLng), 30.0 / 3600.0);
    // Matched on the raw text because parsing the JSON would lose the number of decimals, which
    // must be exactly nine.
    EXPECT_TRUE(shanghai.out.contains(QRegularExpression(R"("latitude":31\.[0-9]{9},"longitude":121\.[0-9]{9}\})")))
        << shanghai.out.toStdString();

    // Taipei does not.
    const CliRun taipei = run({"offset", "25.0330", "121.5654"});
    ASSERT_EQ(taipei.status, 0);
    // Comparing the whole text also pins the key order, the trailing zeros and the final newline.
    EXPECT_EQ(taipei.out, "{\"inRegion\":false,\"shifted\":false,\"latitude\":25.033000000,"
                          "\"longitude\":121.565400000}\n");

    // A southern position is outside too, and keeps its sign.
    const CliRun south = run({"offset", "-33.8688", "151.2093"});
    EXPECT_EQ(south.out, "{\"inRegion\":false,\"shifted\":false,\"latitude\":-33.868800000,"
                         "\"longitude\":151.209300000}\n");
}

// Ten seconds of fixes in Shanghai, moving north-east, with one sample a second.
telemetry::TelemetryReading drive()
{
    telemetry::TelemetryReading reading;
    reading.reader = "mov";
    reading.outcome = telemetry::ReadingOutcome::Telemetry;
    // Five fixes make up each second, so fix i belongs to sample i / 5. Positions are degrees x
    // 100: 3123.04 is 31.2304 degrees, and each step adds 0.0001 degree.
    for (int i = 0; i < 50; ++i) {
        telemetry::GPS_NMEA_INFO fix =
            makeFix(static_cast<uint8_t>(i), 'A', 3123.04f + 0.01f * i, 12147.37f + 0.01f * i);
        fix.speedKnots = 30.0f;
        fix.course = 45.0f;
        reading.fixes.push_back(fix);
    }
    // 120 x 1.852 is about 222 km/h. This fix is the one shown at 2.0 seconds.
    reading.fixes[5].speedKnots = 120.0f; // above the gauge's 200 km/h
    reading.fixes[19].status = 'V';       // the marker refresh of second 4
    reading.gsensor = telemetry::GSensorList{};
    for (int s = 0; s < 10; ++s) {
        // The step is 1/64, which a float holds exactly, so the rounding to two decimals in the
        // labels is predictable.
        reading.gsensor->push_back({0.015625f * s, -1.0f, 1.0f});
    }
    return reading;
}

TEST(Trace, TicksFollowTheCounterAndRefreshTheMarkerEverySecondSecond)
{
    struct Tick {
        double t;
        // This can lag behind t: at 3.0 it is still 2 although the fix index has moved on to 10,
        // and at 10.2 it is still 4.
        int currentTime;
        int updateCount;
        int fixIndex;       // -1: none
        const char* marker; // "none", "removed", "set"
    };
    // In the rows with a fix, the index is (whole second of t - 1) x 5 + updateCount - 1, where a
    // count of 0 stands for a fifth update that has wrapped. At 3.6 that is 10 + 3 - 1 = 12, and
    // at 4.8 it is 15 + 5 - 1 = 19. At 11.2 the second starts at index 50, one past the last of
    // the 50 fixes, so there is none.
    const std::vector<Tick> expected = {
        {0.5, 0, 0, -1, "none"},    {1.0, 0, 1, 0, "none"},   {1.2, 1, 1, 0, "none"},    {1.4, 1, 2, 1, "none"},
        {1.6, 1, 3, 2, "none"},     {1.8, 1, 4, 3, "none"},   {2.0, 2, 1, 5, "none"},    {2.2, 2, 2, 6, "none"},
        {2.4, 2, 3, 7, "none"},     {2.6, 2, 4, 8, "none"},   {2.8, 2, 0, 9, "set"},     {3.0, 2, 1, 10, "none"},
        {3.2, 3, 1, 10, "none"},    {3.4, 3, 2, 11, "none"},  {3.6, 3, 3, 12, "none"},   {3.8, 3, 4, 13, "none"},
        {4.0, 4, 1, 15, "none"},    {4.2, 4, 2, 16, "none"},  {4.4, 4, 3, 17, "none"},   {4.6, 4, 4, 18, "none"},
        {4.8, 4, 0, 19, "removed"}, {10.2, 4, 1, 45, "none"}, {11.2, 11, 0, -1, "none"}, // past the telemetry
        {11.4, 11, 0, -1, "none"},
    };
    std::vector<double> times;
    for (const Tick& tick : expected) {
        times.push_back(tick.t);
    }
    const telemetry::TelemetryReading reading = drive();
    // All times go through one call because counts and displays carry over from tick to tick;
    // tracing them one by one would give other results.
    const std::vector<std::string> traced = traceLines(reading, 60.4, times);
    ASSERT_EQ(traced.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Tick& tick = expected[i];
        SCOPED_TRACE(traced[i]);
        // The caller adds the line ends, so a line must not hold one itself.
        EXPECT_EQ(traced[i].find('\n'), std::string::npos);
        const QJsonObject o = parseObject(traced[i]);
        EXPECT_EQ(o["t"].toDouble(), tick.t);
        EXPECT_EQ(o["selectedMovieCurrentTime"].toDouble(), tick.t);
        EXPECT_EQ(o["currentTime"].toInt(), tick.currentTime);
        EXPECT_EQ(o["updateCount"].toInt(), tick.updateCount);
        if (tick.fixIndex < 0) {
            EXPECT_TRUE(o["fixIndex"].isNull());
            EXPECT_TRUE(o["sampleIndex"].isNull());
        } else {
            // The default of -1 keeps a missing or null index from passing as index 0.
            EXPECT_EQ(o["fixIndex"].toInt(-1), tick.fixIndex);
            EXPECT_EQ(o["sampleIndex"].toInt(-1), tick.fixIndex / 5);
        }
        const std::string marker = tick.marker;
        if (marker == "none") {
            // A null marker means the tick left it alone, whereas an object whose set is null
            // means the tick took it away.
            EXPECT_TRUE(o["marker"].isNull());
        } else if (marker == "removed") {
            EXPECT_TRUE(o["marker"].toObject().contains("set"));
            EXPECT_TRUE(o["marker"].toObject()["set"].isNull());
        } else {
            // Placed at the shifted position, narrowed to float.
            const telemetry::GPS_NMEA_INFO& fix = reading.fixes[static_cast<std::size_t>(tick.fixIndex)];
            // The division is done in float and only then widened; dividing in double would start
            // the shift from a slightly different position.
            double lat = static_cast<double>(fix.latitude / 100.0f);
            double lng = static_cast<double>(fix.longitude / 100.0f);
            // Shifts lat and lng in place; false would mean that the position was left as
            // recorded, and the comparisons below would prove nothing.
            ASSERT_TRUE(tvx::geo::applyRegionOffset(lat, lng));
            const QJsonArray set = o["marker"].toObject()["set"].toArray();
            ASSERT_EQ(set.size(), 2);
            // Both sides are narrowed, so only the float value of the marker counts, not the
            // digits printed.
            EXPECT_EQ(static_cast<float>(set[0].toDouble()), static_cast<float>(lat));
            EXPECT_EQ(static_cast<float>(set[1].toDouble()), static_cast<float>(lng));
            EXPECT_NE(static_cast<float>(set[0].toDouble()), fix.latitude / 100.0f)
                << "the marker gets the shifted position, the labels the recorded one";
        }
    }

    // The 'V' fix at 4.8 leaves the position and speed displays as 4.6 set them.
    const QJsonObject valid = parseObject(traced[19]);
    const QJsonObject invalid = parseObject(traced[20]);
    for (const char* held :
         {"lblLatitudeSec", "lblLongitudeSec", "lblSpeed", "speedView", "imgCompassMove", "lblNSIndex"}) {
        EXPECT_EQ(invalid[held], valid[held]) << held;
    }
    // Fix 19 belongs to sample 3, and 3 x 0.015625 = 0.046875 is shown as 0.05.
    EXPECT_EQ(invalid["gsXAxis"].toString(), "0.05");
    // Past the telemetry only the time label and the published time move.
    const QJsonObject last = parseObject(traced[21]);
    const QJsonObject past = parseObject(traced[22]);
    EXPECT_EQ(past["currentTimeMovie"].toString(), "00:00:11");
    EXPECT_EQ(past["plotCursor"], last["plotCursor"]);
    EXPECT_EQ(past["lblLatitudeSec"], last["lblLatitudeSec"]);
}

TEST(Trace, DisplaysStartFromTheResetAndHoldTheirLastValue)
{
    const telemetry::TelemetryReading reading = drive();
    // The three times fall before the first fix, on fix 0 and on fix 5, the one at 120 knots.
    const std::vector<std::string> traced = traceLines(reading, 60.4, {0.5, 1.0, 2.0});
    ASSERT_EQ(traced.size(), 3u);

    const QJsonObject before = parseObject(traced[0]);
    EXPECT_EQ(before["currentTimeMovie"].toString(), "00:00:00");
    EXPECT_EQ(before["lblLatitudeHour"].toString(), "---");
    EXPECT_EQ(before["lblLatitudeMin"].toString(), "--");
    EXPECT_EQ(before["lblLongitudeSec"].toString(), "--.--");
    EXPECT_EQ(before["lblSpeed"].toString(), "---");
    EXPECT_EQ(before["gsZAxis"].toString(), "-----");
    // With -1 as the default, 0 passes only if the gauge's value is really in the object.
    EXPECT_EQ(before["speedView"].toDouble(-1), 0.0);
    // These have no placeholder text and stay null until a tick first sets them.
    for (const char* never : {"lblNSIndex", "lblEWIndex", "imgCompassMove", "imgLeftArrow", "imgRightArrow",
                              "imgAcceleratingArrow", "imgDecceleratingArrow", "plotCursor"}) {
        EXPECT_TRUE(before[never].isNull()) << never;
    }

    const QJsonObject first = parseObject(traced[1]);
    EXPECT_EQ(first["lblNSIndex"].toString(), "N");
    EXPECT_EQ(first["lblEWIndex"].toString(), "E");
    EXPECT_EQ(first["lblLatitudeHour"].toString(), "31");
    EXPECT_EQ(first["lblLongitudeHour"].toString(), "121");
    EXPECT_EQ(first["lblSpeed"].toString(), "55"); // floor(30 x 1.852)
    EXPECT_EQ(first["speedView"].toDouble(), 55.0);
    EXPECT_EQ(first["imgCompassMove"].toDouble(), 45.0);
    EXPECT_EQ(first["gsXAxis"].toString(), "0.00");
    EXPECT_EQ(first["gsYAxis"].toString(), "-1.00");
    // The cursor is one more than the sample index: 1 for sample 0 here, 2 for sample 1 at 2.0
    // seconds.
    EXPECT_EQ(first["plotCursor"].toInt(), 1);
    EXPECT_TRUE(first["imgLeftArrow"].isNull()) << "the arrows wait for the second second";

    const QJsonObject fast = parseObject(traced[2]);
    // The label is capped like the gauge; uncapped it would read 222.
    EXPECT_EQ(fast["lblSpeed"].toString(), "200");
    EXPECT_EQ(fast["speedView"].toDouble(), 200.0) << "the gauge holds at most 200";
    // Sample 1 is 0.015625, rounded to two decimals.
    EXPECT_EQ(fast["gsXAxis"].toString(), "0.02");
    EXPECT_EQ(fast["plotCursor"].toInt(), 2);
    EXPECT_EQ(fast["imgLeftArrow"].toString(), "car_left.png") << "driving straight: idle";
}

// A trace of an unreadable file prints nothing on standard output, unlike the plain form, which
// still gives such a file its object.
TEST(Trace, UnreadableFileEndsWithStatusOne)
{
    const CliRun r = run({"trace", "--duration", "60", "--times", "1,2", "/nonexistent/a.MOV"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith("tvx-telemetry: /nonexistent/a.MOV: "));
}

} // namespace
