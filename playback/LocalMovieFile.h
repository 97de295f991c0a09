#pragma once
// Which movie a URL names on this computer. Only an absolute path of an existing regular
// file is ever handed to the movie player: a "file:" URL whose path is a web address or a
// player protocol ("file:http://host/a.MOV", "file:av://lavfi:...") names no file here,
// and the player would otherwise fetch it or run it.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tvx::playback {

enum class LocalFileState {
    RegularFile,  // an absolute path of an existing regular file
    NotLocalPath, // not a file URL, or its path is not absolute
    Missing,      // nothing at the path
    NotRegular,   // a folder, device, FIFO or socket at the path
    Unreachable,  // the path could not be examined (no access to a folder on the way)
};

struct LocalMovieFile {
    LocalFileState state = LocalFileState::NotLocalPath;
    QByteArray native;   // the absolute path as the system spells it, when the URL has one
    QString path;        // the same for people to read
    QString reason;      // what the system said, for Missing and Unreachable
    bool folder = false; // NotRegular because it is a folder
};

// The local path of a file URL as the system spells it: percent-encoded bytes back as they
// were, so that a name that is not valid UTF-8 still finds its file. Empty for a URL that
// is not a local file. Looks at the URL only.
QByteArray localPathBytes(const QUrl& url);

// The same, only when the path is absolute; empty otherwise.
QByteArray absoluteLocalPath(const QUrl& url);

// Looks the file up (following symbolic links).
LocalMovieFile checkLocalMovieFile(const QUrl& url);

// What to tell the user about a URL whose state is not RegularFile.
QString describeLocalFileProblem(const LocalMovieFile& file, const QUrl& url);

} // namespace tvx::playback
