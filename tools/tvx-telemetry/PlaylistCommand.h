#pragma once
// The "playlist" command of tvx-telemetry: read or write a playlist file from scripts.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTextStream>

namespace tvx::tools {

// args are the words after "playlist":
//   FILE                 print the item URLs of FILE, one a line (an item without URL: empty line)
//   --write OUT FILE...  write a playlist of the given movie files to OUT; relative paths are
//                        made absolute, "file:" URLs are taken as they are
// Returns 0 on success, 1 when a file cannot be read or written or is not a playlist (one line
// on err), 2 for a usage error.
int runPlaylistCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// The same with the words as the system gave them, so that file names which are not valid
// UTF-8 reach the files they name and are written into the playlist as they are.
int runPlaylistCommand(const QList<QByteArray>& args, QTextStream& out, QTextStream& err);

} // namespace tvx::tools
