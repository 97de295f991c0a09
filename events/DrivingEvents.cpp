/*
 * Finds harsh braking, hard acceleration, sharp turns and impacts in a movie's GPS fixes and, when
 * given, its G-sensor samples. Both sources append candidates to one list on a shared time scale
 * of movie seconds. The list is then sorted by time, and candidates of one kind that follow each
 * other closely are folded into a single event at their peak. Folding needs the sorted order,
 * because it compares each candidate only with the last reading of its kind.
 */
#include "events/DrivingEvents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvx::events {
namespace {

constexpr double kGravity = 9.80665;
constexpr double kKnotsToMetresPerSecond = 1852.0 / 3600.0;
constexpr double kEpisodeSeconds = 2.0;
constexpr int kFixesPerSecond = 5;
// A receiver's speed that changes faster than any car can is a glitch (a fix after a
// tunnel, a stand-in record); so is a turn rate measured below walking pace.
constexpr double kMaxPlausibleG = 1.2;
constexpr double kMinTurnSpeed = 15.0 / 3.6;

// Fix i stands for movie time 1 + i / 5 s; sample k for movie second k + 1.
double fixSeconds(double index)
{
    return 1.0 + index / kFixesPerSecond;
}

bool usable(const telemetry::GPS_NMEA_INFO& fix)
{
    // Besides needing status 'A', this keeps NaN out of the sums below, where it would slip
    // through comparisons.
    return fix.status == 'A' && std::isfinite(fix.speedKnots) && std::isfinite(fix.course) && fix.speedKnots >= 0.0f;
}

double courseChangeRadians(double from, double to)
{
    // Takes the short way round, from -180 up to but not including 180. From 350 to 10: -340 + 540
    // = 200, and 200 - 180 = 20 degrees. Adding 540 keeps the outer fmod's input positive.
    const double degrees = std::fmod(std::fmod(to - from, 360.0) + 540.0, 360.0) - 180.0;
    return degrees * std::numbers::pi / 180.0;
}

void fromFixes(const telemetry::GpsInfoList& fixes, const EventThresholds& t,
               const std::vector<std::size_t>& clipStarts, std::vector<DrivingEvent>& out)
{
    auto nextStart = clipStarts.begin();
    // Each fix is compared with the one five later, a second apart; fewer than six fixes give
    // nothing.
    for (std::size_t i = 0; i + kFixesPerSecond < fixes.size(); ++i) {
        // i only grows, so one pass over the starts is enough, provided they are in ascending
        // order. With a clip starting at fix 300, the pairs from i = 295 to 299 are skipped and
        // 300 is used again.
        while (nextStart != clipStarts.end() && *nextStart <= i) {
            ++nextStart;
        }
        // A clip that starts after fix i and no later than fix i + 5 lies between the two.
        if (nextStart != clipStarts.end() && *nextStart <= i + kFixesPerSecond) {
            continue;
        }
        const auto& a = fixes[i];
        const auto& b = fixes[i + kFixesPerSecond];
        if (!usable(a) || !usable(b)) {
            continue;
        }
        const double va = a.speedKnots * kKnotsToMetresPerSecond;
        const double vb = b.speedKnots * kKnotsToMetresPerSecond;
        // Falling from 30 to 20 knots loses about 5.14 m/s in the second, or -0.52 g.
        const double along = (vb - va) / kGravity; // over one second
        // The event is timed midway between the two fixes: for i = 0 that is 1.5 s, with fix 2 as
        // the nearest whole index.
        const double at = fixSeconds(double(i) + kFixesPerSecond / 2.0);
        const int nearest = int(i) + kFixesPerSecond / 2;
        if (std::abs(along) <= kMaxPlausibleG) {
            if (along <= -t.brakingG) {
                // The sign is dropped so that peaks of every kind can be compared as sizes.
                out.push_back({EventKind::HarshBraking, at, -along, EventSource::Fixes, nearest});
            } else if (along >= t.accelerationG) {
                out.push_back({EventKind::HarshAcceleration, at, along, EventSource::Fixes, nearest});
            }
        }
        const double speed = (va + vb) / 2.0;
        if (speed >= kMinTurnSpeed) {
            // Sideways acceleration is speed times turn rate: 15 m/s through 20 degrees (0.349
            // rad) in a second gives about 0.53 g.
            const double across = std::abs(speed * courseChangeRadians(a.course, b.course)) / kGravity;
            if (across >= t.turnG && across <= kMaxPlausibleG * 2.0) {
                out.push_back({EventKind::SharpTurn, at, across, EventSource::Fixes, nearest});
            }
        }
    }
}

void fromSamples(const telemetry::GSensorList& samples, std::size_t fixCount, const EventThresholds& t,
                 std::vector<DrivingEvent>& out)
{
    if (samples.empty()) {
        return;
    }
    // Whether the vertical axis holds gravity or not differs between sensors: the
    // drive's usual vertical reading is the baseline a jolt stands out from.
    std::vector<float> vertical;
    vertical.reserve(samples.size());
    for (const auto& s : samples) {
        // NaN has no place in an ordering and would upset nth_element, so a bad reading counts as
        // 0 here.
        vertical.push_back(std::isfinite(s.gsZ) ? s.gsZ : 0.0f);
    }
    // The median needs only the middle element in place, not a full sort, and a few strong jolts
    // hardly move it.
    std::nth_element(vertical.begin(), vertical.begin() + std::ptrdiff_t(vertical.size() / 2), vertical.end());
    const double baseline = vertical[vertical.size() / 2];

    for (std::size_t k = 0; k < samples.size(); ++k) {
        const auto& s = samples[k];
        if (!std::isfinite(s.gsX) || !std::isfinite(s.gsY) || !std::isfinite(s.gsZ)) {
            continue;
        }
        const double at = double(k) + 1.0;
        // Sample k shares its time with fix 5k. The link is made only when all five fixes of that
        // second exist; otherwise -1 says there is none.
        const int nearest = (k + 1) * kFixesPerSecond <= fixCount ? int(k) * kFixesPerSecond : -1;
        const double jolt =
            std::sqrt(double(s.gsX) * s.gsX + double(s.gsY) * s.gsY + (s.gsZ - baseline) * (s.gsZ - baseline));
        if (jolt >= t.impactG) {
            out.push_back({EventKind::Impact, at, jolt, EventSource::GSensor, nearest});
            // An impact stands alone: the same sample is not also told as braking or a turn.
            continue;
        }
        if (s.gsY <= -t.brakingG) {
            out.push_back({EventKind::HarshBraking, at, -double(s.gsY), EventSource::GSensor, nearest});
        } else if (s.gsY >= t.accelerationG) {
            out.push_back({EventKind::HarshAcceleration, at, double(s.gsY), EventSource::GSensor, nearest});
        }
        // Tested apart from the lengthwise axis, so one sample can give both braking and a turn.
        if (std::abs(s.gsX) >= t.turnG) {
            out.push_back({EventKind::SharpTurn, at, std::abs(double(s.gsX)), EventSource::GSensor, nearest});
        }
    }
}

} // namespace

