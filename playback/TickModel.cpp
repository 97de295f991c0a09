#include "playback/TickModel.h"

#include "geo/Conversions.h"
#include "geo/NumberText.h"
#include "geo/RegionOffset.h"

#include <cmath>
#include <limits>

namespace tvx::playback {

namespace {

constexpr int kFixesPerSecond = 5;
// Knots gained in one second as a multiple of 9.8 m/s^2 (0.514444444 / 9.8).
constexpr double kKnotsPerSecondInG = 0.05249433102040816;
constexpr double kMetresPerSecondPerKnot = 0.514444444;

// A time in seconds truncated to a whole second, saturating instead of overflowing.
int32_t wholeSecond(double seconds)
{
    return geo::saturatingInt(seconds);
}

std::string letter(char c)
{
    return std::string(1, c);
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

void setArrows(DisplayFrame& frame, const telemetry::GPS_NMEA_INFO& current,
               const telemetry::GPS_NMEA_INFO& previous)
{
    const float speedGain = current.speedKnots - previous.speedKnots;
    const uint32_t e = normalizeAcceleration(static_cast<double>(speedGain) * kKnotsPerSecondInG);
    const float courseChange = current.course - previous.course;
    const double turn = normalizeAngle(static_cast<double>(courseChange));

    const int kmh = geo::speedInKmh(current.speedKnots);  // the label's number, read back
    const double sideways = std::round(kMetresPerSecondPerKnot * turn * 3600.0 / 1000.0);
    const bool moving = kmh > 10 && std::fabs(sideways) > 10.0;
    if (!moving) {
        frame.imgLeftArrow = "car_left.png";
        frame.imgRightArrow = "car_right.png";
        frame.imgAcceleratingArrow = "car_up_2.png";
        frame.imgDecceleratingArrow = "car_down_2.png";
        return;
    }
    if (turn >= 7.0) {
        frame.imgLeftArrow = "car_left.png";
        frame.imgRightArrow = "car_right_active.png";
    } else if (turn <= -7.0) {
        frame.imgLeftArrow = "car_left_active.png";
        frame.imgRightArrow = "car_right.png";
    }
    if (e >= accelerateThreshold()) {
        frame.imgAcceleratingArrow = "car_up_2_active.png";
        frame.imgDecceleratingArrow = "car_down_2.png";
    } else if (e <= brakeThreshold()) {
        frame.imgAcceleratingArrow = "car_up_2.png";
        frame.imgDecceleratingArrow = "car_down_2_active.png";
    }
}

void setPosition(DisplayFrame& frame, const telemetry::GPS_NMEA_INFO& fix)
{
    frame.lblNSIndex = letter(fix.nsIndex);
    frame.lblEWIndex = letter(fix.ewIndex);
    const float latitude = geo::convertDegree(fix.latitude, 1);
    const float longitude = geo::convertDegree(fix.longitude, 0);
    frame.lblLatitudeHour = geo::convertDegreeHourToString(latitude);
    frame.lblLongitudeHour = geo::convertDegreeHourToString(longitude);
    frame.lblLatitudeMin = geo::convertDegreeMinToString(latitude);
    frame.lblLongitudeMin = geo::convertDegreeMinToString(longitude);
    frame.lblLatitudeSec = geo::convertDegreeSecToString(latitude);
    frame.lblLongitudeSec = geo::convertDegreeSecToString(longitude);

    const int kmh = geo::speedInKmh(fix.speedKnots);
    frame.lblSpeed = kmh < 200 ? geo::convertKnotsToKmh(fix.speedKnots) : std::string("200");
    frame.speed = static_cast<float>(kmh);

    const double turn = std::fmod(static_cast<double>(fix.course), 360.0);
    frame.compassDegrees = static_cast<double>(static_cast<float>(turn));
}

void setSample(DisplayFrame& frame, const telemetry::GSENSOR_INFO& sample)
{
    frame.gsXAxis = geo::fixedText(static_cast<double>(sample.gsX), 2);
    frame.gsYAxis = geo::fixedText(static_cast<double>(sample.gsY), 2);
    frame.gsZAxis = geo::fixedText(static_cast<double>(sample.gsZ), 2);
}

} // namespace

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
    const double r = std::fmod(x, 360.0);
    if (r >= 180.0)
        return r - 360.0;
    if (r <= -180.0)
        return r + 360.0;
    return r;
}

std::string timeText(int seconds)
{
    const int total = seconds < 0 ? 0 : seconds;
    const int h = total / 3600;
    const int m = (total / 60) % 60;
    const int c = total % 60;
    // One leading "0" before the hours whatever they are: 36000 s reads "010:00:00".
    std::string text = "0" + geo::intText(h) + ":";
    text += (m <= 9 ? "0" : "") + geo::intText(m) + ":";
    text += (c <= 9 ? "0" : "") + geo::intText(c);
    return text;
}

std::string durationText(double seconds)
{
    if (!std::isfinite(seconds))
        return timeText(0);
    return timeText(geo::saturatingInt(std::round(seconds)));
}

DisplayFrame resetDisplayInfo(TIME_UPDATECOUNT& state)
{
    DisplayFrame frame;
    frame.lblLatitudeHour = "---";
    frame.lblLongitudeHour = "---";
    frame.lblSpeed = "---";
    frame.lblLatitudeMin = "--";
    frame.lblLongitudeMin = "--";
    frame.lblLatitudeSec = "--.--";
    frame.lblLongitudeSec = "--.--";
    frame.gsXAxis = "-----";
    frame.gsYAxis = "-----";
    frame.gsZAxis = "-----";
    frame.speed = 0.0f;
    state = TIME_UPDATECOUNT{};
    return frame;
}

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

    if (n > 0) {
        frame.currentTimeMovie = timeText(s);
        const telemetry::GpsInfoList* fixes = input.fixes;
        const bool gate = fixes && !fixes->empty() && s > 0 && s < n && input.mSelectedMovieIsPlaying;
        const int32_t k = state.updateCount;
        // 64-bit: s can be as large as an int holds.
        const std::size_t fixIndex = gate ? std::size_t(s - 1) * kFixesPerSecond + std::size_t(k) : 0;
        if (gate && k >= 0 && k < kFixesPerSecond && fixIndex < fixes->size()) {
            const telemetry::GPS_NMEA_INFO fix = (*fixes)[fixIndex];
            frame.fixIndex = fixIndex;
            if (fix.status == 'A') {
                if (s > 1)
                    setArrows(frame, fix, (*fixes)[fixIndex - kFixesPerSecond]);
                setPosition(frame, fix);
            }
            const std::size_t sampleIndex = std::size_t(s - 1);
            if (input.samples && sampleIndex < input.samples->size()) {
                frame.sampleIndex = sampleIndex;
                setSample(frame, (*input.samples)[sampleIndex]);
            }
            frame.plotCursor = s;
            if (state.updateCount == 4) {
                frame.marker = MarkerAction::Remove;
                if (fix.status == 'A') {
                    double latitude = static_cast<double>(fix.latitude / 100.0f);
                    double longitude = static_cast<double>(fix.longitude / 100.0f);
                    geo::applyRegionOffset(latitude, longitude);
                    frame.marker = MarkerAction::RemoveAndSet;
                    frame.markerLatitude = static_cast<float>(latitude);
                    frame.markerLongitude = static_cast<float>(longitude);
                }
                state.updateCount = 0;
            } else {
                state.updateCount += 1;
            }
        }
    }

    frame.selectedMovieCurrentTime = t;
    return frame;
}

} // namespace tvx::playback
