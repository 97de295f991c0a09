// The route's details for the map page: the points of the valid fixes with their texts,
// the band of each speed, the events on fixes with a position, and nothing in a text that
// could leave the JSON argument.

#include "map/MapScripts.h"
#include "map/RouteDetails.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using tvx::map::RouteDetailsInput;
using tvx::map::routeDetailsScript;
using tvx::telemetry::GPS_NMEA_INFO;
using tvx::telemetry::GpsInfoList;

// Takes plain degrees and stores them times 100 as float, so 35.68 becomes about 3568. Tests that
// need the exact position must divide the stored float again instead of using the literal.
GPS_NMEA_INFO fix(char status, double latitude, double longitude, float knots)
{
    GPS_NMEA_INFO f;
    f.status = status;
    f.latitude = float(latitude * 100.0);
    f.longitude = float(longitude * 100.0);
    f.speedKnots = knots;
    return f;
}

// The argument of "tvxShowRouteDetails(...);" as JSON.
QJsonObject argumentOf(const std::string& script)
{
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    const std::string opening = "tvxShowRouteDetails(";
    EXPECT_EQ(script.rfind(opening, 0), 0u) << script;
    // Needs a script of at least two characters; an empty one makes substr throw. The tests that
    // expect no script compare the text directly instead.
    EXPECT_EQ(script.substr(script.size() - 2), ");");
    QJsonParseError error;
    // Cuts the 20 characters of the opening and the two of the closing. What is left must be one
    // JSON document, so a second statement in the script would fail the parse.
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromStdString(script.substr(opening.size(), script.size() - opening.size() - 2)), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << script;
    return doc.object();
}

// The callbacks receive an index into the full list of fixes, invalid ones included, not the
// number of a point. They hold the list by reference, so it must outlive the returned input.
RouteDetailsInput input(const GpsInfoList& fixes)
{
    RouteDetailsInput in;
    in.routeId = 3;
    in.speedUnit = "km/h";
    in.bands = tvx::map::speedBands(false);
    in.speed = [&fixes](std::size_t i) { return double(fixes[i].speedKnots); };
    // The knots are shown as km/h without conversion, which keeps the numbers in the tests equal
    // to those in the fixes.
    in.speedText = [&fixes](std::size_t i) { return std::to_string(int(fixes[i].speedKnots)) + " km/h"; };
    // Gives a proper time only for indexes below 10, which is enough for the lists used here.
    in.timeOfDay = [](std::size_t i) { return "09:30:0" + std::to_string(i); };
    return in;
}