std::vector<DrivingEvent> findDrivingEvents(const telemetry::GpsInfoList& fixes, const telemetry::GSensorList* samples,
                                            const EventThresholds& thresholds,
                                            const std::vector<std::size_t>& clipStarts)
{
    std::vector<DrivingEvent> candidates;
    fromFixes(fixes, thresholds, clipStarts, candidates);
    if (samples) {
        fromSamples(*samples, fixes.size(), thresholds, candidates);
    }
    // Stable, so at equal times candidates from fixes stay ahead of those from the sensor.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const DrivingEvent& a, const DrivingEvent& b) { return a.movieSeconds < b.movieSeconds; });

    // An episode lasts while readings of its kind keep coming less than two seconds
    // apart; it is told once, at its peak.
    struct Episode {
        DrivingEvent peak;
        // Kept apart from the peak's time, since an episode can go on long after its peak.
        double lastSeconds = 0.0;
    };
    std::vector<Episode> episodes;
    for (const DrivingEvent& c : candidates) {
        // Searching from the back finds the latest episode of this kind; earlier ones are closed.
        auto same =
            std::find_if(episodes.rbegin(), episodes.rend(), [&](const Episode& e) { return e.peak.kind == c.kind; });
        // Measured from the last reading, not the first: 10.0, 11.8 and 13.5 s make one episode,
        // and 15.5 s, a full two seconds on, opens another.
        if (same != episodes.rend() && c.movieSeconds - same->lastSeconds < kEpisodeSeconds) {
            same->lastSeconds = c.movieSeconds;
            // Strictly greater, so of equal peaks the earliest stays, along with its source and
            // fix.
            if (c.peakG > same->peak.peakG) {
                same->peak = c;
            }
            continue;
        }
        episodes.push_back({c, c.movieSeconds});
    }
    std::vector<DrivingEvent> events;
    for (const Episode& e : episodes) {
        events.push_back(e.peak);
    }
    // Episodes are listed by when they began, but peaks may fall in another order: braking from 10
    // s may peak at 14 s, after a turn at 12 s.
    std::stable_sort(events.begin(), events.end(),
                     [](const DrivingEvent& a, const DrivingEvent& b) { return a.movieSeconds < b.movieSeconds; });
    return events;
}

const char* eventKindName(EventKind kind)
{
    switch (kind) {
    case EventKind::HarshBraking:
        return "harsh-braking";
    case EventKind::HarshAcceleration:
        return "harsh-acceleration";
    case EventKind::SharpTurn:
        return "sharp-turn";
    case EventKind::Impact:
        return "impact";
    }
    // Reached only by a value outside the enumerators named above.
    return "unknown";
}

const char* eventSourceName(EventSource source)
{
    return source == EventSource::GSensor ? "gsensor" : "fixes";
}

} // namespace tvx::events
