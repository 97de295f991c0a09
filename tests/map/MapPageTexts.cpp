// Writes the real script texts for a few synthetic drives, with what the page should
// show after each, as a script (one global, tvxTexts) for the page check in Chromium.

#include "MapTestData.h"

#include "map/MapScripts.h"
#include "map/RouteDetails.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Latitude comes first, then longitude, the order in which mapPosition returns the pair; the
// marker's position further down is written in the same order.
QJsonArray position(std::pair<double, double> p)
{
    return QJsonArray{p.first, p.second};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.js\n", argv[0]);
        return 2;
    }
    using namespace tvx::maptest;
    QJsonArray routes;
    for (const RouteCase& c : routeCases()) {
        // A case for which no script is built keeps its entry with an empty text, so there is one
        // entry per case, in the order of routeCases(). The centre is looked up by firstValid,
        // which must be a valid index into the case's own fixes.
        const auto text = tvx::map::buildRouteScript(c.fixes, c.gcj02Map);
        routes.append(QJsonObject{{"name", QString::fromUtf8(c.name)},
                                  {"text", text ? QString::fromStdString(*text) : QString()},
                                  {"center", position(mapPosition(c.fixes[c.firstValid], c.gcj02Map))},
                                  {"routeLength", c.routeLength}});
    }
    // A drive at rising speeds (fix i at 10 * i km/h) through every band, with an event.
    tvx::telemetry::GpsInfoList rising;
    for (int i = 0; i < 14; ++i) {
        auto f = fix('A', 48.85 + 0.001 * i, 2.35);
        // One knot is 1.852 km/h, so fix 5, meant to be at 50 km/h, stores about 27.0 knots.
        f.speedKnots = float(10.0 * i / 1.852);
        rising.push_back(f);
    }
    tvx::map::RouteDetailsInput input;
    input.routeId = 1;
    input.speedUnit = "km/h";
    input.bands = tvx::map::speedBands(false);
    // Works the speed out from the index, not from speedKnots, so a change to the step of 10 has
    // to be made here, in the speed text and in the loop above together.
    input.speed = [](std::size_t i) { return 10.0 * double(i); };
    input.speedText = [](std::size_t i) { return std::to_string(10 * i) + " km/h"; };
    input.timeOfDay = [](std::size_t) { return std::string("09:30:00"); };
    input.events = {{6, "harsh-braking", "Harsh braking"}};
    QJsonArray colours;
    for (const auto& band : input.bands)
        colours.append(QString::fromStdString(band.colour));
    const QJsonObject speedRoute{
        {"route", QString::fromStdString(tvx::map::buildRouteScript(rising).value_or(""))},
        {"details", QString::fromStdString(tvx::map::routeDetailsScript(rising, input))},
        {"colours", colours}};

    // Held as float so that the expected position is the same single-precision value markerScript
    // is given, widened in the JSON, and not the exact decimal.
    const float latitude = 48.8575f;
    const float longitude = 2.3541f;
    const QJsonObject texts{
        {"routes", routes},
        {"marker", QJsonObject{{"text", QString::fromStdString(tvx::map::markerScript(latitude, longitude))},
                               {"position", QJsonArray{latitude, longitude}}}},
        {"remove", QString::fromLatin1(tvx::map::kRemoveMarkerScript)},
        {"del", QString::fromLatin1(tvx::map::kDelPreviousRouteScript)},
        {"clear", QString::fromLatin1(tvx::map::kClearRouteScript)},
        {"speedRoute", speedRoute},
    };
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    // Compact JSON is also a JavaScript expression, so this one line assigns the whole object to
    // the global.
    out.write("var tvxTexts = " + QJsonDocument(texts).toJson(QJsonDocument::Compact) + ";\n");
    return out.error() == QFileDevice::NoError ? 0 : 1;
}
