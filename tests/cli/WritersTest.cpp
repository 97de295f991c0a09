/*
 * Checks the writers that turn readings into JSON, CSV, GPX and GeoJSON text, and the number and
 * time helpers beside them, by direct calls. Tests build fixes and readings in memory, mainly with
 * makeFix() and movReading(), and hand them to a writer. The result is then parsed where its
 * structure counts, or compared as text where the exact form is the rule. Two rules recur: a float
 * must survive its text form bit for bit, and fixes with status V stay out of GPX tracks and
 * GeoJSON lines while JSON and CSV keep them.
 */
#include "../support/RowName.h"
#include "CliTestSupport.h"

#include "map/MapScripts.h"

#include "tools/tvx-telemetry/CsvWriter.h"
#include "tools/tvx-telemetry/GeoJsonWriter.h"
#include "tools/tvx-telemetry/GpxWriter.h"
#include "tools/tvx-telemetry/JsonWriter.h"
#include "tools/tvx-telemetry/TextFormat.h"

#include <QJsonArray>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace tvx::tools;
using namespace tvx::tools::testing;
namespace telemetry = tvx::telemetry;
using tvx::telemetry::ReadingOutcome;

namespace {

struct FloatCase {
    float value;
    const char* shortest;
};

class FloatText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, IsShortestAndReadsBackAsTheSameFloat)
{
    const FloatCase c = GetParam();
    const std::string text = floatText(c.value);
    EXPECT_EQ(text, c.shortest);
    // The bits are compared because == takes 0.0 and -0.0 for equal, so a lost minus sign would go
    // unnoticed.
    EXPECT_EQ(std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)), std::bit_cast<uint32_t>(c.value)) << text;

    // Through a JSON parser (which reads doubles) and back to float: the same bits.
    telemetry::GPS_NMEA_INFO fix;
    fix.latitude = c.value;
    fix.course = c.value;
    const QJsonObject object = parseObject(fixJson(fix));
    // Both zeros equal 0.0f, so only signbit() can single out the negative one.
    if (!(c.value == 0.0f && std::signbit(c.value))) { // Qt's parser reads "-0" as the integer 0
        EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(object["latitude"].toDouble())),
                  std::bit_cast<uint32_t>(c.value));
    }

    // The fixed form (GPX, GeoJSON) reads back the same, without an exponent.
    const std::string fixed = floatFixedText(c.value);
    // -0.00001f, which floatText() writes as "-1e-05", has to come out in plain digits here. The
    // lat and lon of GPX are XML Schema decimals, and those allow no exponent.
    EXPECT_EQ(fixed.find_first_of("eE"), std::string::npos) << fixed;
    EXPECT_EQ(std::bit_cast<uint32_t>(std::strtof(fixed.c_str(), nullptr)), std::bit_cast<uint32_t>(c.value)) << fixed;
    // GDAL, like most readers, parses a double and narrows it.
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(std::strtod(fixed.c_str(), nullptr))),
              std::bit_cast<uint32_t>(c.value))
        << fixed;
}

// The rows cover both zeros, a subnormal, the largest float and close neighbours. The float after
// 25.0375 lies only about 2e-6 higher, so it takes eight digits, 25.037502, to tell the two apart.
INSTANTIATE_TEST_SUITE_P(Values, FloatText,
                         ::testing::Values(FloatCase{0.1f, "0.1"}, // %.9g would give 0.100000001
                                           FloatCase{2503.125f, "2503.125"},
                                           FloatCase{-0.00001f, "-1e-05"}, // stored latitude -1
                                           FloatCase{655.35f, "655.35"},   // largest course
                                           FloatCase{12130.5f, "12130.5"}, FloatCase{0.0f, "0"}, FloatCase{-0.0f, "-0"},
                                           FloatCase{1.0e-40f, "1e-40"}, // subnormal
                                           FloatCase{std::numeric_limits<float>::max(), "3.4028235e+38"},
                                           FloatCase{std::nextafter(25.0375f, 30.0f), "25.037502"},
                                           // Its shortest digits, 7.038531e-26, parsed as a double, narrow to
                                           // the float below: the only positive float where that happens.
                                           FloatCase{std::bit_cast<float>(363742205u), "7.038530691851209e-26"}),
                         [](const ::testing::TestParamInfo<FloatCase>& info) {
                             // gtest wants parameter names that are unique and made of letters,
                             // digits and underscores. These texts hold points and signs, and "0"
                             // and "-0" differ by the sign alone, so they cannot serve as names
                             // unchanged.
                             return tvx::testing::rowName(info.param.shortest);
                         });

