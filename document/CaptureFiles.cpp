#include "document/CaptureFiles.h"

#include <QDir>
#include <QRegularExpression>

namespace tvx::document {

QString nextCaptureFileName(const QStringList& namesInFolder)
{
    // Numbers of up to nine digits count; a longer one cannot have come from here and
    // must not push the next number out of range.
    static const QRegularExpression numbered(QStringLiteral("^capture_([0-9]{1,9})\\.tiff$"));
    qint64 highest = 0;
    for (const QString& name : namesInFolder) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toLongLong());
    }
    return QStringLiteral("capture_%1.tiff").arg(highest + 1);
}

QString nextCapturePath(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QDir(folder).filePath(nextCaptureFileName(names));
}

} // namespace tvx::document
