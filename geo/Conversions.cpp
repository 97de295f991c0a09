#include "geo/Conversions.h"

#include "geo/NumberText.h"

#include <cmath>

namespace tvx::geo {

// The single precision steps below are on purpose: the texts must show exactly what the
// recorder's own display arithmetic gives, e.g. 15.00 seconds for 25.0375 degrees.

float convertDegree(float value, char /*lngOrLat*/)
{
    return value / 100.0f;
}

std::string convertDegreeHourToString(float degrees)
{
    return intText(saturatingInt(std::floor(degrees)));
}

namespace {
float minutesOf(float degrees)
{
    const float fraction = degrees - std::floor(degrees);
    return fraction * 60.0f;
}
} // namespace

std::string convertDegreeMinToString(float degrees)
{
    return intText(saturatingInt(std::floor(minutesOf(degrees))));
}

std::string convertDegreeSecToString(float degrees)
{
    const float minutes = minutesOf(degrees);
    const double m = minutes;
    const double seconds = (m - std::floor(m)) * 60.0;
    const float narrowed = static_cast<float>(seconds);
    // "%2.2f": the text has at least four characters, so the width never pads.
    return fixedText(static_cast<double>(narrowed), 2);
}

int speedInKmh(float knots)
{
    return saturatingInt(std::floor(static_cast<double>(knots) * 1.852));
}

std::string convertKnotsToKmh(float knots)
{
    return intText(speedInKmh(knots));
}

} // namespace tvx::geo
