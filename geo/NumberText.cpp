#include "geo/NumberText.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace tvx::geo {

namespace {

constexpr long long kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The common case of a route or a label: a modest value whose scaled form is not close to
// a rounding tie. Then rounding the scaled double gives the same digits as rounding the
// exact binary value, at a fraction of the cost of a general conversion (a drive of
// eighteen thousand points writes thirty-six thousand numbers). Near a tie, or for large
// values, the exact conversion decides.
bool appendFixedQuickly(std::string& out, double value, int decimals)
{
    if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) {
        return false;
    }
    const long long scale = kPowersOfTen[decimals];
    const double scaled = std::fabs(value) * static_cast<double>(scale);
    // Below 2^40 one unit in the last place of the scaled value is at most 2^-12, far
    // below the margin kept from a tie.
    if (!(scaled < 1099511627776.0)) {
        return false;
    }
    const double whole = std::floor(scaled);
    if (std::fabs(scaled - whole - 0.5) < 1e-3) {
        return false;
    }
    const long long rounded = static_cast<long long>(whole) + (scaled - whole > 0.5 ? 1 : 0);
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* p = end;
    long long fraction = rounded % scale;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    if (decimals > 0) {
        *--p = '.';
    }
    long long integer = rounded / scale;
    do {
        *--p = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer > 0);
    // printf keeps the sign of a negative value that rounds to zero ("-0.000000").
    if (std::signbit(value)) {
        *--p = '-';
    }
    out.append(p, end);
    return true;
}

} // namespace

void appendFixed(std::string& out, double value, int decimals)
{
    // Large enough for any double in fixed notation (309 integer digits) plus decimals.
    char buffer[400];
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (appendFixedQuickly(out, value, decimals)) {
        return;
    }
    // to_chars rounds exactly (ties to even on the binary value), as glibc's printf does.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

std::string fixedText(double value, int decimals)
{
    std::string out;
    appendFixed(out, value, decimals);
    return out;
}

std::string intText(long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

int saturatingInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace tvx::geo
