/*
 * Chooses the telemetry record that belongs to a moment of the movie and puts its values into a
 * DisplayFrame. The caller's TIME_UPDATECOUNT links one tick to the next: the tick shows the fix
 * that the second and the count point to, then moves the count on. displayMoment reuses that tick
 * for a moment jumped to, by setting the count first, running it as if playing and then rewinding
 * the count. Fixes come five to a second and samples one to a second, so the two lists are indexed
 * differently. Fields left unset mean that a display does not change.
 */
#include "playback/TickModel.h"

#include "geo/Conversions.h"
#include "geo/NumberText.h"
#include "geo/RegionOffset.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvx::playback {

namespace {

// Sets both the index arithmetic and the distance between the two fixes setArrows compares. Second
// s starts at index (s - 1) * 5.
constexpr int kFixesPerSecond = 5;
// Knots gained in one second as a multiple of 9.8 m/s^2 (0.514444444 / 9.8).
constexpr double kKnotsPerSecondInG = 0.05249433102040816;
constexpr double kMetresPerSecondPerKnot = 0.514444444;

// A time in seconds truncated to a whole second, saturating instead of overflowing.
int32_t wholeSecond(double seconds)
{
    return geo::saturatingInt(seconds);
}

// The thresholds take 0.15 as stored in single precision, widened: 137 and 118.
uint32_t accelerateThreshold()
{
    return normalizeAcceleration(static_cast<double>(0.15f));
}
uint32_t brakeThreshold()
{
    return normalizeAcceleration(static_cast<double>(-0.15f));
}

// `previous` must be the fix one second earlier, five places back, since the speed gain is read as
// a gain per second. The thresholds 137 and 118 then amount to about 2.68 knots gained or lost.
void setArrows(DisplayFrame& frame, const telemetry::GPS_NMEA_INFO& current, const telemetry::GPS_NMEA_INFO& previous)
{
    const float speedGain = current.speedKnots - previous.speedKnots;
    const uint32_t e = normalizeAcceleration(static_cast<double>(speedGain) * kKnotsPerSecondInG);
    const float courseChange = current.course - previous.course;
    // Folding keeps a turn through north small: from 350 to 10 degrees the difference is -340,
    // which becomes 20, a turn to the right.
    const double turn = normalizeAngle(static_cast<double>(courseChange));

    const int kmh = geo::speedInKmh(current.speedKnots); // the label's number, read back
    // The factors come to about 1.852 per degree, so the rounded value passes 10 from a turn of
    // about 5.7 degrees. Both conditions must hold for either pair of arrows, the pace arrows
    // included; otherwise both are put out.
    const double sideways = std::round(kMetresPerSecondPerKnot * turn * 3600.0 / 1000.0);
    const bool moving = kmh > 10 && std::fabs(sideways) > 10.0;
    if (!moving) {
        frame.turn = TurnArrows::None;
        frame.pace = PaceArrows::None;
        return;
    }
    // There is no final else: a turn between -7 and 7 degrees leaves the field unset, so the
    // arrows stay as they were. The pace below does the same between its two thresholds.
    if (turn >= 7.0)
        frame.turn = TurnArrows::Right;
    else if (turn <= -7.0)
        frame.turn = TurnArrows::Left;
    if (e >= accelerateThreshold())
        frame.pace = PaceArrows::Accelerating;
    else if (e <= brakeThreshold())
        frame.pace = PaceArrows::Braking;
}

void setPosition(DisplayFrame& frame, const telemetry::GPS_NMEA_INFO& fix)
{
    frame.position =
        Position{fix.nsIndex, fix.ewIndex, geo::convertDegree(fix.latitude, 1), geo::convertDegree(fix.longitude, 0)};
    frame.speed = Speed{fix.speedKnots, SpeedUnit::Knots};
    const double turn = std::fmod(static_cast<double>(fix.course), 360.0);
    frame.compassDegrees = static_cast<double>(static_cast<float>(turn));
}

void setSample(DisplayFrame& frame, const telemetry::GSENSOR_INFO& sample)
{
    frame.gsensor = GSensorValues{sample.gsX, sample.gsY, sample.gsZ};
}

} // namespace

// No acceleration gives 128. The limits are needed at about two units either way: 2.0 gives 256,
// cut to 255, and -3.0 gives -64, raised to 0.
uint32_t normalizeAcceleration(double x)
{
    const int value = geo::saturatingInt(x * 64.0 + 128.0);
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<uint32_t>(value);
}

double normalizeAngle(double x)
{
    // fmod keeps the sign of x, so the result can lie on either side of zero and both folds below
    // are needed.
    const double r = std::fmod(x, 360.0);
    if (r >= 180.0)
        return r - 360.0;
    if (r <= -180.0)
        return r + 360.0;
    return r;
}

void placeMarkerAtFix(DisplayFrame& frame, const telemetry::GPS_NMEA_INFO& fix, bool shiftForMap)
{
    // Removal is set first, so a fix that is not valid still takes the old marker off the map
    // instead of leaving it at a stale place.
    frame.marker = MarkerAction::Remove;
    if (fix.status != 'A')
        return;
    double latitude = static_cast<double>(fix.latitude / 100.0f);
    double longitude = static_cast<double>(fix.longitude / 100.0f);
    if (shiftForMap)
        geo::applyRegionOffset(latitude, longitude);
    frame.marker = MarkerAction::RemoveAndSet;
    frame.markerLatitude = static_cast<float>(latitude);
    frame.markerLongitude = static_cast<float>(longitude);
}

