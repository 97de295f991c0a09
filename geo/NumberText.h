#pragma once
// Numbers written as the C locale writes them ("%d", "%f", "%.2f"), whatever locale the
// process runs under: a decimal comma would break the map's scripts and the labels.

#include <string>

namespace tvx::geo {

// printf's "%.<decimals>f" under the C locale (decimals 0..17).
std::string fixedText(double value, int decimals);
void appendFixed(std::string& out, double value, int decimals);

// printf's "%d".
std::string intText(long long value);

// A floating value truncated or floored to int without undefined behaviour: NaN gives 0,
// values beyond the int range saturate.
int saturatingInt(double value);

} // namespace tvx::geo
