#pragma once
// What tvx-player's command line asks for: the help or the version, or the files to open.
// Parsing is kept apart from the window so that the answers and the reports can be given
// before any display is needed, and tested without one.

#include <QString>
#include <QStringList>

namespace tvx::document {

struct PlayerCommandLine {
    enum class Action {
        Open,   // open files (none: the demo drive)
        Answer, // print output and end with status 0 (--help, --version)
        Fail,   // print errors and end with exitStatus (an unknown option)
    };
    Action action = Action::Open;
    // Playlists, movies and folders in the order given, each one there (a folder is opened
    // as a card: DocumentController scans it for its movies).
    QStringList files;
    // True when the command line named no file at all (not: named only missing ones).
    bool namedNoFile = true;
    QString output; // for standard output
    QString errors; // for standard error: a line per problem, then the usage
    int exitStatus = 0;
};

// arguments as QCoreApplication::arguments() gives them: the program first.
PlayerCommandLine parsePlayerCommandLine(const QStringList& arguments);

// What --help prints.
QString playerHelpText();

} // namespace tvx::document
