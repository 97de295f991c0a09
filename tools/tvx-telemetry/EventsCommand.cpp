/*
 * Runs the events command: gathers thresholds and file names from the words, then reads each file,
 * looks for driving events and writes one JSON object per file. All words are parsed before the
 * first file is read, so a threshold also applies to files named before it, and a usage error
 * leaves out untouched. An unreadable file gets a message in place of its object and sets the
 * status to 1, and the files after it are still handled.
 */
#include "tools/tvx-telemetry/EventsCommand.h"

#include "events/DrivingEvents.h"
#include "telemetry/FixDecoding.h"
#include "tools/tvx-telemetry/FileReading.h"
#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/Usage.h"

namespace tvx::tools {
namespace {

std::string eventsJson(const FileReading& file, const events::EventThresholds& thresholds)
{
    const telemetry::TelemetryReading& reading = file.reading;
    // The G-sensor data is optional: the search gets a pointer into the reading, or null when
    // there is none. The reading has to outlive the call.
    const auto found =
        events::findDrivingEvents(reading.fixes, reading.gsensor ? &*reading.gsensor : nullptr, thresholds);
    std::string text = "{\"file\":" + jsonString(file.file)
                       + ",\"outcome\":" + jsonString(std::string(outcomeName(reading.outcome))) + ",\"events\":[";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const events::DrivingEvent& e = found[i];
        std::optional<std::string> timeOfDay;
        // The index is tested at both ends before use, so an event with a negative index, or one
        // past the list, is still written, just with timeOfDay left unset.
        if (e.fixIndex >= 0 && std::size_t(e.fixIndex) < reading.fixes.size()) {
            const telemetry::GPS_NMEA_INFO& fix = reading.fixes[std::size_t(e.fixIndex)];
            // An AVI's fixes carry their date and time only as fields: read them in the local
            // zone, as the window's clock does, so both tell the same time of the event.
            const QDateTime at = fix.dateTime.isValid() ? fix.dateTime
                                                        : telemetry::fixDateTime(fix.year, fix.month, fix.day,
                                                                                 fix.hour, fix.minute, fix.second);
            if (at.isValid()) {
                timeOfDay = at.toString(Qt::ISODate).toStdString();
            }
        }
        text += i ? "," : "";
        text += "{\"kind\":" + jsonString(std::string(events::eventKindName(e.kind)))
                + ",\"time\":" + doubleFixedText(e.movieSeconds, 1) + ",\"timeOfDay\":" + jsonStringOrNull(timeOfDay)
                + ",\"peakG\":" + doubleFixedText(e.peakG, 2)
                + ",\"source\":" + jsonString(std::string(events::eventSourceName(e.source))) + "}";
    }
    return text + "]}\n";
}

} // namespace

int runEventsCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    events::EventThresholds thresholds;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        // Picks the field that the next word will fill, so one branch below serves all four
        // options: --turn 0.4 points at turnG and stores 0.4 there. Null means the word is no
        // threshold.
        double* threshold = word == QLatin1String("--braking")        ? &thresholds.brakingG
                            : word == QLatin1String("--acceleration") ? &thresholds.accelerationG
                            : word == QLatin1String("--turn")         ? &thresholds.turnG
                            : word == QLatin1String("--impact")       ? &thresholds.impactG
                                                                      : nullptr;
        if (threshold) {
            // ++i runs only when a word follows. With three words and --turn as the last, i is 2,
            // 3 < 3 fails, and the missing value leads to the same usage error as a bad one. A
            // word such as -1 is taken as the value and then refused for not being above 0.
            const auto value = i + 1 < args.size() ? parseNumber(args[++i]) : std::nullopt;
            if (!value || *value <= 0) {
                return usageError(err, QStringLiteral("%1 needs a number of g above 0").arg(word));
            }
            *threshold = *value;
        } else if (word.startsWith(QLatin1Char('-')) && word != QLatin1String("-")) {
            // A lone "-" does not come here; it goes on the list as a file name.
            return usageError(err, QStringLiteral("unknown option %1").arg(word));
        } else {
            files << word;
        }
    }
    if (files.isEmpty()) {
        return usageError(err, QStringLiteral("events needs a file"));
    }
    int status = 0;
    for (const QString& file : files) {
        const FileReading reading = readFile(file);
        if (reading.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
            reportUnreadable(err, reading);
            status = 1;
            continue;
        }
        out << QString::fromStdString(eventsJson(reading, thresholds));
    }
    out.flush();
    return status;
}

} // namespace tvx::tools