TEST(FixJson, EveryFieldUnderItsOwnName)
{
    telemetry::GPS_NMEA_INFO fix = makeFix(7, 'A', -3380.0f, 12130.5f);
    fix.sequenceNumber = 255;
    const QJsonObject object = parseObject(fixJson(fix));
    // The count makes a field added to the output fail this test until it is listed here too.
    EXPECT_EQ(object.keys().size(), 15);
    EXPECT_EQ(object["sequenceNumber"].toInt(), 255);
    EXPECT_EQ(object["hour"].toInt(), 10);
    EXPECT_EQ(object["minute"].toInt(), 20);
    EXPECT_EQ(object["second"].toInt(), 7);
    EXPECT_EQ(object["status"].toString(), "A");
    EXPECT_EQ(object["latitude"].toDouble(), -3380.0);
    // The sign stays in the latitude and nsIndex only repeats it, so negating the number again for
    // "S" would move the point to the north.
    EXPECT_EQ(object["nsIndex"].toString(), "S");
    EXPECT_EQ(object["longitude"].toDouble(), 12130.5);
    EXPECT_EQ(object["ewIndex"].toString(), "E");
    EXPECT_EQ(static_cast<float>(object["speedKnots"].toDouble()), 20.5f);
    EXPECT_EQ(static_cast<float>(object["course"].toDouble()), 90.25f);
    EXPECT_EQ(object["year"].toInt(), 2026);
    EXPECT_EQ(object["month"].toInt(), 12);
    EXPECT_EQ(object["day"].toInt(), 20);
    EXPECT_EQ(object["dateTime"].toString(), "2026-12-20T10:20:07");
}

TEST(FixJson, DateTimeIsNullWhenTheFieldsMakeNoDate)
{
    telemetry::GPS_NMEA_INFO fix = makeFix(1, 'V', 0.0f, 0.0f);
    // The month and dateTime are separate fields of the fix, and changing one leaves the other as
    // it was, so both are set.
    fix.month = 0;
    fix.dateTime = QDateTime();
    const QJsonObject object = parseObject(fixJson(fix));
    // Looking up a missing key gives an undefined value, not null; this check tells a dropped key
    // from a wrong value.
    ASSERT_TRUE(object.contains("dateTime"));
    EXPECT_TRUE(object["dateTime"].isNull());
    EXPECT_EQ(object["month"].toInt(), 0) << "the fields themselves are still written";
}

TEST(ReadingJson, MapCallsByTheirNamesWithThePause)
{
    FileReading fileReading =
        movReading("trip \"one\".MOV", {makeFix(1, 'A', 2503.75f, 12130.5f), makeFix(2, 'A', 2503.8f, 12130.5f)});
    // All three are multiples of 1/64, which a float holds exactly, so the comparisons with double
    // literals below need no tolerance.
    fileReading.reading.gsensor = telemetry::GSensorList{{0.015625f, -1.96875f, 2.0f}};
    fileReading.reading.plotRecordCount = 1;
    const QJsonObject object = parseObject(readingJson(fileReading));

    EXPECT_EQ(object["file"].toString(), "trip \"one\".MOV");
    EXPECT_EQ(object["reader"].toString(), "mov");
    EXPECT_EQ(object["outcome"].toString(), "telemetry");
    EXPECT_EQ(object["fixes"].toArray().size(), 2);
    const auto names = [](const QJsonObject& reading) {
        QStringList list;
        for (const QJsonValue& call : reading["mapCalls"].toArray()) {
            list.append(call.toString());
        }
        return list;
    };
    EXPECT_EQ(names(object), QStringList({"delPreviousRouteAtMap", "wait 0.5", "setRouteAtGMap"}));
    // The expected script is built from the same fixes, so this checks that it passes through the
    // writer and the JSON escaping unchanged, not what the script says.
    EXPECT_EQ(object["routeScript"].toString().toStdString(),
              *tvx::map::buildRouteScript(fileReading.reading.fixes, true));
    const QJsonArray samples = object["gsensor"].toArray();
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples[0].toObject()["gsX"].toDouble(), 0.015625);
    EXPECT_EQ(samples[0].toObject()["gsY"].toDouble(), -1.96875);
    EXPECT_EQ(samples[0].toObject()["gsZ"].toDouble(), 2.0);
    EXPECT_EQ(object["plotRecordCount"].toInt(), 1);

    // Without a valid fix the map is cleared; without telemetry it is reloaded around that.
    FileReading noFix = movReading("b.MOV", {makeFix(1, 'V', 2503.75f, 12130.5f)});
    EXPECT_EQ(names(parseObject(readingJson(noFix))), QStringList({"clearRouteAtGMap", "loadMap"}));
    FileReading none = movReading("c.MOV", {});
    none.reading.outcome = ReadingOutcome::NoTelemetry;
    // The calls are compared in order, and loadMap has to appear twice, before and after the
    // clearing.
    EXPECT_EQ(names(parseObject(readingJson(none))), QStringList({"loadMap", "clearRouteAtGMap", "loadMap"}));
}

