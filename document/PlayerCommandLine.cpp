/*
 * Turns the program's argument list into a PlayerCommandLine value; it prints nothing and opens no
 * file itself. Each call builds its own Parser, so no state is shared between calls. A parse
 * failure is settled first, then help, then version, and only after those are the named files
 * looked up on disk.
 */
#include "document/PlayerCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace tvx::document {

namespace {

constexpr const char* kProgram = "tvx-player";
constexpr const char* kVersion = "1.0";

// The options are kept as members beside the parser because isSet() is later asked with the same
// objects the constructor registers.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Displays version information.")};

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Plays the movies of drive recorders and shows their telemetry: position, speed,\n"
                           "compass, G-sensor and the route on a map.\n"
                           "A playlist file (.tvxplaylist) opens in a window of its own; movie files, and the\n"
                           "movies found in a folder (a recorder's card), open together in one new playlist.\n"
                           "With no FILE a demo drive is made and shown."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A playlist file, a movie file or a folder of movies."),
                                     QStringLiteral("[FILE...]"));
    }

    // Qt names the program by how it was started, or by a placeholder before the
    // application exists: the help names it by its own name.
    QString helpText() const
    {
        QString text = parser.helpText();
        const qsizetype end = text.indexOf(QLatin1String(" [options]"));
        // "Usage: " is 7 characters, so the name starts at index 7: in "Usage: /opt/x [options]"
        // end is 13 and the 6 characters of "/opt/x" are replaced. A usage line of another shape,
        // such as a translated one, is left as it is.
        if (text.startsWith(QLatin1String("Usage: ")) && end > 0)
            text.replace(7, end - 7, QLatin1String(kProgram));
        return text;
    }
};

} // namespace

QString playerHelpText()
{
    return Parser().helpText();
}

PlayerCommandLine parsePlayerCommandLine(const QStringList& arguments)
{
    PlayerCommandLine line;
    Parser p;
    const QString program = QLatin1String(kProgram);
    // parse() reports failure by its return value, where process() would print the message and end
    // the program here.
    if (!p.parser.parse(arguments)) {
        line.action = PlayerCommandLine::Action::Fail;
        line.exitStatus = 2;
        line.errors = program + QStringLiteral(": ") + p.parser.errorText() + QLatin1Char('\n') + p.helpText();
        return line;
    }
    if (p.parser.isSet(p.help)) {
        line.action = PlayerCommandLine::Action::Answer;
        line.output = p.helpText();
        return line;
    }
    if (p.parser.isSet(p.version)) {
        line.action = PlayerCommandLine::Action::Answer;
        line.output = program + QLatin1Char(' ') + QLatin1String(kVersion) + QLatin1Char('\n');
        return line;
    }
    const QStringList named = p.parser.positionalArguments();
    // Taken from what was typed, before the lookups: one missing file leaves files empty but this
    // false.
    line.namedNoFile = named.isEmpty();
    QStringList problems;
    for (const QString& argument : named) {
        const QFileInfo info(argument);
        if (info.isDir() || info.isFile()) {
            line.files.append(argument);
        } else if (!info.exists()) {
            problems.append(QStringLiteral("the file \"%1\" does not exist.").arg(argument));
        } else {
            // Reached by something that exists but is neither folder nor regular file, such as a
            // device or socket.
            problems.append(QStringLiteral("\"%1\" is not a file.").arg(argument));
        }
    }
    for (const QString& problem : problems)
        line.errors += program + QStringLiteral(": ") + problem + QLatin1Char('\n');
    // The action stays Open with status 0 even when there are problems, so the files that were
    // found are returned along with the errors.
    if (!problems.isEmpty())
        line.errors += p.helpText();
    return line;
}

} // namespace tvx::document
