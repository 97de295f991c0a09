#pragma once
// A frame saved as a picture of its own size, with the position of its moment.

#include "export/FrameMetadata.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tvx::exporting {

// The picture format a file name asks for: "png", "jpg" or "tiff"; empty for others.
QByteArray frameFormatFor(const QString& path);

// Writes image to path (PNG, JPEG or TIFF by its extension), with the GPS block when a
// position is given; the file appears only when complete.
bool saveFrame(const QImage& image, const QString& path, const std::optional<FramePosition>& position, QString* error);

} // namespace tvx::exporting
