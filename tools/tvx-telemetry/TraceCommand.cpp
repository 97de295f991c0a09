/*
 * Replays chosen movie times through the playback model and prints what would be on display after
 * each one, a JSON object per line. runTraceCommand checks the words, reads the file and hands the
 * reading to traceLines. That function sends every time through TickModel and present, folds the
 * resulting frame into one DisplayState and lets tickJson write both. Model and display state live
 * for the whole run, so the times form a sequence and are used in the order given, without
 * sorting.
 */
#include "tools/tvx-telemetry/TraceCommand.h"

#include "playback/DisplayState.h"
#include "playback/Presentation.h"
#include "playback/TickModel.h"
#include "tools/tvx-telemetry/FileReading.h"
#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/Usage.h"
#include "views/SpeedometerGeometry.h"

#include <optional>

namespace tvx::tools {
namespace {

std::string text(const std::optional<std::string>& value)
{
    return jsonStringOrNull(value);
}

std::string index(const std::optional<std::size_t>& value)
{
    // Index 0 is a real position and prints as 0; null means that there is none.
    return value ? std::to_string(*value) : std::string("null");
}

std::string markerJson(const playback::PresentedFrame& frame)
{
    // Three results are kept apart: null when the tick leaves the marker alone, a null set when it
    // removes the marker, and a pair of latitude and longitude when it places a new one.
    switch (frame.marker) {
    case playback::MarkerAction::None:
        return "null";
    case playback::MarkerAction::Remove:
        return "{\"set\":null}";
    case playback::MarkerAction::RemoveAndSet:
        return "{\"set\":[" + floatText(frame.markerLatitude) + "," + floatText(frame.markerLongitude) + "]}";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when an enumerator is added without a case.
    return "null";
}

std::string tickJson(double t, const playback::TIME_UPDATECOUNT& counter, const playback::PresentedFrame& frame,
                     const playback::DisplayState& shown)
{
    // The indexes, the selected movie time and the marker come from frame and belong to this tick
    // alone. The labels, arrows, gauge and cursor come from shown, which carries the frames folded
    // in so far.
    std::string line = "{";
    line += "\"t\":" + doubleText(t);
    line += ",\"currentTime\":" + std::to_string(counter.currentTime);
    line += ",\"updateCount\":" + std::to_string(counter.updateCount);
    line += ",\"fixIndex\":" + index(frame.fixIndex);
    line += ",\"sampleIndex\":" + index(frame.sampleIndex);
    line += ",\"selectedMovieCurrentTime\":"
            + (frame.selectedMovieCurrentTime ? doubleText(*frame.selectedMovieCurrentTime) : std::string("null"));
    line += ",\"currentTimeMovie\":" + text(shown.currentTimeMovie);
    line += ",\"lblNSIndex\":" + text(shown.lblNSIndex);
    line += ",\"lblEWIndex\":" + text(shown.lblEWIndex);
    line += ",\"lblLatitudeHour\":" + text(shown.lblLatitudeHour);
    line += ",\"lblLatitudeMin\":" + text(shown.lblLatitudeMin);
    line += ",\"lblLatitudeSec\":" + text(shown.lblLatitudeSec);
    line += ",\"lblLongitudeHour\":" + text(shown.lblLongitudeHour);
    line += ",\"lblLongitudeMin\":" + text(shown.lblLongitudeMin);
    line += ",\"lblLongitudeSec\":" + text(shown.lblLongitudeSec);
    line += ",\"lblSpeed\":" + text(shown.lblSpeed);
    line += ",\"gsXAxis\":" + text(shown.gsXAxis);
    line += ",\"gsYAxis\":" + text(shown.gsYAxis);
    line += ",\"gsZAxis\":" + text(shown.gsZAxis);
    // The gauge value passes through the clamp of the speedometer view, so it can differ from the
    // speed in lblSpeed.
    line += ",\"speedView\":"
            + (shown.speedView ? floatText(views::clampGaugeSpeed(*shown.speedView)) : std::string("null"));
    line += ",\"imgCompassMove\":" + (shown.imgCompassMove ? doubleText(*shown.imgCompassMove) : std::string("null"));
    line += ",\"imgLeftArrow\":" + text(shown.imgLeftArrow);
    line += ",\"imgRightArrow\":" + text(shown.imgRightArrow);
    line += ",\"imgAcceleratingArrow\":" + text(shown.imgAcceleratingArrow);
    line += ",\"imgDecceleratingArrow\":" + text(shown.imgDecceleratingArrow);
    line += ",\"plotCursor\":" + (shown.plotCursor ? std::to_string(*shown.plotCursor) : std::string("null"));
    line += ",\"marker\":" + markerJson(frame);
    line += "}";
    return line;
}

// The words of one option: "--name VALUE" or "--name=VALUE".
bool takeOption(const QStringList& args, qsizetype& i, const QString& name, std::optional<QString>& value)
{
    const QString& word = args[i];
    if (word == name) {
        // False means that the option is the last word and has no value; the caller turns this
        // into a usage error.
        if (i + 1 >= args.size()) {
            return false;
        }
        // The index belongs to the caller's loop, and moving it here keeps the value from being
        // read as a file name. The value may start with a dash: --duration -5 is accepted here and
        // refused later by the range check.
        value = args[++i];
        return true;
    }
    if (word.startsWith(name + QLatin1Char('='))) {
        // For --duration=12 the name has 10 characters, so the value starts at position 11 and is
        // 12. Nothing after the sign gives an empty value, which parseNumber then refuses.
        value = word.mid(name.size() + 1);
        return true;
    }
    return false;
}

} // namespace

std::vector<std::string> traceLines(const telemetry::TelemetryReading& reading, double duration,
                                    const std::vector<double>& times)
{
    // The ticks read this reading's own lists, as the document's do.
    const telemetry::GpsInfoList* fixes = &reading.fixes;
    // A null pointer stands for a reading without a sensor list, while an empty list is passed as
    // a list. Both pointers refer into reading, which has to outlive the loop.
    const telemetry::GSensorList* samples = reading.gsensor ? &*reading.gsensor : nullptr;

    // The window's units, as the window folds its frames.
    const playback::Units units;
    playback::TickModel model;
    playback::DisplayState shown;
    // The reset frame is folded in first, so the first tick starts from the cleared display and
    // not from a bare DisplayState. It gets no output line of its own.
    shown.apply(playback::present(model.resetDisplayInfo(), units));

    std::vector<std::string> lines;
    lines.reserve(times.size());
    for (const double t : times) {
        playback::TickInput input;
        input.hasMovie = true;
        input.currentTime = t;
        input.duration = duration;
        input.mSelectedMovieIsPlaying = true;
        input.fixes = fixes;
        input.samples = samples;
        input.shiftMarkerForMap = true; // the described trace is that of a GCJ-02 map
        // The order matters: the model advances, its frame is folded into shown, and only then is
        // the line written, so each line shows the state after its tick. A time listed twice is
        // also ticked twice.
        const playback::PresentedFrame frame = playback::present(model.updateSelectedMovieCurrentTime(input), units);
        shown.apply(frame);
        lines.push_back(tickJson(t, model.myUpdateCount(), frame, shown));
    }
    return lines;
}

int runTraceCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    std::optional<QString> durationWord;
    std::optional<QString> timesWord;
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        // Only the first -- is dropped. Every word after it is a file name, even one that starts
        // with a dash or a second --.
        if (!optionsEnded && word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (word == QLatin1String("--help") || word == QLatin1String("-h"))) {
            out << helpText();
            return 0;
        }
        // The form with the equals sign is tested as a prefix, so a longer name such as
        // --durations falls through to the unknown option error. When an option is repeated, its
        // last value wins.
        if (!optionsEnded && (word == QLatin1String("--duration") || word.startsWith(QLatin1String("--duration=")))) {
            if (!takeOption(args, i, QStringLiteral("--duration"), durationWord)) {
                return usageError(err, QStringLiteral("--duration needs a number of seconds"));
            }
            continue;
        }
        if (!optionsEnded && (word == QLatin1String("--times") || word.startsWith(QLatin1String("--times=")))) {
            if (!takeOption(args, i, QStringLiteral("--times"), timesWord)) {
                return usageError(err, QStringLiteral("--times needs a list of seconds"));
            }
            continue;
        }
        // A lone dash is not an option and is kept as a file name.
        if (!optionsEnded && word.startsWith(QLatin1Char('-')) && word.size() > 1) {
            return usageError(err, QStringLiteral("unknown option %1").arg(word));
        }
        files.append(word);
    }
    if (!durationWord) {
        return usageError(err, QStringLiteral("trace needs --duration"));
    }
    if (!timesWord) {
        return usageError(err, QStringLiteral("trace needs --times"));
    }
    if (files.size() != 1) {
        return usageError(err, QStringLiteral("trace reads exactly one file"));
    }
    const std::optional<double> duration = parseNumber(*durationWord);
    // Zero is accepted as a duration; negative and unparsable values are not.
    if (!duration || *duration < 0.0) {
        return usageError(err, QStringLiteral("not a duration: %1").arg(*durationWord));
    }
    std::vector<double> times;
    // Empty parts are kept by the split, so 1,,2 fails at the middle part instead of losing a
    // time. Spaces around a number are trimmed by parseNumber, so "1, 2" in one word works.
    for (const QString& timeWord : timesWord->split(QLatin1Char(','))) {
        const std::optional<double> t = parseNumber(timeWord);
        if (!t || *t < 0.0) {
            return usageError(err, QStringLiteral("not a movie time: %1").arg(timeWord));
        }
        times.push_back(*t);
    }

    // The file is opened only after all words have been checked, so a usage error is reported
    // before any problem with the file.
    const FileReading fileReading = readFile(files.front());
    // Unreadable is the only outcome that stops here. Any other one is traced, even when the
    // reading has no fixes.
    if (fileReading.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
        reportUnreadable(err, fileReading);
        return 1;
    }
    for (const std::string& line : traceLines(fileReading.reading, *duration, times)) {
        out << QString::fromStdString(line) << '\n';
    }
    out.flush();
    return 0;
}

} // namespace tvx::tools
