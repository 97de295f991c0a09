/*
 * Checks the path's extension and the image before any file is created, then writes the picture
 * and any GPS block into the same temporary file, so the target appears complete or not at all.
 */
#include "export/FrameExport.h"

#include "export/SafeFileWrite.h"

#include <QFileInfo>
#include <QImageWriter>

namespace tvx::exporting {

QByteArray frameFormatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return "png";
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return "jpg";
    }
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
        return "tiff";
    }
    return {};
}

bool saveFrame(const QImage& image, const QString& path, const std::optional<FramePosition>& position, QString* error)
{
    const QByteArray format = frameFormatFor(path);
    if (format.isEmpty()) {
        if (error) {
            *error = QStringLiteral("Frames are saved as PNG, JPEG or TIFF.");
        }
        return false;
    }
    if (image.isNull()) {
        if (error) {
            *error = QStringLiteral("There is no frame to save.");
        }
        return false;
    }
    return writeThroughTemporaryFile(
        path,
        [&](const QString& temporary, QString* reason) {
            // The format is passed explicitly because the temporary name ends in random
            // characters, not in the picture's extension.
            QImageWriter writer(temporary, format);
            if (format == "jpg") {
                writer.setQuality(92);
            }
            if (!writer.write(image)) {
                *reason = writer.errorString();
                return false;
            }
            // Without a position the picture alone is enough; with one, a metadata failure fails
            // the whole save and the temporary file is dropped.
            return !position || writeFrameMetadata(temporary, *position, reason);
        },
        error);
}

} // namespace tvx::exporting
