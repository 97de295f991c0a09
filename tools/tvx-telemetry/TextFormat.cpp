#include "tools/tvx-telemetry/TextFormat.h"

#include <QDate>
#include <QTime>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tvx::tools {

namespace {

// The shortest digits of a float read back as that float when parsed as a float, but
// most JSON and GDAL readers parse a double and narrow it, and for a rare value the
// double lands on a float midpoint and narrows to the neighbour (7.038531e-26 is one).
// Such a value is written with the digits of its exact double instead, which both kinds
// of reader bring back to the same float. fixed: never an exponent; otherwise whichever
// of the plain and the exponent form is shorter.
std::string roundTripFloatText(float value, bool fixed)
{
    // The largest float has 39 digits before the point; the smallest subnormal has 45
    // zeros after it, and its double form 52 significant digits.
    std::array<char, 160> buffer{};
    char* const first = buffer.data();
    char* const last = buffer.data() + buffer.size();
    auto result =
        fixed ? std::to_chars(first, last, value, std::chars_format::fixed) : std::to_chars(first, last, value);
    double readBack = 0.0;
    std::from_chars(first, result.ptr, readBack);
    if (static_cast<float>(readBack) != value) {
        const double exact = value;
        result =
            fixed ? std::to_chars(first, last, exact, std::chars_format::fixed) : std::to_chars(first, last, exact);
    }
    return std::string(first, result.ptr);
}

} // namespace

std::string floatText(float value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    return roundTripFloatText(value, false);
}

std::string floatFixedText(float value)
{
    if (!std::isfinite(value)) {
        return "0";
    }
    return roundTripFloatText(value, true);
}

std::string doubleText(double value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string doubleFixedText(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string jsonString(const std::string& utf8)
{
    std::string text;
    text.reserve(utf8.size() + 2);
    text.push_back('"');
    for (const char c : utf8) {
        switch (c) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                std::array<char, 8> escape{};
                std::snprintf(escape.data(), escape.size(), "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                text += escape.data();
            } else {
                text.push_back(c);
            }
        }
    }
    text.push_back('"');
    return text;
}

std::string jsonString(const QString& text)
{
    return jsonString(text.toStdString());
}

std::string jsonString(char letter)
{
    return jsonString(std::string(1, letter));
}

std::string jsonStringOrNull(const std::optional<std::string>& text)
{
    return text ? jsonString(*text) : std::string("null");
}

std::string xmlEscaped(const QString& text)
{
    // Characters XML 1.0 cannot carry at all are dropped rather than producing a file
    // no reader accepts.
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') {
            continue;
        }
        clean.append(c);
    }
    return clean.toHtmlEscaped().toStdString();
}

std::string csvField(const std::string& utf8)
{
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        return utf8;
    }
    std::string text = "\"";
    for (const char c : utf8) {
        if (c == '"') {
            text.push_back('"');
        }
        text.push_back(c);
    }
    text.push_back('"');
    return text;
}

std::optional<std::string> utcTimestamp(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                        unsigned second)
{
    if (year < 1 || year > 9999 || month > 12 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    if (!QDate::isValid(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day))) {
        return std::nullopt;
    }
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04u-%02u-%02uT%02u:%02u:%02uZ", year, month, day, hour, minute,
                  second);
    return std::string(buffer.data());
}

std::optional<double> parseNumber(const QString& text)
{
    const std::string utf8 = text.trimmed().toStdString();
    if (utf8.empty()) {
        return std::nullopt;
    }
    const char* first = utf8.data();
    const char* last = utf8.data() + utf8.size();
    if (*first == '+' && last - first > 1 && first[1] != '-') {
        ++first;
    }
    double value = 0.0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace tvx::tools
