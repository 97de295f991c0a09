#include "map/MapScripts.h"

#include "geo/NumberText.h"
#include "geo/RegionOffset.h"

#include <string_view>

namespace tvx::map {

namespace {

// "%f": six decimals, as the C locale writes them.
void appendCoordinate(std::string& out, double value)
{
    geo::appendFixed(out, value, 6);
}

constexpr std::string_view kLatLng = "new google.maps.LatLng(";
constexpr std::string_view kRouteOpening = "var myLatLng = new google.maps.LatLng(";
constexpr std::string_view kMapSetUp =
    "); var myOptions = {zoom: 15, center: myLatLng, mapTypeId: google.maps.MapTypeId.ROADMAP, "
    "disableDefaultUI: true, zoomControl: true}; map = new google.maps.Map(document.getElementById("
    "\"map\"), myOptions); var opt = { minZoom: 9, maxZoom: 16 }; map.setOptions(opt); route = [";
static_assert(kMapSetUp.size() == 273);
constexpr std::string_view kPointSeparator = "), ";
constexpr std::string_view kLineAfterRoute =
    "]; var line = new google.maps.Polyline({path: route,strokeColor: '#ff00ff',"
    "strokeOpacity: 0.7,strokeWeight: 6}); line.setMap(map);";

} // namespace

std::string markerScript(float latitude, float longitude)
{
    std::string text = "var marker = new google.maps.Marker({position: ";
    text += kLatLng;
    appendCoordinate(text, static_cast<double>(latitude));
    text += ", ";
    appendCoordinate(text, static_cast<double>(longitude));
    text += ")";
    text += ", map: map}); map.setCenter(marker.getPosition());";
    return text;
}

std::optional<std::string> buildRouteScript(const telemetry::GpsInfoList& fixes, bool shiftForMap)
{
    std::string text;
    bool opened = false;
    bool hasPoint = false;
    for (const telemetry::GPS_NMEA_INFO& fix : fixes) {
        if (fix.status != 'A')
            continue;
        double latitude = static_cast<double>(fix.latitude / 100.0f);
        double longitude = static_cast<double>(fix.longitude / 100.0f);
        if (shiftForMap)
            geo::applyRegionOffset(latitude, longitude);
        if (!opened) {
            // About 60 characters per point; one allocation for a whole drive.
            text.reserve(kRouteOpening.size() + kMapSetUp.size() + kLineAfterRoute.size() + fixes.size() * 64);
            text += kRouteOpening;
            appendCoordinate(text, latitude);
            text += ", ";
            appendCoordinate(text, longitude);
            text += kMapSetUp;
            opened = true;
            continue;
        }
        text += kLatLng;
        appendCoordinate(text, latitude);
        text += ", ";
        appendCoordinate(text, longitude);
        text += kPointSeparator;
        hasPoint = true;
    }
    if (!opened)
        return std::nullopt;
    if (hasPoint) {
        // The separator after the last point gives way to the closing bracket of its LatLng.
        text.resize(text.size() - kPointSeparator.size());
        text += ")";
    }
    // With a single valid fix there is no point after the centre: the route stays empty
    // and the line gets an empty path. Cutting three characters there, as after a point,
    // would eat "= [" of the set-up and break the whole script; an empty line still exists,
    // so a later "line.setMap(null);" works.
    text += kLineAfterRoute;
    return text;
}

} // namespace tvx::map
