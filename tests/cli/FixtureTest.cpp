// tvx-telemetry run as a program on the synthetic recorder movies.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the command-line program as a separate process on the fixture movies and checks its exit
// status, standard output and standard error. telemetry() and fixture() build the command,
// runProgram() waits for the process and fills a ProgramRun, and jsonLines() turns line-by-line
// JSON output into objects that the tests index. Expected results are constants, golden files,
// ogrinfo's summary of an export, or another run of the program to compare with. The tests share
// nothing but the fixture files on disk; what they write goes to temporary directories.
struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun runProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    ProgramRun result;
    // The wait fails for a program that did not start as well as for one that runs longer than 60
    // seconds. A crash does end the wait, so exitStatus() is checked too. The caller then gets
    // status -1 and empty output, which no check against 0, 1 or 2 accepts.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish: " << process.errorString().toStdString();
        return result;
    }
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

ProgramRun telemetry(const QStringList& args)
{
    return runProgram(QStringLiteral(TVX_TELEMETRY_PROGRAM), args);
}

QString fixture(const char* name)
{
    const QString path = QStringLiteral(TVX_FIXTURE_DIR "/") + name;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so work only
    // in void functions. The path is returned even when the file is missing.
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString() << " is missing (ctest makes it)";
    return path;
}

QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        // A newline at the end of the output makes split() return an empty last piece, which is no
        // JSON document.
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        // A line that does not parse still adds an (empty) object, so the positions in the list
        // keep matching the lines of the output.
        objects.append(document.object());
    }
    return objects;
}

TEST(FixtureExport, DemoMovieHasFiveFixesAndOneSampleASecond)
{
    // The option stands between the two files on purpose of the check: files are taken from both
    // sides of it, and the objects come back in argument order.
    const ProgramRun r = telemetry({fixture("demo.MOV"), "--format", "json", fixture("demo.AVI")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QList<QJsonObject> objects = jsonLines(r.out);
    ASSERT_EQ(objects.size(), 2);

    const QJsonObject mov = objects[0];
    EXPECT_EQ(mov["reader"].toString(), "mov");
    EXPECT_EQ(mov["outcome"].toString(), "telemetry");
    EXPECT_EQ(mov["fixes"].toArray().size(), 300);
    EXPECT_EQ(mov["gsensor"].toArray().size(), 60);
    EXPECT_EQ(mov["plotRecordCount"].toInt(), 60);
    const QJsonArray calls = mov["mapCalls"].toArray();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].toString(), "delPreviousRouteAtMap");
    EXPECT_EQ(calls[1].toString(), "wait 0.5");
    EXPECT_EQ(calls[2].toString(), "setRouteAtGMap");
    EXPECT_TRUE(mov["routeScript"].toString().startsWith("var myLatLng = new google.maps.LatLng("));
    EXPECT_FALSE(mov["fixes"].toArray()[0].toObject()["dateTime"].isNull());

    const QJsonObject avi = objects[1];
    EXPECT_EQ(avi["reader"].toString(), "avi");
    EXPECT_EQ(avi["fixes"].toArray().size(), 300);
    // isNull() is true only for a written null. A missing key gives an undefined value and an
    // empty list gives an array, so neither would pass here.
    EXPECT_TRUE(avi["gsensor"].isNull()) << "an AVI reading leaves the G-sensor list alone";
    EXPECT_TRUE(avi["fixes"].toArray()[0].toObject()["dateTime"].isNull());
}

// The ticks of the window, five a second through the whole demo drive: every display of
// every tick as the golden files hold it. tests/README.md has the command that makes them.
TEST(FixtureTrace, DemoDriveMatchesItsGoldenTrace)
{
    QStringList ticks;
    // 301 ticks from 0.0 to 60.0. Dividing a whole number each time keeps the error of repeated
    // additions of 0.2 out of the texts: k = 7 gives "1.4".
    for (int k = 0; k <= 300; ++k) {
        ticks.append(QString::number(k / 5.0, 'f', 1));
    }
    for (const char* name : {"demo.MOV", "demo.AVI"}) {
        SCOPED_TRACE(name);
        const ProgramRun r = telemetry({"trace", "--duration", "60", "--times", ticks.join(','), fixture(name)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QFile golden(QStringLiteral(TVX_GOLDEN_DIR "/") + name + ".trace.jsonl");
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
        const QList<QByteArray> expected = golden.readAll().split('\n');
        const QList<QByteArray> actual = r.out.split('\n');
        // Both sides are split the same way, so even a missing newline at the end shows as a
        // different size. The sizes must agree before the loop indexes both lists; inside it, the
        // first differing tick ends the test.
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "tick line " << i + 1;
        }
    }
}

TEST(FixtureExport, UnreadableFileGivesStatusOneAfterTheOthers)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.MOV");
    // The missing file comes first, to show that its failure does not keep the next one from being
    // read. It still gets an object of its own on standard output, besides the message on standard
    // error.
    const ProgramRun r = telemetry({missing, fixture("drive10.AVI")});
    EXPECT_EQ(r.status, 1);
    const QList<QJsonObject> objects = jsonLines(r.out);
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[0]["outcome"].toString(), "unreadable");
    EXPECT_EQ(objects[1]["fixes"].toArray().size(), 50);
    const QList<QByteArray> messages = r.err.trimmed().split('\n');
    ASSERT_EQ(messages.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(messages[0].startsWith(("tvx-telemetry: " + missing + ": ").toUtf8())) << r.err.toStdString();
}

