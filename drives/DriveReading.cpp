/*
 * Turns the clips of one drive into the two things that let it play as one movie: an address
 * listing the files with their lengths, and one merged reading. The merge walks clips and readings
 * side by side by index and places each clip's records at its offset on the drive's timeline.
 */
#include "drives/DriveReading.h"

#include <cmath>

namespace tvx::drives {
namespace {

QString edlNumber(double value)
{
    // Three decimals with a point whatever the locale; NaN, infinity and negative lengths become
    // 0.000.
    return QString::number(std::isfinite(value) && value > 0 ? value : 0.0, 'f', 3);
}

template <typename List>
void placeAt(List& out, std::size_t at, const List& in)
{
    if (out.size() < at && !out.empty()) {
        out.resize(at, out.back()); // the hole repeats the record before it
    }
    if (out.size() > at) {
        out.resize(at); // a clip longer than its place on the timeline gives way
    }
    if (out.empty() && at > 0 && !in.empty()) {
        // No earlier clip gave records, so the lead-in copies this clip's first one and later
        // indexes still match the timeline.
        out.resize(at, in.front());
    }
    out.insert(out.end(), in.begin(), in.end());
}

} // namespace

QString edlAddress(const std::vector<QString>& absolutePaths, const std::vector<double>& seconds)
{
    QString address = QStringLiteral("edl://");
    for (std::size_t i = 0; i < absolutePaths.size(); ++i) {
        const QByteArray utf8 = absolutePaths[i].toUtf8();
        if (i > 0) {
            address += QLatin1Char(';');
        }
        // The count is of UTF-8 bytes, not QString characters: a name holding one "é" counts two
        // for it.
        address += QStringLiteral("%%1%").arg(utf8.size()) + absolutePaths[i];
        if (i < seconds.size()) {
            address += QStringLiteral(",start=0,length=") + edlNumber(seconds[i]);
        }
    }
    return address;
}

telemetry::TelemetryReading driveReading(const Drive& drive, const std::vector<telemetry::ReadingPtr>& clipReadings)
{
    telemetry::TelemetryReading reading;
    reading.reader = "drive";
    reading.outcome = telemetry::ReadingOutcome::NoTelemetry;
    telemetry::GSensorList samples;
    bool anySamples = false;
    for (std::size_t c = 0; c < drive.clips.size() && c < clipReadings.size(); ++c) {
        const telemetry::ReadingPtr& clip = clipReadings[c];
        if (!clip || clip->outcome != telemetry::ReadingOutcome::Telemetry) {
            continue;
        }
        reading.outcome = telemetry::ReadingOutcome::Telemetry;
        const double offset = drive.clips[c].offsetSeconds;
        // Five fixes a second: an offset of 60.2 s puts the clip's first fix at index 301.
        placeAt(reading.fixes, std::size_t(std::llround(offset * 5.0)), clip->fixes);
        if (clip->gsensor && !clip->gsensor->empty()) {
            anySamples = true;
            placeAt(samples, std::size_t(std::llround(offset)), *clip->gsensor);
        }
    }
    if (anySamples) {
        reading.plotRecordCount = int(samples.size());
        reading.gsensor = std::move(samples);
    }
    return reading;
}

} // namespace tvx::drives
