/*
 * Compares the generated map scripts with their full expected text, character by character. A
 * route script is put together from the first valid fix as the centre, a fixed set-up piece, the
 * remaining valid fixes as route points and a fixed closing piece. The tests cover which fixes
 * take part, the shift for maps drawn in GCJ-02, and number texts that must not follow the locale.
 */
#include "map/MapScripts.h"

#include "geo/RegionOffset.h"

#include "../geo/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvx::map::buildRouteScript;
using tvx::map::markerScript;
using tvx::telemetry::GPS_NMEA_INFO;
using tvx::telemetry::GpsInfoList;

// Follows the centre's longitude directly: the leading bracket closes its LatLng call, and the
// text ends inside the open route array so that points can be appended.
const std::string kSetUp =
    "); var myOptions = {zoom: 15, center: myLatLng, mapTypeId: google.maps.MapTypeId.ROADMAP, "
    "disableDefaultUI: true, zoomControl: true}; map = new google.maps.Map(document.getElementById("
    "\"map\"), myOptions); var opt = { minZoom: 9, maxZoom: 16 }; map.setOptions(opt); route = [";
// Starts by closing the last point's LatLng and then the array. It therefore fits only a route
// with at least one point after the centre; the case with one valid fix spells out its own ending,
// which begins at the square bracket.
const std::string kClosing =
    ")]; var line = new google.maps.Polyline({path: route,strokeColor: '#ff00ff',strokeOpacity: "
    "0.7,strokeWeight: 6}); line.setMap(map);";

// Takes the stored form, degrees times 100, unlike markerScript, which takes plain degrees.
GPS_NMEA_INFO fix(char status, float latitude, float longitude)
{
    GPS_NMEA_INFO f;
    f.status = status;
    f.latitude = latitude;
    f.longitude = longitude;
    return f;
}

// Guards the expected text above: a character lost while editing its string pieces shows up here
// first, before the long route comparisons fail.
TEST(MapScripts, SetUpPieceIs273Characters)
{
    EXPECT_EQ(kSetUp.size(), 273u);
}

TEST(MapScripts, MarkerScript)
{
    EXPECT_EQ(markerScript(25.0375f, -121.5f),
              "var marker = new google.maps.Marker({position: new google.maps.LatLng(25.037500, "
              "-121.500000), map: map}); map.setCenter(marker.getPosition());");
}

// The expected digits show single precision. -3380 / 100 as a float prints as -33.799999 and
// -5820.5 / 100 as -58.205002, so dividing in double would change the text.
struct RouteCase {
    const char* name;
    GpsInfoList fixes;
    std::string expected;
};

class RouteScripts : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteScripts, Text)
{
    const RouteCase& c = GetParam();
    const std::optional<std::string> script = buildRouteScript(c.fixes);
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(script) << c.name;
    EXPECT_EQ(*script, c.expected) << c.name;
}

// Positions outside the offset region (Europe, the southern hemisphere) pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteScripts,
    ::testing::Values(
        RouteCase{"two valid fixes: centre on the first, route through the second",
                  {fix('A', 4850.0f, 235.25f), fix('A', -3380.0f, -5820.5f)},
                  "var myLatLng = new google.maps.LatLng(48.500000, 2.352500" + kSetUp
                      + "new google.maps.LatLng(-33.799999, -58.205002" + kClosing},
        RouteCase{"invalid fixes between and at the end leave no trace",
                  {fix('V', 1, 1), fix('A', 4850.0f, 235.25f), fix('V', 2, 2), fix('A', 4851.0f, 236.0f),
                   fix('V', 3, 3), fix('A', 4852.0f, 237.0f), fix('V', 4, 4), fix('V', 5, 5)},
                  "var myLatLng = new google.maps.LatLng(48.500000, 2.352500" + kSetUp
                      + "new google.maps.LatLng(48.509998, 2.360000), new google.maps.LatLng(48.520000, 2.370000"
                      + kClosing},
        RouteCase{"repeated positions are kept",
                  {fix('A', 2503.75f, -12130.5f), fix('A', 2503.75f, -12130.5f), fix('A', 2503.75f, -12130.5f)},
                  "var myLatLng = new google.maps.LatLng(25.037500, -121.305000" + kSetUp
                      + "new google.maps.LatLng(25.037500, -121.305000), new google.maps.LatLng(25.037500, -121.305000"
                      + kClosing},
        // One valid fix: no point after the centre, so the route stays empty and the
        // line has an empty path; "line.setMap(null);" still finds a line later.
        RouteCase{"one valid fix",
                  {fix('V', 0, 0), fix('A', 4850.0f, 235.25f), fix('V', 0, 0)},
                  "var myLatLng = new google.maps.LatLng(48.500000, 2.352500" + kSetUp
                      + "]; var line = new google.maps.Polyline({path: route,strokeColor: '#ff00ff',"
                        "strokeOpacity: 0.7,strokeWeight: 6}); line.setMap(map);"}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return "case" + std::to_string(info.index); });