TEST(FixtureExport, OutputThatCannotBeWrittenIsAnError)
{
    // Every write to this Linux device fails as if the disk were full. Systems without it skip the
    // test.
    if (!QFile::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    QProcess process;
    // The redirection has to be set before start(), which is why this test drives QProcess itself
    // instead of calling telemetry().
    process.setStandardOutputFile("/dev/full");
    process.start(QStringLiteral(TVX_TELEMETRY_PROGRAM), {"--format", "gpx", fixture("demo.MOV")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("cannot write to standard output"));
}

TEST(FixtureExport, NumbersKeepTheirDecimalPointInACommaLocale)
{
    // A German locale made for this test alone, so that nothing depends on the machine's.
    // localedef ends with status 1 when it only warned: the compiled files decide.
    QTemporaryDir locales;
    const QString localedef = QStandardPaths::findExecutable("localedef");
    const QString printf = QStandardPaths::findExecutable("printf");
    ASSERT_FALSE(localedef.isEmpty());
    ASSERT_FALSE(printf.isEmpty());
    // Because the output path contains a slash, localedef writes a directory of that name there
    // instead of adding the locale to the system's archive.
    QProcess::execute(localedef, {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    ASSERT_TRUE(QFile::exists(locales.filePath("de_DE.UTF-8/LC_NUMERIC")))
        << "localedef made no de_DE.UTF-8 (its sources come with Debian's package locales)";
    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    // LOCPATH points the C library at the directory compiled above, and LC_ALL overrides the other
    // locale variables. Without the first, the name would depend on the locales installed on the
    // machine.
    german.insert("LOCPATH", locales.path());
    german.insert("LC_ALL", "de_DE.UTF-8");
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    plain.insert("LC_ALL", "C");

    const auto output = [](const QString& program, const QStringList& args, const QProcessEnvironment& environment) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    };
    // Guards the comparisons below: with a locale that failed to load, both runs would use the
    // decimal point and agree without proving anything.
    ASSERT_EQ(output(printf, {"%.1f", "1.5"}, german), "1,5") << "the locale is in effect";

    const QString movie = fixture("demo.MOV");
    // The trace and offset commands also test the reading of numbers: in the list of times the
    // comma separates and the point marks decimals, whatever the locale says.
    const QList<QStringList> commands = {
        {movie},
        {"--format", "csv", movie},
        {"--format", "gpx", movie},
        {"--format", "geojson", movie},
        {"offset", "31.2304", "121.4737"},
        {"trace", "--duration", "60.4", "--times", "0.5,1,1.2,2.8,12.4", movie},
    };
    for (const QStringList& args : commands) {
        const QByteArray c = output(QStringLiteral(TVX_TELEMETRY_PROGRAM), args, plain);
        const QByteArray de = output(QStringLiteral(TVX_TELEMETRY_PROGRAM), args, german);
        // Two empty outputs would compare equal, so the output is first required to hold
        // something.
        EXPECT_FALSE(c.isEmpty());
        EXPECT_EQ(c, de) << args.join(' ').toStdString();
    }
}

TEST(FixtureExport, UnknownOptionGivesUsageAndStatusTwo)
{
    const ProgramRun r = telemetry({"--frobnicate", fixture("drive10.MOV")});
    EXPECT_EQ(r.status, 2);
    // A valid movie is named as well, yet nothing is written for it: the arguments are refused
    // before any output. Status 2 keeps this apart from the status 1 of a file that cannot be
    // read.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("usage: tvx-telemetry"));
}

// ogrinfo's count of features in one layer of its summary.
int featureCount(const QString& summary, const QString& layer)
{
    // The newline after the name makes the whole name match, and the lazy group skips as few lines
    // as possible, so the count belongs to the first "Feature Count" after it. The layer name
    // enters the pattern unescaped and must hold no special characters of regular expressions.
    const QRegularExpression pattern("Layer name: " + layer + "\\n(?:[^\\n]*\\n)*?Feature Count: (\\d+)");
    const QRegularExpressionMatch match = pattern.match(summary);
    // -1 tells a layer that was not found from one with 0 features.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The parameter serves as the value of --format, as the extension of the file given to ogrinfo and
// as the last part of the test's name.
class GdalLoads : public ::testing::TestWithParam<const char*> {};

TEST_P(GdalLoads, TheExportOfThreeFiles)
{
    const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
    if (ogrinfo.isEmpty()) {
        GTEST_SKIP() << "ogrinfo is not installed (Debian package gdal-bin): GDAL check skipped";
    }
    const QString format = GetParam();
    const ProgramRun r =
        telemetry({"--format", format, fixture("demo.MOV"), fixture("drive10.AVI"), fixture("no-fix.MOV")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath("drive." + format);
    {
        // The inner block ends the life of the QFile, which flushes and closes it before ogrinfo
        // opens the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(r.out);
    }
    const ProgramRun info = runProgram(ogrinfo, {"-ro", "-al", "-so", path});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QString summary = QString::fromUtf8(info.out);
    // An error message fails the test even when ogrinfo ends with status 0.
    EXPECT_FALSE(info.err.contains("ERROR")) << info.err.toStdString();

    if (format == "gpx") {
        EXPECT_EQ(featureCount(summary, "tracks"), 3) << summary.toStdString();
        EXPECT_EQ(featureCount(summary, "track_points"), r.out.count("<trkpt "));
        // demo.MOV holds 300 fixes, so more than 300 points can only come about if another file
        // adds its own.
        EXPECT_GT(r.out.count("<trkpt "), 300);
        EXPECT_TRUE(summary.contains("tvx_speedKnots: Real")) << "the extension is read as a field";
        EXPECT_TRUE(summary.contains("time: DateTime"));
    } else {
        EXPECT_EQ(featureCount(summary, "drive"), 3) << summary.toStdString();
        EXPECT_TRUE(summary.contains("Geometry: Line String")) << summary.toStdString();
        EXPECT_TRUE(summary.contains("file: String"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GdalLoads, ::testing::Values("gpx", "geojson"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(FixtureExport, TracksKeepTheRecordedPositionsTheRouteIsShifted)
{
    const ProgramRun json = telemetry({fixture("china.MOV")});
    ASSERT_EQ(json.status, 0);
    const QJsonObject reading = jsonLines(json.out).value(0);
    const QJsonObject first = reading["fixes"].toArray()[0].toObject();
    // The exported track starts at the first valid fix, so it can be compared with fixes[0] only
    // if that one is valid. With no output, value(0) above gives an empty object and the test
    // stops here.
    ASSERT_EQ(first["status"].toString(), "A");
    // Positions are recorded as degrees times 100: 2503.75 stands for 25.0375. The division is
    // done in float because the comparisons below are exact, and one done in double could end in
    // another last bit.
    const float latitude = static_cast<float>(first["latitude"].toDouble()) / 100.0f;
    const float longitude = static_cast<float>(first["longitude"].toDouble()) / 100.0f;

    const ProgramRun gpx = telemetry({"--format", "gpx", fixture("china.MOV")});
    const QRegularExpressionMatch point =
        QRegularExpression(R"re(<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)">)re").match(QString::fromUtf8(gpx.out));
    ASSERT_TRUE(point.hasMatch());
    EXPECT_EQ(point.captured(1).toFloat(), latitude);
    EXPECT_EQ(point.captured(2).toFloat(), longitude);

    const ProgramRun geojson = telemetry({"--format", "geojson", fixture("china.MOV")});
    const QJsonArray line = QJsonDocument::fromJson(geojson.out)["features"][0]["geometry"]["coordinates"].toArray();
    ASSERT_FALSE(line.isEmpty());
    // GeoJSON puts the longitude first, the reverse of the LatLng and trkpt order.
    EXPECT_EQ(static_cast<float>(line[0][0].toDouble()), longitude);
    EXPECT_EQ(static_cast<float>(line[0][1].toDouble()), latitude);

    // The map's route starts at the shifted position, a few arc seconds away.
    const QRegularExpressionMatch centre =
        QRegularExpression(R"(LatLng\(([-0-9.]+), ([-0-9.]+)\))").match(reading["routeScript"].toString());
    ASSERT_TRUE(centre.hasMatch());
    const double dLat = centre.captured(1).toDouble() - latitude;
    // Rounding to float moves a latitude by less than 4e-6 degrees, so a difference above 1e-5
    // must be the shift. The upper bound of 0.01 degree is 36 arc seconds.
    EXPECT_GT(std::abs(dLat), 1e-5);
    EXPECT_LT(std::abs(dLat), 0.01);
}

TEST(FixtureTrace, AlternatingCountsAndTheMarkerEverySecondSecond)
{
    struct Movie {
        const char* name;
        bool shifted; // inside the offset region
    };
    for (const Movie movie : {Movie{"drive10.MOV", false}, Movie{"china.MOV", true}, Movie{"drive10.AVI", false}}) {
        SCOPED_TRACE(movie.name);
        const ProgramRun json = telemetry({fixture(movie.name)});
        const QJsonArray fixes = jsonLines(json.out).value(0)["fixes"].toArray();
        ASSERT_EQ(fixes.size(), 50);

        const ProgramRun r = telemetry({"trace", "--duration", "10.4", "--times",
                                        "0.5,1,1.2,1.4,1.6,1.8,2,2.2,2.4,2.6,2.8,3,3.2", fixture(movie.name)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QList<QJsonObject> ticks = jsonLines(r.out);
        ASSERT_EQ(ticks.size(), 13);

        // One entry per time in the list above. Second 1 begins at fix 0 and second 2 at fix 5. At
        // 1.2 the index stays at 0, so second 1 gets only to fix 3 by 1.8 and fix 4 is passed
        // over; second 2 shows all of 5 to 9. The count goes back to 0 at 2.8, the tick with the
        // marker.
        const int fixIndex[] = {-1, 0, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 10};
        const int updateCount[] = {0, 1, 1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 1};
        for (int i = 0; i < 13; ++i) {
            const QJsonObject& tick = ticks[i];
            // toInt(-1) returns -1 for a value that is no number, so a null fixIndex counts as "no
            // fix yet".
            EXPECT_EQ(tick["fixIndex"].toInt(-1), fixIndex[i]) << i;
            EXPECT_EQ(tick["updateCount"].toInt(), updateCount[i]) << i;
            EXPECT_EQ(tick["marker"].isNull(), i != 10) << i;
            if (fixIndex[i] >= 0) {
                const QJsonObject fix = fixes[fixIndex[i]].toObject();
                // Knots times 1.852, rounded down and capped at 200: 20.5 knots are 37.966 and
                // show as 37, while 120 knots are 222.24 and show as 200. The cast to float brings
                // back the recorded value from its decimal text.
                const int kmh = static_cast<int>(
                    std::floor(static_cast<double>(static_cast<float>(fix["speedKnots"].toDouble())) * 1.852));
                EXPECT_EQ(tick["lblSpeed"].toString(), QString::number(std::min(kmh, 200))) << i;
            }
        }
        EXPECT_EQ(ticks[0]["lblSpeed"].toString(), "---");
        EXPECT_EQ(ticks[0]["currentTimeMovie"].toString(), "00:00:00");
        // The clock drops the fraction: 3.2 seconds show as 00:00:03, as 0.5 shows as 00:00:00.
        EXPECT_EQ(ticks[12]["currentTimeMovie"].toString(), "00:00:03");

        const QJsonArray set = ticks[10]["marker"]["set"].toArray();
        ASSERT_EQ(set.size(), 2);
        // Tick 10 (time 2.8) shows fix 9, so the marker must stand at that fix: exactly there
        // outside the offset region, and within 0.01 degree of it inside.
        const QJsonObject fix9 = fixes[9].toObject();
        const float latitude = static_cast<float>(fix9["latitude"].toDouble()) / 100.0f;
        const float longitude = static_cast<float>(fix9["longitude"].toDouble()) / 100.0f;
        if (movie.shifted) {
            EXPECT_NE(static_cast<float>(set[0].toDouble()), latitude);
            EXPECT_LT(std::abs(set[0].toDouble() - latitude), 0.01);
            EXPECT_LT(std::abs(set[1].toDouble() - longitude), 0.01);
        } else {
            EXPECT_EQ(static_cast<float>(set[0].toDouble()), latitude);
            EXPECT_EQ(static_cast<float>(set[1].toDouble()), longitude);
        }
    }
}

} // namespace