TEST(ReadingJson, NoTelemetryAndUnreadableLeaveListsAndScriptNull)
{
    struct Case {
        ReadingOutcome outcome;
        const char* reader;
        const char* name;
    };
    for (const Case c : {Case{ReadingOutcome::NoTelemetry, "avi", "no-telemetry"},
                         Case{ReadingOutcome::Unreadable, "mov", "unreadable"},
                         Case{ReadingOutcome::NoTelemetry, "none", "no-telemetry"}}) {
        // Only file, reader and outcome are set. The nulls expected below therefore come from
        // members left at their defaults, with no list emptied beforehand.
        FileReading fileReading;
        fileReading.file = "a.avi";
        fileReading.reading.reader = c.reader;
        fileReading.reading.outcome = c.outcome;
        const std::string line = readingJson(fileReading);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one object per line";
        const QJsonObject object = parseObject(line);
        EXPECT_EQ(object["outcome"].toString(), c.name);
        EXPECT_EQ(object["reader"].toString(), c.reader);
        EXPECT_TRUE(object["gsensor"].isNull());
        EXPECT_TRUE(object["routeScript"].isNull());
        EXPECT_TRUE(object["plotRecordCount"].isNull());
        // toArray() returns an empty array for null as well as for [], so this accepts either
        // form.
        EXPECT_TRUE(object["fixes"].toArray().isEmpty());
    }
}

// The track points of a GPX document: lat, lon, and whether each has a time.
struct GpxPoint {
    QString lat;
    QString lon;
    QString time;
    QString speed;
};

// Reads the document as a stream and collects the points by track; the open track and point are
// the last elements, reached through back(). This relies on the nesting: a trkpt must stand inside
// a trk, and a time or speedKnots inside a trkpt. A time element in the document's metadata would
// find no point to go to.
std::vector<std::vector<GpxPoint>> gpxTracks(const std::string& gpx)
{
    std::vector<std::vector<GpxPoint>> tracks;
    QXmlStreamReader xml(QByteArray::fromStdString(gpx));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("trk")) {
            tracks.emplace_back();
        } else if (xml.name() == QLatin1String("trkpt")) {
            tracks.back().push_back(
                {xml.attributes().value("lat").toString(), xml.attributes().value("lon").toString(), {}, {}});
        } else if (xml.name() == QLatin1String("time")) {
            tracks.back().back().time = xml.readElementText();
        } else if (xml.name() == QLatin1String("speedKnots")) {
            // name() leaves out the prefix, so the namespace is what shows that the element is the
            // extension's own.
            EXPECT_EQ(xml.namespaceUri().toString(), kGpxExtensionNamespace);
            tracks.back().back().speed = xml.readElementText();
        }
    }
    // atEnd() is also true after a parse error, so a malformed document merely ends the loop
    // early, and only this check reports it.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tracks;
}