void placeMarkerAtShownFix(DisplayFrame& frame, const telemetry::GpsInfoList* fixes, bool shiftForMap)
{
    // A marker action already in the frame wins. The index is checked again because the list is
    // passed separately from the frame.
    if (frame.marker != MarkerAction::None || !frame.fixIndex || !fixes || *frame.fixIndex >= fixes->size())
        return;
    placeMarkerAtFix(frame, (*fixes)[*frame.fixIndex], shiftForMap);
}

// `input` is a copy, so the cleaned time and the forced playing flag below do not reach the
// caller.
DisplayFrame displayMoment(TIME_UPDATECOUNT& state, TickInput input)
{
    double t = input.hasMovie ? input.currentTime.value_or(0.0) : 0.0;
    if (!std::isfinite(t) || t < 0.0)
        t = 0.0;
    const int32_t s = wholeSecond(t);
    // At 12.5 s the fraction 0.5 gives count 2, so the tick takes fix (12 - 1) * 5 + 2 = 57. The
    // clamp keeps the count within the 0..4 the tick accepts.
    const int32_t k = std::clamp(static_cast<int32_t>((t - std::floor(t)) * kFixesPerSecond), 0, kFixesPerSecond - 1);
    input.currentTime = t;
    if (s <= 0) {
        // The first second shows no fix while playing: the displays as a new movie has them,
        // and the marker at the start of the route.
        DisplayFrame frame = resetDisplayInfo(state);
        // Only the two time fields are taken from this tick. At second 0 its gate fails, so it
        // leaves the counter as the reset put it.
        const DisplayFrame time = updateSelectedMovieCurrentTime(state, input);
        frame.currentTime = time.currentTime;
        frame.selectedMovieCurrentTime = time.selectedMovieCurrentTime;
        if (input.fixes && !input.fixes->empty())
            placeMarkerAtFix(frame, input.fixes->front(), input.shiftMarkerForMap);
        return frame;
    }
    // The fix that playing would show at this moment: the count stands where the fraction
    // of the second says, and the frame is made as if the movie played.
    state = TIME_UPDATECOUNT{s, k};
    input.mSelectedMovieIsPlaying = true;
    // The state already holds second s, so the tick sees no change of second and keeps the count k
    // instead of resetting it.
    DisplayFrame frame = updateSelectedMovieCurrentTime(state, input);
    // The tick places the marker itself only at count 4; this covers counts 0 to 3.
    placeMarkerAtShownFix(frame, input.fixes, input.shiftMarkerForMap);
    state = TIME_UPDATECOUNT{s, 0};
    return frame;
}

DisplayFrame resetDisplayInfo(TIME_UPDATECOUNT& state)
{
    DisplayFrame frame;
    frame.blank = true;
    state = TIME_UPDATECOUNT{};
    return frame;
}

// Gives the time fields on their own when the gate fails, and the telemetry fields as well when it
// passes. The count moves on only when a fix was found.
DisplayFrame updateSelectedMovieCurrentTime(TIME_UPDATECOUNT& state, const TickInput& input)
{
    DisplayFrame frame;
    double t = 0.0;
    double d = 0.0;
    if (input.hasMovie) {
        t = input.currentTime.value_or(0.0);
        d = input.duration.value_or(0.0);
    }
    if (!std::isfinite(t))
        t = 0.0;
    if (!std::isfinite(d))
        d = 0.0;
    const int32_t s = wholeSecond(t);
    const int32_t n = wholeSecond(d);

    // While the count is 0 the stored second does not change; this is what makes the
    // seconds alternate between showing fixes 0,0,1,2,3 and 0,1,2,3,4.
    if (state.currentTime != s && state.updateCount != 0)
        state = TIME_UPDATECOUNT{s, 0};

    // A duration of 0 means it is not known yet: the time label then stays as it is and no
    // telemetry is looked up.
    if (n > 0) {
        frame.currentTime = s;
        const telemetry::GpsInfoList* fixes = input.fixes;
        // s > 0 keeps s - 1 from going below zero in the index. s < n leaves out the last, partial
        // second: with a duration of 60.4 s, nothing is looked up from 60 s on.
        const bool gate = fixes && !fixes->empty() && s > 0 && s < n && input.mSelectedMovieIsPlaying;
        const int32_t k = state.updateCount;
        // 64-bit: s can be as large as an int holds.
        const std::size_t fixIndex = gate ? std::size_t(s - 1) * kFixesPerSecond + std::size_t(k) : 0;
        if (gate && k >= 0 && k < kFixesPerSecond && fixIndex < fixes->size()) {
            const telemetry::GPS_NMEA_INFO fix = (*fixes)[fixIndex];
            frame.fixIndex = fixIndex;
            // A fix that is not valid leaves position, speed, compass and arrows alone, yet the
            // sample, the cursor and the count still go on.
            if (fix.status == 'A') {
                // In the first second there is no fix five places back, and the subtraction would
                // wrap around.
                if (s > 1)
                    setArrows(frame, fix, (*fixes)[fixIndex - kFixesPerSecond]);
                setPosition(frame, fix);
            }
            // One sample serves all five counts of a second: second 12 shows sample 11.
            const std::size_t sampleIndex = std::size_t(s - 1);
            if (input.samples && sampleIndex < input.samples->size()) {
                frame.sampleIndex = sampleIndex;
                setSample(frame, (*input.samples)[sampleIndex]);
            }
            frame.plotCursor = s;
            // A second that shows 0,0,1,2,3 ends before this count, so at five ticks a second the
            // marker moves every other second.
            if (state.updateCount == 4) {
                placeMarkerAtFix(frame, fix, input.shiftMarkerForMap);
                state.updateCount = 0;
            } else {
                state.updateCount += 1;
            }
        }
    }

    // Set outside the duration check, so the unrounded time is published even while the duration
    // is unknown; without a movie it is 0.
    frame.selectedMovieCurrentTime = t;
    return frame;
}

} // namespace tvx::playback
