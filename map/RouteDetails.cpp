/*
 * Builds the call that gives the page its route details. One pass over the fixes makes the points
 * and records which point each valid fix became; the events are placed through that record, so
 * they come after it. The input's bands serve both as the legend and as the list that each point's
 * band number indexes.
 */
#include "map/RouteDetails.h"

#include "geo/RegionOffset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tvx::map {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Six decimals, as the route script writes positions: the page's points lie on its line.
double rounded(double value, double scale)
{
    return std::round(value * scale) / scale;
}

} // namespace

std::vector<SpeedBand> speedBands(bool milesPerHour)
{
    // Blue for crawling and town streets through green and amber to red on the highway.
    static const char* const kColours[] = {"#3b6fd4", "#17a589", "#9bc53d", "#f39c12", "#d64541"};
    static const double kKmh[] = {0, 20, 50, 80, 110};
    static const double kMph[] = {0, 15, 30, 50, 70};
    const double* from = milesPerHour ? kMph : kKmh;
    std::vector<SpeedBand> bands;
    for (int i = 0; i < 5; ++i) {
        SpeedBand band;
        band.from = from[i];
        band.colour = kColours[i];
        const auto whole = [](double v) { return std::to_string(int(v)); };
        // In km/h the labels are 0–20, 20–50, 50–80, 80–110 and 110+, as the last band has no next
        // start to print.
        band.label = i + 1 < 5 ? whole(from[i]) + "\u2013" + whole(from[i + 1]) : whole(from[i]) + "+";
        bands.push_back(std::move(band));
    }
    return bands;
}

int speedBandOf(const std::vector<SpeedBand>& bands, double speed)
{
    int band = 0;
    // Needs the bands in ascending order, since the last start reached wins: 50 km/h reaches 0, 20
    // and 50 and gives band 2. A NaN speed fails every comparison and stays in band 0.
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (speed >= bands[i].from)
            band = int(i);
    return band;
}

std::string routeDetailsScript(const telemetry::GpsInfoList& fixes, const RouteDetailsInput& input)
{
    QJsonArray points;
    // Maps a fix index to its point index, -1 for a fix that gets no point. An invalid fix
    // followed by two valid ones gives -1, 0, 1.
    std::vector<int> pointOfFix(fixes.size(), -1);
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const telemetry::GPS_NMEA_INFO& fix = fixes[i];
        if (fix.status != 'A')
            continue;
        // Divides in float before widening, as buildRouteScript does; dividing in double could
        // change the sixth decimal and move the point off the drawn line.
        double latitude = static_cast<double>(fix.latitude / 100.0f);
        double longitude = static_cast<double>(fix.longitude / 100.0f);
        if (input.shiftForMap)
            geo::applyRegionOffset(latitude, longitude);
        const double speed = input.speed ? input.speed(i) : 0.0;
        // Read before the append, so the current size is the index the new point gets.
        pointOfFix[i] = int(points.size());
        // [latitude, longitude, fix, band, time of day, speed text]: arrays, as an hour holds 18000.
        points.append(QJsonArray{rounded(latitude, 1e6), rounded(longitude, 1e6), qint64(i),
                                 speedBandOf(input.bands, speed), q(input.timeOfDay ? input.timeOfDay(i) : ""),
                                 q(input.speedText ? input.speedText(i) : "")});
    }
    if (points.isEmpty())
        return {};

    QJsonArray bands;
    for (const SpeedBand& band : input.bands)
        bands.append(QJsonObject{{"from", band.from}, {"colour", q(band.colour)}, {"label", q(band.label)}});
    QJsonArray events;
    for (const RouteEventMark& event : input.events) {
        // The range test comes first because it guards the lookup after it.
        if (event.fixIndex >= pointOfFix.size() || pointOfFix[event.fixIndex] < 0)
            continue;
        events.append(QJsonObject{{"point", pointOfFix[event.fixIndex]},
                                  {"fix", qint64(event.fixIndex)},
                                  {"kind", q(event.kind)},
                                  {"text", q(event.text)}});
    }
    const QJsonObject details{{"route", input.routeId}, {"bySpeed", input.bySpeed}, {"unit", q(input.speedUnit)},
                              {"bands", bands},         {"points", points},       {"events", events}};
    return "tvxShowRouteDetails(" + QJsonDocument(details).toJson(QJsonDocument::Compact).toStdString() + ");";
}

} // namespace tvx::map
