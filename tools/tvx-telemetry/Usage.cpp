/*
 * Holds the command's help and usage texts and writes its error lines. The short usage text is the
 * shared piece: it opens the long help and follows the message of a usage error, so a change to it
 * shows in both places. The two error writers put the program name first and flush at once; one
 * hands back the exit status, the other leaves that to its caller.
 */
#include "tools/tvx-telemetry/Usage.h"

namespace tvx::tools {

// A command's line here and its paragraph in helpText() are separate texts, so a new option has to
// be entered in both. The text ends with a line break, so callers add none.
QString usageText()
{
    // The continuation lines start with seven blanks, the length of "usage: ", so that the program
    // names stand in one column.
    return QStringLiteral(
        "usage: tvx-telemetry [--format json|csv|gpx|geojson|kml] FILE...\n"
        "       tvx-telemetry --format srt|ass [--units kmh|mph] FILE\n"
        "       tvx-telemetry offset LAT LNG\n"
        "       tvx-telemetry trace --duration D --times T1,T2,... FILE\n"
        "       tvx-telemetry drives [--format json|gpx|geojson] [--gap S] DIR...\n"
        "       tvx-telemetry events [--braking G] [--acceleration G] [--turn G] [--impact G] FILE...\n"
        "       tvx-telemetry playlist FILE | playlist --write OUT FILE...\n"
        "       tvx-telemetry --help\n");
}

// The defaults, limits, field names and exit codes in the text are typed out, not taken from the
// code that uses them. Whoever changes one there, such as the 60 s gap or the 0.35 g for braking,
// has to change it here too, or the help no longer matches the program.
QString helpText()
{
    // The raw literal prints as typed, so its line breaks and leading blanks are part of the
    // output and must not follow the code's indentation. The usage ends with a line break and the
    // literal begins with one, which gives the blank line between them. A closing parenthesis
    // directly followed by a double quote ends the literal, so that pair must not occur in the
    // text; names such as "none") are fine because there the quote comes first.
    return usageText() + QStringLiteral(R"(
Prints the GPS and G-sensor telemetry a drive recorder hides in its MOV and AVI
movies, as the player reads it when the movie is chosen in its playlist.

Reading files (the reader is chosen by the extension, .mov or .avi in any case):
  --format json     (default) one JSON object per file, each on a line of its own:
                    file, reader ("mov", "avi", "none"), outcome ("telemetry",
                    "no-telemetry", "unreadable"), fixes (every entry of the fix list:
                    sequenceNumber, hour, minute, second, status, latitude, nsIndex,
                    longitude, ewIndex, speedKnots, course, year, month, day, dateTime;
                    latitude and longitude are degrees x 100 as recorded, dateTime is
                    local time "YYYY-MM-DDTHH:MM:SS" or null), gsensor (the G-sensor
                    samples gsX, gsY, gsZ in g, or null when the reading leaves the
                    list as it was), plotRecordCount (the count the plot is redrawn
                    with, or null), mapCalls (the map calls in order, "wait 0.5" where
                    the half-second pause falls) and routeScript (the text, or null).
                    Floats are written in the shortest form that reads back as the
                    same 32-bit float.
  --format csv      a header line, then one row per entry of each fix list:
                    file,index,sequenceNumber,hour,minute,second,status,latitude,
                    nsIndex,longitude,ewIndex,speedKnots,course,year,month,day,dateTime
                    (index counts from 0 in each file; fields as in the JSON form,
                    dateTime empty when there is none).
  --format gpx      GPX 1.1, one track per file with one segment of its valid ('A')
                    fixes at their recorded positions; times in UTC from the fix's own
                    date and time fields (left out when they make no date); speed in
                    knots and course in degrees as extensions in the namespace
                    urn:tvx-player:gpx-extensions:1.
  --format geojson  a FeatureCollection with one Feature per file: a LineString of its
                    valid fixes ([longitude, latitude], recorded positions), null when
                    it has fewer than two points; properties file, reader, outcome,
                    points.
  --format kml      KML 2.2, one Placemark per file named after it, with a LineString
                    of its valid fixes (longitude,latitude at their recorded positions),
                    a Point when it has only one.
  --format srt, --format ass
                    a subtitle track for one movie: one cue per valid fix, shown for
                    the fifth of a second that fix stands for (fix i from movie time
                    1 + i/5 s), reading time of day, speed (--units kmh, the default,
                    or mph), position in degrees, minutes and seconds, and heading.
                    Saved beside the movie with the same base name (drive.srt for
                    drive.MOV), mpv and other players show it over the picture.
  In GPX, GeoJSON and KML a fix that repeats the point before it (the reader's stand-in
  for a stale or damaged record) adds no point, and unreadable files have no track.

offset LAT LNG
  Whether the position (decimal degrees) lies in the region of the map offset, and
  the position the map is given for it, with 9 decimals, as one JSON object:
  inRegion, shifted, latitude, longitude.

trace --duration D --times T1,T2,... FILE
  Reads FILE, then runs the playback tick while playing a movie of D seconds at the
  movie times T1, T2, ... in turn, starting from the blanked displays. One JSON
  object per tick and line: t, currentTime and updateCount (after the tick),
  fixIndex and sampleIndex (the records used, or null), selectedMovieCurrentTime,
  every display by its name (currentTimeMovie, lblNSIndex, lblEWIndex,
  lblLatitudeHour, lblLatitudeMin, lblLatitudeSec, lblLongitudeHour,
  lblLongitudeMin, lblLongitudeSec, lblSpeed, gsXAxis, gsYAxis, gsZAxis: texts;
  speedView: the gauge's speed; imgCompassMove: the compass turn in degrees;
  imgLeftArrow, imgRightArrow, imgAcceleratingArrow, imgDecceleratingArrow: picture
  names; null for a display never set), plotCursor (the plot's last time cursor)
  and marker (null when not refreshed, {"set": null} when only removed,
  {"set": [lat, lng]} when placed again at the shifted position).

drives [--format json|gpx|geojson] [--gap S] DIR...
  Finds every .mov and .avi under the folders (hidden folders skipped, each file
  once), reads them on all cores and groups them into drives: a clip joins the
  drive before it when it starts within S seconds (default 60) of its end. Clips
  are placed by their first valid fix; a clip without one, or with a plainly wrong
  clock, by its file time. json (default): one object per drive and line: start and
  end (UTC), durationSeconds (the clips played back to back), distanceMeters,
  movingSeconds, maxSpeedKmh, averageSpeedKmh (over the moving time) and clips (file,
  start, offsetSeconds in the drive, durationSeconds, telemetry, placedByFileTime,
  clockSuspect). gpx: one track per drive with a segment per clip. geojson: one
  LineString Feature per drive. Unreadable files are named on standard error.

events [--braking G] [--acceleration G] [--turn G] [--impact G] FILE...
  The driving events of each file, one JSON object per file and line: file,
  outcome, events (kind "harsh-braking", "harsh-acceleration", "sharp-turn" or
  "impact"; time, the movie time in seconds of the peak; timeOfDay, local time of
  the nearest fix or null; peakG; source "gsensor" or "fixes"). Found from the
  G-sensor samples and from the change of speed and course between valid fixes;
  readings of one kind less than 2 s apart are one event. Thresholds in g (defaults
  0.35, 0.30, 0.35 and 1.5).

playlist FILE                 prints the movie URLs of a playlist file, one a line
playlist --write OUT FILE...  writes a playlist of the given movies to OUT (at most
                              100000 movies; a write that fails leaves OUT as it was)

Exit status: 0 when every file was read (a file without telemetry is no error),
1 when a file could not be opened or read (one line on standard error each; the
other files are still done), 2 for a usage error.
)");
}

// Returning the status lets a command report the error and pass 2 up as its own result in one
// statement.
int usageError(QTextStream& err, const QString& message)
{
    // The message "no file" comes out as "tvx-telemetry: no file" with the usage starting on the
    // next line, so it needs no line break of its own.
    err << "tvx-telemetry: " << message << '\n' << usageText();
    // QTextStream buffers, so without this the text could wait until main() flushes err at its
    // end.
    err.flush();
    return 2;
}

// Returns no status: the caller has to remember that a file failed if it is to go on with the
// others and still end with 1.
void reportUnreadable(QTextStream& err, const FileReading& fileReading)
{
    // A copy, since the reading is const and the next step changes the text.
    QString reason = fileReading.reading.errorString;
    // A reason of two lines, "cannot open" and "no such file", becomes "cannot open no such file",
    // so a line break in it cannot split the report.
    reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
    err << "tvx-telemetry: " << fileReading.file << ": " << reason << '\n';
    err.flush();
}

} // namespace tvx::tools