TEST(RouteDetails, SpeedBandsOfEachUnit)
{
    const auto kmh = tvx::map::speedBands(false);
    const auto mph = tvx::map::speedBands(true);
    ASSERT_EQ(kmh.size(), 5u);
    ASSERT_EQ(mph.size(), 5u);
    EXPECT_EQ(kmh[1].label, "20\u201350");
    EXPECT_EQ(kmh[4].label, "110+");
    EXPECT_EQ(mph[0].label, "0\u201315");
    EXPECT_EQ(mph[4].label, "70+");
    // A band includes its lower limit: 19.9 is still band 0 and 20 is band 1. The last band has no
    // upper limit, and a negative speed falls into the first.
    const struct {
        double speed;
        int band;
    } cases[] = {{0, 0}, {19.9, 0}, {20, 1}, {49, 1}, {50, 2}, {80, 3}, {109, 3}, {110, 4}, {250, 4}, {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tvx::map::speedBandOf(kmh, c.speed), c.band) << c.speed;
    // Neighbouring bands need different colours, or the change of speed would not show on the
    // line.
    for (std::size_t i = 0; i + 1 < kmh.size(); ++i)
        EXPECT_NE(kmh[i].colour, kmh[i + 1].colour);
}

TEST(RouteDetails, PointsOfValidFixesWithTheirTexts)
{
    const GpsInfoList fixes = {fix('V', 0, 0, 0), fix('A', 35.6795, 139.7640, 10), fix('A', 35.6800, 139.7642, 55),
                               fix('V', 35.6801, 139.7643, 60), fix('A', 35.6805, 139.7645, 120)};
    RouteDetailsInput in = input(fixes);
    // The first event names fix 2, which becomes point 1 because fix 0 is invalid. The second sits
    // on the invalid fix 3 and the third past the end of the list, so both must be left out.
    in.events = {{2, "harsh-braking", "Harsh braking \u00b7 09:30:02 \u00b7 0.52 g"},
                 {3, "impact", "on a fix without a position"},
                 {99, "impact", "beyond the fixes"}};
    const QJsonObject details = argumentOf(routeDetailsScript(fixes, in));
    EXPECT_EQ(details.value("route").toInt(), 3);
    EXPECT_TRUE(details.value("bySpeed").toBool());
    EXPECT_EQ(details.value("unit").toString(), QStringLiteral("km/h"));
    EXPECT_EQ(details.value("bands").toArray().size(), 5);
    const QJsonArray points = details.value("points").toArray();
    ASSERT_EQ(points.size(), 3);
    // Three of the five fixes are valid. Each point keeps the index of its fix, so times and texts
    // are looked up by that and not by the point's place. The speeds 10, 55 and 120 fall into
    // bands 0, 2 and 4.
    const int fixOf[] = {1, 2, 4};
    const int bandOf[] = {0, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const QJsonArray p = points[i].toArray();
        EXPECT_EQ(p[2].toInt(), fixOf[i]);
        EXPECT_EQ(p[3].toInt(), bandOf[i]);
        EXPECT_EQ(p[4].toString(), QStringLiteral("09:30:0%1").arg(fixOf[i]));
    }
    // Where the route script puts the fix: the same six decimals.
    EXPECT_NEAR(points[0].toArray()[0].toDouble(), double(fixes[1].latitude / 100.0f), 5e-7);
    EXPECT_NEAR(points[0].toArray()[1].toDouble(), double(fixes[1].longitude / 100.0f), 5e-7);
    EXPECT_EQ(points[1].toArray()[5].toString(), QStringLiteral("55 km/h"));
    const QJsonArray events = details.value("events").toArray();
    ASSERT_EQ(events.size(), 1);
    // An event carries both numbers: its place among the points and the index of the fix.
    EXPECT_EQ(events[0].toObject().value("point").toInt(), 1);
    EXPECT_EQ(events[0].toObject().value("fix").toInt(), 2);
    EXPECT_EQ(events[0].toObject().value("kind").toString(), QStringLiteral("harsh-braking"));
}

// Without a valid fix there is no call at all, just an empty text.
TEST(RouteDetails, NothingWithoutAValidFix)
{
    const GpsInfoList none;
    EXPECT_EQ(routeDetailsScript(none, input(none)), "");
    const GpsInfoList invalid = {fix('V', 35.68, 139.76, 5), fix('V', 35.69, 139.76, 5)};
    EXPECT_EQ(routeDetailsScript(invalid, input(invalid)), "");
}

TEST(RouteDetails, TextsStayData)
{
    const GpsInfoList fixes = {fix('A', 35.68, 139.76, 5), fix('A', 35.69, 139.76, 5)};
    RouteDetailsInput in = input(fixes);
    // Each part could end the string or the script early: the quote and bracket, the closing
    // script tag, the line separator U+2028, and the final backslash, which would swallow the
    // closing quote.
    const std::string hostile = "\"); window.injected = 1; (\"</script>\u2028\\";
    in.timeOfDay = [&](std::size_t) { return hostile; };
    in.events = {{1, "impact\"", hostile}};
    const std::string script = routeDetailsScript(fixes, in);
    // One call whose one argument holds the texts as they were.
    EXPECT_EQ(script.find("window.injected = 1; (\"</"), std::string::npos);
    // Parsing must return the same text in the point's time and in the event, so escaping may
    // change the spelling in the script but not the value.
    const QJsonObject details = argumentOf(script);
    EXPECT_EQ(details.value("points").toArray()[0].toArray()[4].toString().toStdString(), hostile);
    EXPECT_EQ(details.value("events").toArray()[0].toObject().value("text").toString().toStdString(), hostile);
}

TEST(RouteDetails, ShiftedLikeTheRouteForGcj02Tiles)
{
    // The Bund, Shanghai: inside the offset region. The details lie where the route script
    // puts its centre, with and without the shift.
    const GpsInfoList fixes = {fix('A', 31.2389, 121.4905, 5), fix('A', 31.2390, 121.4906, 5)};
    for (const bool shift : {false, true}) {
        RouteDetailsInput in = input(fixes);
        in.shiftForMap = shift;
        // Point 0 belongs to the first valid fix, the one the route script uses as its centre.
        const QJsonArray first = argumentOf(routeDetailsScript(fixes, in)).value("points").toArray()[0].toArray();
        const std::string route = *tvx::map::buildRouteScript(fixes, shift);
        char centre[64];
        // Written with six decimals like the route script, so the two can be compared as text.
        std::snprintf(centre, sizeof centre, "LatLng(%.6f, %.6f)", first[0].toDouble(), first[1].toDouble());
        EXPECT_EQ(route.rfind("var myLatLng = new google.maps.", 0), 0u);
        EXPECT_NE(route.find(centre), std::string::npos) << centre << " in " << route.substr(0, 80);
    }
}

} // namespace
