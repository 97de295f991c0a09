#include "document/MovieFileTypes.h"

#include "telemetry/ReaderTable.h"

#include <QFileInfo>
#include <QStringList>

namespace tvx::document {

namespace {
// Played whether or not a reader of the table takes them.
const char* const kPlayed[] = {"mp4", "MP4", "m4v", "mkv", "mpg", "mpeg", "ts", "webm"};
} // namespace

QString movieNameFilter()
{
    QStringList patterns;
    const QStringList read = telemetry::telemetryExtensions();
    for (const QString& extension : read)
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    // A container that gains a reader is named once, with the readers.
    for (const char* extension : kPlayed)
        if (!read.contains(QLatin1String(extension), Qt::CaseInsensitive))
            patterns << QStringLiteral("*.") + QLatin1String(extension);
    return QStringLiteral("Movies (%1)").arg(patterns.join(QLatin1Char(' ')));
}

bool isMovieFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return false;
    if (telemetry::telemetryExtensions().contains(suffix, Qt::CaseInsensitive))
        return true;
    for (const char* extension : kPlayed)
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace tvx::document
