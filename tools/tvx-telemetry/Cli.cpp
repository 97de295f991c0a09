/*
 * Turns the command line into one call. A command name as the first word passes the remaining
 * words to that command's own function; otherwise the words are read here as options and files for
 * extraction. All options are read before extraction starts, so their place among the file names
 * does not matter, and a wrong one stops the run before any file is handled.
 */
#include "tools/tvx-telemetry/Cli.h"

#include "tools/tvx-telemetry/DrivesCommand.h"
#include "tools/tvx-telemetry/EventsCommand.h"
#include "tools/tvx-telemetry/ExtractCommand.h"
#include "tools/tvx-telemetry/OffsetCommand.h"
#include "tools/tvx-telemetry/PlaylistCommand.h"
#include "tools/tvx-telemetry/TraceCommand.h"
#include "tools/tvx-telemetry/Usage.h"

#include <QFile>

namespace tvx::tools {

int runTelemetryCli(const QStringList& args, QTextStream& out, QTextStream& err, const QList<QByteArray>& localArgs)
{
    if (args.isEmpty()) {
        return usageError(err, QStringLiteral("no file given"));
    }
    const QString& first = args.front();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        out << helpText();
        out.flush();
        return 0;
    }
    if (first == QLatin1String("offset")) {
        return runOffsetCommand(args.mid(1), out, err);
    }
    if (first == QLatin1String("events")) {
        return runEventsCommand(args.mid(1), out, err);
    }
    if (first == QLatin1String("drives")) {
        return runDrivesCommand(args.mid(1), out, err);
    }
    if (first == QLatin1String("trace")) {
        return runTraceCommand(args.mid(1), out, err);
    }
    if (first == QLatin1String("playlist")) {
        // The raw arguments are used only when they pair one to one with args. Both forms drop the
        // command word itself.
        if (localArgs.size() == args.size())
            return runPlaylistCommand(localArgs.mid(1), out, err);
        return runPlaylistCommand(args.mid(1), out, err);
    }

    // A file that happens to be called like a command is given after "--".
    ExportFormat format = ExportFormat::Json;
    QStringList files;
    QList<QByteArray> localFiles;
    bool optionsEnded = false;
    bool milesPerHour = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        // A lone "-" counts as a file name, and so does every word after "--", even one that
        // starts with a dash.
        if (optionsEnded || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            files.append(word);
            // Index i fits both lists because option values advance it as well. Without matching
            // raw arguments the name is encoded from the QString, so files and localFiles stay the
            // same length.
            localFiles.append(localArgs.size() == args.size() ? localArgs[i] : QFile::encodeName(word));
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            out << helpText();
            out.flush();
            return 0;
        }
        if (word == QLatin1String("--units") || word.startsWith(QLatin1String("--units="))) {
            // Takes the value after "=" or else the next word. If there is neither, the empty
            // string fails the test below and gives the same message as a wrong unit.
            const QString unit = word.contains(QLatin1Char('=')) ? word.section(QLatin1Char('='), 1)
                                 : i + 1 < args.size()           ? args[++i]
                                                                 : QString();
            if (unit != QLatin1String("kmh") && unit != QLatin1String("mph")) {
                return usageError(err, QStringLiteral("--units is kmh or mph"));
            }
            milesPerHour = unit == QLatin1String("mph");
            continue;
        }
        QString formatName;
        if (word == QLatin1String("--format")) {
            if (i + 1 >= args.size()) {
                return usageError(err, QStringLiteral("--format needs a name"));
            }
            formatName = args[++i];
        } else if (word.startsWith(QLatin1String("--format="))) {
            // Skips the 9 characters of "--format=", so "--format=json" leaves "json".
            formatName = word.mid(9);
        } else {
            return usageError(err, QStringLiteral("unknown option %1").arg(word));
        }
        const std::optional<ExportFormat> parsed = parseExportFormat(formatName);
        if (!parsed) {
            return usageError(err, QStringLiteral("unknown format %1").arg(formatName));
        }
        // When --format is repeated, the last one applies to all files, including those named
        // before it.
        format = *parsed;
    }
    if (files.isEmpty()) {
        return usageError(err, QStringLiteral("no file given"));
    }
    return runExtractCommand(format, files, out, err, milesPerHour, localFiles);
}

} // namespace tvx::tools
