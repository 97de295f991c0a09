/*
 * Reads one file into a FileReading and supplies the fixed names of outcomes and map calls. The
 * telemetry reader runs first; if no reader serves the file's extension, the file is opened here
 * just to learn whether it can be read. The shown name and the byte name are kept apart
 * throughout, and only the byte name is used to open the file.
 */
#include "tools/tvx-telemetry/FileReading.h"

#include "telemetry/ReaderTable.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx::tools {

const char* outcomeName(telemetry::ReadingOutcome outcome)
{
    switch (outcome) {
    case telemetry::ReadingOutcome::Telemetry:
        return "telemetry";
    case telemetry::ReadingOutcome::NoTelemetry:
        return "no-telemetry";
    case telemetry::ReadingOutcome::Unreadable:
        return "unreadable";
    }
    // Reached only with a value outside the enum.
    return "unreadable";
}

const char* mapCallName(map::MapCall call)
{
    switch (call) {
    case map::MapCall::LoadMap:
        return "loadMap";
    case map::MapCall::ClearRouteAtGMap:
        return "clearRouteAtGMap";
    case map::MapCall::DelPreviousRouteAtMap:
        return "delPreviousRouteAtMap";
    case map::MapCall::Wait:
        return "wait 0.5";
    case map::MapCall::SetRouteAtGMap:
        return "setRouteAtGMap";
    }
    return "";
}

FileReading readFile(const QString& file)
{
    return readFile(file, QFile::encodeName(file));
}

FileReading readFile(const QString& file, const QByteArray& localFile)
{
    FileReading result;
    result.file = file;
    result.reading = telemetry::readTelemetryForPath(localFile);
    if (result.reading.outcome == telemetry::ReadingOutcome::Unreadable) {
        // A failure may come without a reason; this keeps the message from being empty.
        if (result.reading.errorString.isEmpty()) {
            result.reading.errorString = QStringLiteral("the file cannot be read");
        }
        return result;
    }
    // Files of other types are not read by any reader, which would hide a missing or
    // unreadable file behind "no-telemetry".
    if (!telemetry::readerForPath(file)) {
        struct stat st {};
        // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer. A folder
        // opens read-only without error, so success alone proves nothing and fstat has to follow.
        const int fd = ::open(localFile.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            result.reading.outcome = telemetry::ReadingOutcome::Unreadable;
            result.reading.errorString = QStringLiteral("it is a folder");
        } else if (fd < 0) {
            result.reading.outcome = telemetry::ReadingOutcome::Unreadable;
            // errno still belongs to open, because a negative fd stops the condition above before
            // fstat is called.
            result.reading.errorString = QString::fromLocal8Bit(std::strerror(errno));
        }
        if (fd >= 0)
            ::close(fd);
    }
    return result;
}

} // namespace tvx::tools
