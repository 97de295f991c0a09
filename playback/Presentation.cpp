/*
 * Fills a PresentedFrame with label texts, picture names and the gauge value for one DisplayFrame.
 * Control runs through present: it starts with a result whose optional fields are unset, writes
 * dashes when the frame is blank, then hands the position, speed and arrows the frame carries to
 * the helpers above it. The order matters, because real values written later replace the dashes. A
 * part the frame lacks stays unset, and its display then keeps what it showed. Nothing is held
 * here between calls.
 */
#include "playback/Presentation.h"

#include "geo/Conversions.h"
#include "geo/NumberText.h"

#include <cmath>

namespace tvx::playback {

namespace {

std::string letter(char c)
{
    return std::string(1, c);
}

// Decimal degrees fill the degree label alone: the minute and second labels go blank.
void presentDecimalPosition(PresentedFrame& shown, const Position& position)
{
    shown.lblNSIndex = letter(position.nsIndex);
    shown.lblEWIndex = letter(position.ewIndex);
    // The hemisphere letter stands for the sign, so the number loses its own: -33.5 with 'S' reads
    // "33.500000" beside "S".
    shown.lblLatitudeHour = geo::fixedText(std::fabs(static_cast<double>(position.latitude)), 6);
    shown.lblLongitudeHour = geo::fixedText(std::fabs(static_cast<double>(position.longitude)), 6);
    // These are set to an empty text and not left unset: an unset field would keep the old minutes
    // and seconds on screen after a change of format.
    shown.lblLatitudeMin = std::string();
    shown.lblLongitudeMin = std::string();
    shown.lblLatitudeSec = std::string();
    shown.lblLongitudeSec = std::string();
}

void presentPosition(PresentedFrame& shown, const Position& position, const Units& units)
{
    if (units.position == PositionFormat::DecimalDegrees) {
        presentDecimalPosition(shown, position);
        return;
    }
    shown.lblNSIndex = letter(position.nsIndex);
    shown.lblEWIndex = letter(position.ewIndex);
    shown.lblLatitudeHour = geo::convertDegreeHourToString(position.latitude);
    shown.lblLongitudeHour = geo::convertDegreeHourToString(position.longitude);
    shown.lblLatitudeMin = geo::convertDegreeMinToString(position.latitude);
    shown.lblLongitudeMin = geo::convertDegreeMinToString(position.longitude);
    shown.lblLatitudeSec = geo::convertDegreeSecToString(position.latitude);
    shown.lblLongitudeSec = geo::convertDegreeSecToString(position.longitude);
}

// The label and the gauge get the same whole number, rounded down, but the cap applies to the
// label alone.
void presentSpeed(PresentedFrame& shown, const Speed& speed, const Units& units)
{
    switch (units.speed) {
    case SpeedUnit::MilesPerHour: {
        // 60 knots is 111.12 km/h or about 69.05 mph, so label and gauge both get 69. At 130 mph
        // the label stops at "120" while the gauge still gets 130.
        const double mph = speedInUnit(speed, SpeedUnit::MilesPerHour);
        const int whole = geo::saturatingInt(std::floor(mph));
        shown.lblSpeed = whole < kMaxMph ? geo::intText(whole) : geo::intText(kMaxMph);
        shown.speed = static_cast<float>(whole);
        break;
    }
    case SpeedUnit::Knots: // no display in knots yet: shown in km/h
    case SpeedUnit::KilometresPerHour: {
        // The tick gives knots, as recorded; whole km/h are floor(knots x 1.852).
        const int kmh =
            speed.unit == SpeedUnit::Knots ? geo::speedInKmh(speed.value) : geo::saturatingInt(std::floor(speed.value));
        const std::string text =
            speed.unit == SpeedUnit::Knots ? geo::convertKnotsToKmh(speed.value) : geo::intText(kmh);
        // The number decides the cap and the text is only used below it: 110 knots is 203.72 km/h,
        // so the label reads "200" and the gauge gets 203.
        shown.lblSpeed = kmh < 200 ? text : std::string("200");
        shown.speed = static_cast<float>(kmh);
        break;
    }
    }
}

// Both pictures are named on every call, so that a change from left to right also puts the left
// arrow out. None makes both inactive.
void presentTurn(PresentedFrame& shown, TurnArrows turn)
{
    shown.imgLeftArrow = turn == TurnArrows::Left ? "car_left_active.png" : "car_left.png";
    shown.imgRightArrow = turn == TurnArrows::Right ? "car_right_active.png" : "car_right.png";
}

// Sets both pictures for the same reason as presentTurn: the arrow that no longer applies must go
// back to its inactive picture.
void presentPace(PresentedFrame& shown, PaceArrows pace)
{
    shown.imgAcceleratingArrow = pace == PaceArrows::Accelerating ? "car_up_2_active.png" : "car_up_2.png";
    shown.imgDecceleratingArrow = pace == PaceArrows::Braking ? "car_down_2_active.png" : "car_down_2.png";
}

} // namespace

// Converts through km/h, so that a unit needs just one factor for both directions: 100 knots
// becomes 185.2 km/h, then about 115.08 mph. Nothing is rounded here; presentSpeed takes the floor
// itself.
double speedInUnit(const Speed& speed, SpeedUnit unit)
{
    const double kmh = speed.unit == SpeedUnit::Knots          ? static_cast<double>(speed.value) * kKmPerNauticalMile
                       : speed.unit == SpeedUnit::MilesPerHour ? static_cast<double>(speed.value) * kKmPerMile
                                                               : static_cast<double>(speed.value);
    switch (unit) {
    case SpeedUnit::Knots:
        return kmh / kKmPerNauticalMile;
    case SpeedUnit::MilesPerHour:
        return kmh / kKmPerMile;
    case SpeedUnit::KilometresPerHour:
        break;
    }
    return kmh;
}

// The input is in kilometres whatever the unit asked for: 10 gives about 6.21 miles, or 10
// unchanged.
double distanceInUnit(double kilometres, DistanceUnit unit)
{
    return unit == DistanceUnit::Miles ? kilometres / kKmPerMile : kilometres;
}

const char* speedUnitText(SpeedUnit unit)
{
    return unit == SpeedUnit::MilesPerHour ? "mph" : unit == SpeedUnit::Knots ? "kn" : "km/h";
}

const char* distanceUnitText(DistanceUnit unit)
{
    return unit == DistanceUnit::Miles ? "mi" : "km";
}

PresentedFrame present(const DisplayFrame& frame, const Units& units)
{
    PresentedFrame shown;
    if (frame.currentTime)
        shown.currentTimeMovie = timeText(*frame.currentTime);
    // Must come before the parts below, which overwrite the dashes where the frame has values. The
    // hemisphere letters and arrow pictures are not reset here, so they stay as they were unless
    // the frame sets them.
    if (frame.blank) {
        shown.lblLatitudeHour = "---";
        shown.lblLongitudeHour = "---";
        shown.lblSpeed = "---";
        shown.lblLatitudeMin = "--";
        shown.lblLongitudeMin = "--";
        shown.lblLatitudeSec = "--.--";
        shown.lblLongitudeSec = "--.--";
        shown.gsXAxis = "-----";
        shown.gsYAxis = "-----";
        shown.gsZAxis = "-----";
        shown.speed = 0.0f;
    }
    if (frame.position)
        presentPosition(shown, *frame.position, units);
    if (frame.speed)
        presentSpeed(shown, *frame.speed, units);
    // The optional is copied as a whole: a frame without a heading leaves the compass where it is.
    // The cursor and index fields further down pass through in the same way.
    shown.compassDegrees = frame.compassDegrees;
    if (frame.turn)
        presentTurn(shown, *frame.turn);
    if (frame.pace)
        presentPace(shown, *frame.pace);
    if (frame.gsensor) {
        shown.gsXAxis = geo::fixedText(static_cast<double>(frame.gsensor->x), 2);
        shown.gsYAxis = geo::fixedText(static_cast<double>(frame.gsensor->y), 2);
        shown.gsZAxis = geo::fixedText(static_cast<double>(frame.gsensor->z), 2);
    }
    shown.plotCursor = frame.plotCursor;
    shown.marker = frame.marker;
    shown.markerLatitude = frame.markerLatitude;
    shown.markerLongitude = frame.markerLongitude;
    shown.fixIndex = frame.fixIndex;
    shown.sampleIndex = frame.sampleIndex;
    shown.selectedMovieCurrentTime = frame.selectedMovieCurrentTime;
    return shown;
}

// 3725 s gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "01:02:05". The hours are not wrapped
// at 24.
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
    // A NaN or infinite duration cannot become an int, so it reads as zero: "00:00:00".
    if (!std::isfinite(seconds))
        return timeText(0);
    // Halves round away from zero, so 59.5 s reads "00:01:00". A duration too large for an int is
    // saturated before timeText splits it.
    return timeText(geo::saturatingInt(std::round(seconds)));
}

} // namespace tvx::playback
