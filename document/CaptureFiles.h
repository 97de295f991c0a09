#pragma once
// The names of frame captures. The first capture in a folder is "capture_1.tiff"; each
// later one takes the number after the highest already there, so a capture never
// replaces another and the numbers follow the order in which they were taken.

#include <QString>
#include <QStringList>

namespace tvx::document {

// The name the next capture gets among the names a folder holds.
QString nextCaptureFileName(const QStringList& namesInFolder);

// The same for a folder on disk (a missing folder holds nothing).
QString nextCapturePath(const QString& folder);

} // namespace tvx::document
