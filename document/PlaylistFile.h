#pragma once
// The playlist file on disk: read whole, only from a regular file and never past the size
// limit; written beside the target and renamed over it only once every byte is on disk, so a
// failed save leaves the old file as it was. Paths are the local 8-bit bytes of the file name
// (QFile::encodeName), so names that are not valid UTF-8 are reached too.

#include <QByteArray>
#include <QString>

namespace tvx::document::PlaylistFile {

struct ReadOutcome {
    bool ok = false;
    QByteArray data; // the whole file, when ok
    // Why not: the system's reason ("No such file or directory"), "Not a regular file", or
    // the not-a-playlist message for a file over the limit.
    QString errorDescription;
    bool tooLarge = false; // the file holds more than the limit
};

// Devices, named pipes and sockets are refused before a byte is read (a pipe does not block
// the open); the limit is counted while reading, so a file that grows is cut off at it.
ReadOutcome read(const QByteArray& localPath, qsizetype limit);

// The reason the write failed ("No space left on device"), or a null string on success.
// The target's permissions are kept; a symbolic link is written through to its target.
QString write(const QByteArray& localPath, const QByteArray& data);

} // namespace tvx::document::PlaylistFile
