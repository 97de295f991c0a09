#include "document/MovieFileTypes.h"

#include "telemetry/ReaderTable.h"

#include <QStringList>

namespace tvx::document {

namespace {
// Played, but no reader of the table takes them.
const char* const kPlayedWithoutTelemetry = "*.mp4 *.MP4 *.m4v *.mkv *.mpg *.mpeg *.ts *.webm";
} // namespace

QString movieNameFilter()
{
    QStringList patterns;
    for (const QString& extension : telemetry::telemetryExtensions())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    patterns << QString::fromLatin1(kPlayedWithoutTelemetry);
    return QStringLiteral("Movies (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace tvx::document