TEST(Gpx, ValidFixesOnlyWithUtcTimesFromTheFields)
{
    telemetry::GPS_NMEA_INFO noDate = makeFix(4, 'A', 2503.80f, 12130.9f);
    noDate.month = 13;
    noDate.dateTime = QDateTime();
    const telemetry::GPS_NMEA_INFO first = makeFix(1, 'A', 2503.75f, 12130.5f);
    // The six fixes of a.MOV give three points: the two with status V drop out, and the repeated
    // one counts once. The second file has no fixes, and its name holds the characters that XML
    // must escape.
    const FileReadings readings = {
        movReading("a.MOV", {makeFix(0, 'V', 0.0f, 0.0f), first, first /* repeat of a stale fix */,
                             makeFix(2, 'V', 2503.77f, 12130.7f), makeFix(3, 'A', -3380.0f, -7000.0f), noDate}),
        movReading("<b&c>.avi", {}),
    };
    const std::string gpx = gpxDocument(readings);
    const auto tracks = gpxTracks(gpx);
    ASSERT_EQ(tracks.size(), 2u) << "one track per file, also without points";
    ASSERT_EQ(tracks[0].size(), 3u) << gpx;
    EXPECT_EQ(tracks[0][0].lat, "25.0375");
    EXPECT_EQ(tracks[0][0].lon, "121.305");
    // The time is put together from the fix's fields and marked as UTC with Z, without a
    // conversion between time zones.
    EXPECT_EQ(tracks[0][0].time, "2026-12-20T10:20:01Z");
    EXPECT_EQ(tracks[0][0].speed, "20.5");
    EXPECT_EQ(tracks[0][1].lat, "-33.8");
    EXPECT_EQ(tracks[0][1].lon, "-70");
    // A fix without a usable date keeps its place in the track and loses only the time.
    EXPECT_TRUE(tracks[0][2].time.isEmpty()) << "month 13 makes no time element";
    EXPECT_TRUE(tracks[1].empty());
    // The raw text is searched here because a parser would undo the escaping that is being
    // checked.
    EXPECT_NE(gpx.find("<name>&lt;b&amp;c&gt;.avi</name>"), std::string::npos);
}

TEST(Gpx, PositionsStayWithinTheSchemaRanges)
{
    // GPX 1.1: -90 <= lat <= 90, -180 <= lon < 180. A fix on the antimeridian is the
    // same meridian as -180; a position off the globe has no point at all.
    struct Case {
        float latitude, longitude; // degrees x 100, as recorded
        const char* lat;           // nullptr: no point
        const char* lon;
    };
    // 180 degrees become -180, but 179.99 stays as it is. The last two rows are off by a hundredth
    // of a degree, 90.01 and 180.01, and are dropped: not clamped to the limit, nor wrapped round
    // to -179.99.
    for (const Case c : {Case{-1700.0f, 18000.0f, "-17", "-180"}, Case{-1700.0f, -18000.0f, "-17", "-180"},
                         Case{9000.0f, 17999.0f, "90", "179.99"}, Case{-9000.0f, 0.0f, "-90", "0"},
                         Case{9001.0f, 0.0f, nullptr, nullptr}, Case{0.0f, 18001.0f, nullptr, nullptr}}) {
        const auto tracks = gpxTracks(gpxDocument({movReading("a.MOV", {makeFix(1, 'A', c.latitude, c.longitude)})}));
        ASSERT_EQ(tracks.size(), 1u);
        if (c.lat == nullptr) {
            EXPECT_TRUE(tracks[0].empty()) << c.latitude << " " << c.longitude;
            continue;
        }
        ASSERT_EQ(tracks[0].size(), 1u) << c.latitude << " " << c.longitude;
        EXPECT_EQ(tracks[0][0].lat, c.lat);
        EXPECT_EQ(tracks[0][0].lon, c.lon);
    }
}

TEST(Gpx, UnreadableFilesHaveNoTrack)
{
    FileReading unreadable = movReading("gone.MOV", {});
    unreadable.reading.outcome = ReadingOutcome::Unreadable;
    // Unlike a file that was read and held no fixes, which keeps an empty track, an unreadable one
    // leaves no trace in the document.
    EXPECT_TRUE(gpxTracks(gpxDocument({unreadable})).empty());
}

TEST(UtcTimestamp, OnlyCalendarDates)
{
    struct Case {
        unsigned y, mo, d, h, mi, s;
        const char* expected; // nullptr: no time
    };
    // Each refused row has a single field out of range, so a failure points to the check for that
    // field. February 29 passes in 2024 and not in 2023, and year 0 is refused while 4095 is still
    // written with four digits.
    for (const Case c :
         {Case{2026, 12, 20, 10, 20, 30, "2026-12-20T10:20:30Z"}, Case{2024, 2, 29, 0, 0, 0, "2024-02-29T00:00:00Z"},
          Case{2023, 2, 29, 0, 0, 0, nullptr}, Case{2026, 0, 1, 0, 0, 0, nullptr}, Case{2026, 1, 0, 0, 0, 0, nullptr},
          Case{2026, 1, 1, 24, 0, 0, nullptr}, Case{2026, 1, 1, 0, 60, 0, nullptr}, Case{2026, 1, 1, 0, 0, 63, nullptr},
          Case{0, 1, 1, 0, 0, 0, nullptr}, Case{4095, 12, 31, 23, 59, 59, "4095-12-31T23:59:59Z"}}) {
        const auto text = utcTimestamp(c.y, c.mo, c.d, c.h, c.mi, c.s);
        if (c.expected == nullptr) {
            // gtest evaluates the message only when the check fails, which is when text holds a
            // value, so the dereference is never made on an empty one.
            EXPECT_FALSE(text) << *text;
        } else {
            EXPECT_EQ(text.value_or("none"), c.expected);
        }
    }
}

