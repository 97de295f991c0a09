#pragma once
// An export reaches its file whole or not at all: it is written to a temporary file in
// the target's folder and renamed over the target only once complete, so a full disk,
// a read-only folder or a cancelled export leaves nothing half-written behind.

#include <QString>

#include <functional>

namespace tvx::exporting {

// write gets the temporary path and returns false (with the reason) on failure; the
// temporary file is then removed. The folder's own reason is given when it cannot
// take a file at all.
bool writeThroughTemporaryFile(const QString& target,
                               const std::function<bool(const QString& temporaryPath, QString* error)>& write,
                               QString* error);

// The next name that does not exist yet: base_1.ext, base_2.ext, ... (from `first` on).
QString nextFreeName(const QString& folder, const QString& base, const QString& extension, int first = 1);

} // namespace tvx::exporting
