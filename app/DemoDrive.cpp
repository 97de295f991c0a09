/*
 * Hands out the paths of the two demo movies, making them first if need be. The check on disk
 * comes before any writing, so a start that finds both files leaves the folder alone.
 */
#include "app/DemoDrive.h"

#include "tools/make-fixture/DemoMovies.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tvx::app {

QStringList demoDriveFiles(QString* error)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/demo");
    const QStringList files = {dir + QStringLiteral("/demo.MOV"), dir + QStringLiteral("/demo.AVI")};
    // A file of zero bytes counts as missing, and one bad file is enough to have the pair written
    // again.
    const bool present = std::all_of(files.begin(), files.end(), [](const QString& f) {
        const QFileInfo info(f);
        return info.isFile() && info.size() > 0;
    });
    if (present)
        return files;
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("The folder \"%1\" could not be made.").arg(dir);
        return {};
    }
    QString why;
    if (!fixture::writeDemo(
            dir, [](const fixture::WrittenMovie&) {}, &why)) {
        if (error)
            *error = why;
        return {};
    }
    return files;
}

} // namespace tvx::app
