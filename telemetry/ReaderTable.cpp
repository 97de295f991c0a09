/*
 * Maps a path's extension to one row of a constant table, opens the file and runs that row's
 * reader on the open source. The QString overload only encodes the path, so both forms share the
 * byte path's steps. The table is consulted before the file is opened, so a missing file with an
 * unlisted extension gives NoTelemetry, not Unreadable.
 */
#include "telemetry/ReaderTable.h"

#include "telemetry/ReadingSteps.h"
#include "telemetry/SourceReaders.h"

#include <QFile>
#include <QFileInfo>

namespace tvx::telemetry {
namespace {

constexpr TelemetryReader kReaders[] = {
    {"mov", "mov", readMovTelemetryFromSource},
    {"avi", "avi", readAviTelemetryFromSource},
};

QStringList extensionsOf(const TelemetryReader& reader)
{
    return QString::fromLatin1(reader.extensions.data(), qsizetype(reader.extensions.size()))
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

std::span<const TelemetryReader> telemetryReaders()
{
    return kReaders;
}

const TelemetryReader* readerForPath(const QString& path)
{
    // A name without a dot has an empty suffix, which matches no row because extensionsOf skips
    // empty parts.
    const QString extension = QFileInfo(path).suffix();
    for (const TelemetryReader& reader : kReaders)
        if (extensionsOf(reader).contains(extension, Qt::CaseInsensitive))
            return &reader;
    // Rows have static storage, so a returned pointer never dangles.
    return nullptr;
}

QStringList telemetryExtensions()
{
    QStringList all;
    for (const TelemetryReader& reader : kReaders)
        all += extensionsOf(reader);
    return all;
}

TelemetryReading readTelemetryForPath(const QString& path)
{
    return readTelemetryForPath(QFile::encodeName(path));
}

TelemetryReading readTelemetryForPath(const QByteArray& localPath)
{
    // The extension is ASCII whatever the bytes before it, so the decoded name has it too.
    const TelemetryReader* reader = readerForPath(QFile::decodeName(localPath));
    if (!reader) {
        TelemetryReading reading;
        reading.reader = kNoReader;
        reading.outcome = ReadingOutcome::NoTelemetry;
        return reading;
    }
    QString error;
    const auto file = FileSource::open(localPath, error);
    if (!file)
        return unreadableReading(std::string(reader->name), error);
    return reader->read(*file);
}

} // namespace tvx::telemetry
