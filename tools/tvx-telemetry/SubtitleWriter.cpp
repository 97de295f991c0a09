/*
 * Writes fixes as SRT or ASS cues. subtitleDocument walks the list, drops the fixes that usable
 * rejects, takes the cue times from the position in the list and gets the shared line of text from
 * cueText. The two formats differ only in header, time notation and framing. Since time comes from
 * the index, the caller must pass the full list with its invalid fixes still in place, or later
 * cues would move forward.
 */
#include "tools/tvx-telemetry/SubtitleWriter.h"

#include "geo/Conversions.h"

#include <cmath>
#include <cstdio>

namespace tvx::tools {
namespace {

constexpr double kFixSeconds = 0.2;
constexpr double kMilesPerKm = 1.0 / 1.609344;

// Fix i stands for movie time 1 + i / 5 s, as the player shows it.
double cueStart(std::size_t index)
{
    return 1.0 + double(index) * kFixSeconds;
}

std::string srtTime(double seconds)
{
    // Rounding to whole milliseconds before splitting lets a carry reach the larger units: 59.9996
    // s becomes 60000 ms and prints as 00:01:00,000.
    const long long ms = std::llround(seconds * 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

std::string assTime(double seconds)
{
    // ASS times have hundredths and an hour without padding: 61.4 s becomes 6140 and prints as
    // 0:01:01.40.
    const long long cs = std::llround(seconds * 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", cs / 360000, cs / 6000 % 60, cs / 100 % 60, cs % 100);
    return text;
}

std::string dms(float field, char letter)
{
    // The letter already tells the hemisphere, so the sign is dropped.
    const float degrees = std::fabs(geo::convertDegree(field, 1));
    return std::string(1, letter) + " " + geo::convertDegreeHourToString(degrees) + "\xC2\xB0"
           + geo::convertDegreeMinToString(degrees) + "'" + geo::convertDegreeSecToString(degrees) + "\"";
}

bool usable(const telemetry::GPS_NMEA_INFO& fix)
{
    // The limits below are in degrees, so the stored fields are converted before they are tested.
    // Exactly 90 and 180 still pass.
    const float lat = geo::convertDegree(fix.latitude, 1);
    const float lng = geo::convertDegree(fix.longitude, 0);
    return fix.status == 'A' && std::isfinite(lat) && std::isfinite(lng) && std::fabs(lat) <= 90.0f
           && std::fabs(lng) <= 180.0f;
}

// The style name and the order of the Events columns must match the Dialogue lines built in
// subtitleDocument. Text is the last column, so commas in it do not split the line.
const char* kAssHeader = "[Script Info]\n"
                         "ScriptType: v4.00+\n"
                         "PlayResX: 1280\n"
                         "PlayResY: 720\n"
                         "WrapStyle: 2\n"
                         "\n"
                         "[V4+ Styles]\n"
                         "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                         "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                         "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                         "Style: Telemetry,DejaVu Sans,30,&H00FFFFFF,&H00FFFFFF,&H00000000,&H80000000,0,0,0,0,100,100,"
                         "0,0,1,2,0,1,24,24,20,1\n"
                         "\n"
                         "[Events]\n"
                         "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

} // namespace

std::string cueText(const telemetry::GPS_NMEA_INFO& fix, SpeedUnit unit)
{
    char time[16];
    // The remainders hold each part to two digits, so even odd values fit the buffer. A valid
    // dateTime replaces this text below.
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", fix.hour % 100, fix.minute % 100, fix.second % 100);
    if (fix.dateTime.isValid()) {
        std::snprintf(time, sizeof time, "%s",
                      fix.dateTime.time().toString(QStringLiteral("HH:mm:ss")).toLatin1().constData());
    }
    const int kmh = geo::speedInKmh(fix.speedKnots);
    // Miles are computed from the whole km/h figure, not from the knots: 100 km/h gives 62.14 and
    // shows as 62 mph.
    const long speed = unit == SpeedUnit::Kmh ? kmh : std::lround(double(kmh) * kMilesPerKm);
    // The double fmod brings negative courses into range: -90 becomes 270. A course that is not
    // finite shows as 0.
    const double course =
        std::isfinite(fix.course) ? std::fmod(std::fmod(double(fix.course), 360.0) + 360.0, 360.0) : 0.0;
    char heading[16];
    // Rounding can reach 360 again, so 359.6 is taken back to 0 by the remainder.
    std::snprintf(heading, sizeof heading, "%ld\xC2\xB0", std::lround(course) % 360);
    return std::string(time) + "  " + std::to_string(speed) + (unit == SpeedUnit::Kmh ? " km/h" : " mph") + "  "
           + dms(fix.latitude, fix.nsIndex) + "  " + dms(fix.longitude, fix.ewIndex) + "  " + heading;
}

std::string subtitleDocument(const telemetry::GpsInfoList& fixes, SubtitleFormat format, SpeedUnit unit)
{
    std::string text = format == SubtitleFormat::Ass ? kAssHeader : "";
    int cue = 0;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        if (!usable(fixes[i])) {
            continue;
        }
        // A skipped fix leaves a gap in time but not in the SRT numbering: if only fixes 0 and 2
        // are usable, cue 1 runs from 1.0 to 1.2 s and cue 2 from 1.4 to 1.6 s.
        const double start = cueStart(i);
        const double end = cueStart(i + 1);
        if (format == SubtitleFormat::Srt) {
            text += std::to_string(++cue) + "\n" + srtTime(start) + " --> " + srtTime(end) + "\n"
                    + cueText(fixes[i], unit) + "\n\n";
        } else {
            text += "Dialogue: 0," + assTime(start) + "," + assTime(end) + ",Telemetry,,0,0,0,,"
                    + cueText(fixes[i], unit) + "\n";
        }
    }
    return text;
}

} // namespace tvx::tools
