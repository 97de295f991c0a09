#pragma once
// Position and speed values of a fix turned into display values. The single and double
// precision steps are deliberate: they show in the texts.

#include <string>

namespace tvx::geo {

// A fix's latitude or longitude field (degrees x 100) in degrees; lngOrLat is 1 for a
// latitude, 0 for a longitude and does not change the result.
float convertDegree(float value, char lngOrLat);

std::string convertDegreeHourToString(float degrees); // whole degrees, floored
std::string convertDegreeMinToString(float degrees);  // whole minutes
std::string convertDegreeSecToString(float degrees);  // seconds, "%2.2f"
std::string convertKnotsToKmh(float knots);           // whole km/h
int speedInKmh(float knots);                          // the same number

} // namespace tvx::geo
