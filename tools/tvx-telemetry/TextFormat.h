#pragma once
// Number and string forms shared by the writers. Every number is written without the
// C library's locale: a decimal comma would break JSON, CSV columns and GPX.

#include <QString>

#include <optional>
#include <string>

namespace tvx::tools {

// The shortest text that reads back as the same 32-bit float ("null" for NaN and
// infinities, which JSON cannot hold).
std::string floatText(float value);
// The same, never in exponent form (GPX's decimal type has none).
std::string floatFixedText(float value);
// The shortest text that reads back as the same double ("null" when not finite).
std::string doubleText(double value);
// A double with exactly `decimals` digits after the point.
std::string doubleFixedText(double value, int decimals);

// A JSON string literal, quotes included.
std::string jsonString(const std::string& utf8);
std::string jsonString(const QString& text);
std::string jsonString(char letter);
// A JSON string literal, or null when there is no value.
std::string jsonStringOrNull(const std::optional<std::string>& text);

// Text for XML character data and attribute values.
std::string xmlEscaped(const QString& text);

// One CSV field, quoted when it holds a separator, a quote or a line break.
std::string csvField(const std::string& utf8);

// "YYYY-MM-DDTHH:MM:SSZ" from calendar fields, or nothing when they make no valid date
// and time.
std::optional<std::string> utcTimestamp(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                        unsigned second);

// Parses a decimal number the way a user types it on the command line, whatever the
// locale; nothing when the text is not a finite number.
std::optional<double> parseNumber(const QString& text);

} // namespace tvx::tools