// No fixes and only invalid fixes are treated alike: without a centre there is nothing to write,
// so the result is an empty optional and not an empty string.
TEST(MapScripts, NoValidFixGivesNoScript)
{
    EXPECT_FALSE(buildRouteScript({}));
    EXPECT_FALSE(buildRouteScript({fix('V', 4850.0f, 235.25f), fix('V', 4851.0f, 236.0f)}));
}

TEST(MapScripts, RoutePointsInsideTheRegionAreShiftedForAGcj02Map)
{
    // Shanghai and Beijing on tiles drawn in GCJ-02: both written as shifted positions, the
    // labels' values untouched.
    const GpsInfoList fixes{fix('A', 3123.04f, 12147.37f), fix('A', 3990.42f, 11640.74f)};
    std::string expected = "var myLatLng = new google.maps.LatLng(";
    // Divides as float and only then widens, the same order of steps as the recorded positions.
    // Widening first would feed slightly different degrees into the shift and could change the
    // sixth decimal.
    auto shifted = [](float lat, float lng) {
        double latitude = double(lat / 100.0f);
        double longitude = double(lng / 100.0f);
        // Also confirms that both cities lie in the region, since the call returns false when it
        // shifts nothing.
        EXPECT_TRUE(tvx::geo::applyRegionOffset(latitude, longitude));
        char text[64];
        std::snprintf(text, sizeof text, "%f, %f", latitude, longitude);
        return std::string(text);
    };
    expected +=
        shifted(3123.04f, 12147.37f) + kSetUp + "new google.maps.LatLng(" + shifted(3990.42f, 11640.74f) + kClosing;
    EXPECT_EQ(buildRouteScript(fixes, true), expected);
    // Looks at the expected text itself: if it still held the recorded latitude of Shanghai, the
    // comparison above would not show a shift.
    EXPECT_EQ(expected.find("31.230400"), std::string::npos);
}

TEST(MapScripts, AWgs84MapGetsTheRecordedPositionsInsideTheRegion)
{
    // OpenStreetMap draws Shanghai in WGS-84: the shift would put the route off its roads.
    const GpsInfoList fixes{fix('A', 3123.04f, 12147.37f), fix('A', 3990.42f, 11640.74f)};
    // Same float division as in the shifted case, but written without the offset.
    auto recorded = [](float lat, float lng) {
        char text[64];
        std::snprintf(text, sizeof text, "%f, %f", double(lat / 100.0f), double(lng / 100.0f));
        return std::string(text);
    };
    const std::string expected = "var myLatLng = new google.maps.LatLng(" + recorded(3123.04f, 12147.37f) + kSetUp
                                 + "new google.maps.LatLng(" + recorded(3990.42f, 11640.74f) + kClosing;
    EXPECT_EQ(buildRouteScript(fixes), expected);
    // Spelling out false must give the same text as leaving the argument away.
    EXPECT_EQ(buildRouteScript(fixes, false), expected);
    // Proves that these fixes are sensitive to the flag; outside the region both texts would be
    // equal.
    EXPECT_NE(buildRouteScript(fixes, true), expected);
}

TEST(MapScripts, DecimalPointUnderADecimalCommaLocale)
{
    tvx::testing::DecimalCommaLocale german;
    ASSERT_TRUE(german.active()) << "no de_DE.UTF-8 in " << german.folder() << " (made by make_test_locale)";
    EXPECT_EQ(markerScript(25.0375f, 2.5f),
              "var marker = new google.maps.Marker({position: new google.maps.LatLng(25.037500, "
              "2.500000), map: map}); map.setCenter(marker.getPosition());");
    const std::optional<std::string> route =
        buildRouteScript({fix('A', 4850.0f, 235.25f), fix('A', -3380.0f, -5820.5f)});
    ASSERT_TRUE(route);
    // A comma as decimal sign would also split each number into two arguments of LatLng, so the
    // point matters for more than looks.
    EXPECT_NE(route->find("LatLng(48.500000, 2.352500"), std::string::npos);
    // The square bracket right after the second position shows that it is the last point of the
    // route.
    EXPECT_NE(route->find("LatLng(-33.799999, -58.205002)]"), std::string::npos);
}

} // namespace