TEST(GeoJson, LineOfValidFixesInLongitudeLatitudeOrder)
{
    const FileReadings readings = {
        movReading("a.MOV", {makeFix(1, 'A', 2503.75f, 12130.5f), makeFix(2, 'V', 0.0f, 0.0f),
                             makeFix(3, 'A', 2504.0f, 12131.0f)}),
        movReading("one point.MOV", {makeFix(1, 'A', 2503.75f, 12130.5f)}),
    };
    const QJsonObject collection = parseObject(geoJsonDocument(readings));
    EXPECT_EQ(collection["type"].toString(), "FeatureCollection");
    const QJsonArray features = collection["features"].toArray();
    ASSERT_EQ(features.size(), 2);

    const QJsonObject line = features[0].toObject();
    EXPECT_EQ(line["properties"].toObject()["file"].toString(), "a.MOV");
    EXPECT_EQ(line["geometry"].toObject()["type"].toString(), "LineString");
    const QJsonArray coordinates = line["geometry"].toObject()["coordinates"].toArray();
    // The fix with status V between the two valid ones is left out, and the line joins its
    // neighbours directly.
    ASSERT_EQ(coordinates.size(), 2);
    // This holds only because the text is the short decimal 121.305. The recorded position divided
    // as a float and then widened to double would differ from the literal in its later digits.
    EXPECT_EQ(coordinates[0].toArray()[0].toDouble(), 121.305);
    EXPECT_EQ(coordinates[0].toArray()[1].toDouble(), 25.0375);
    EXPECT_EQ(coordinates[1].toArray()[0].toDouble(), 121.31);

    const QJsonObject single = features[1].toObject();
    // The feature stays although it has no line, so the file and its number of points are still
    // reported.
    EXPECT_TRUE(single["geometry"].isNull()) << "a line needs two points";
    EXPECT_EQ(single["properties"].toObject()["points"].toInt(), 1);
}

TEST(Csv, OneRowPerFixWithTheFileName)
{
    const FileReadings readings = {
        movReading("a,b \"c\".MOV", {makeFix(1, 'A', 2503.75f, 12130.5f), makeFix(2, 'V', 0.1f, 0.0f)}),
    };
    const std::string header = csvHeader();
    EXPECT_EQ(header, "file,index,sequenceNumber,hour,minute,second,status,latitude,nsIndex,longitude,"
                      "ewIndex,speedKnots,course,year,month,day,dateTime\n");
    // The readings are const, so the fixes are copied to clear one dateTime; its row must then end
    // in an empty last column.
    telemetry::GpsInfoList fixes = readings[0].reading.fixes;
    fixes[1].dateTime = QDateTime();
    const std::string rows = csvRows(movReading(readings[0].file, fixes));
    // The file name holds a comma and quotes, so it is wrapped in quotes and its own are doubled.
    // After it come index 0 and sequenceNumber 1. Positions stay as recorded, 2503.75 and not
    // 25.0375, and the fix with status V has its own row and index.
    EXPECT_EQ(rows, "\"a,b \"\"c\"\".MOV\",0,1,10,20,1,A,2503.75,N,12130.5,E,20.5,90.25,2026,12,20,"
                    "2026-12-20T10:20:01\n"
                    "\"a,b \"\"c\"\".MOV\",1,2,10,20,2,V,0.1,N,0,E,20.5,90.25,2026,12,20,\n");
}

TEST(ParseNumber, AcceptsPlainDecimalsOnly)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text must be a number: "31,2" and "12abc" give no value instead of 31 and 12. One
    // leading plus is allowed, but not "+-1". An exponent is accepted, while nan and inf are
    // refused, so a value that is returned can be used as a finite number.
    for (const Case c : {Case{"31.2304", 31.2304}, Case{"-33.9", -33.9}, Case{"+121", 121.0}, Case{"1e2", 100.0},
                         Case{"31,2", std::nullopt}, Case{"", std::nullopt}, Case{"nan", std::nullopt},
                         Case{"inf", std::nullopt}, Case{"12abc", std::nullopt}, Case{"+-1", std::nullopt}}) {
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

} // namespace
