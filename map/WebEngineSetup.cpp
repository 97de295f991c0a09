#include "map/WebEngineSetup.h"

#include <QCoreApplication>
#include <QList>

#include <unistd.h>

namespace tvx::map {

QByteArray chromiumFlagsFor(const QByteArray& existingFlags, bool runningAsRoot)
{
    static const QByteArray kNoSandbox = "--no-sandbox";
    if (!runningAsRoot)
        return existingFlags;
    const QList<QByteArray> words = existingFlags.simplified().split(' ');
    if (words.contains(kNoSandbox))
        return existingFlags;
    QByteArray flags = existingFlags.trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    return flags + kNoSandbox;
}

void prepareWebEngineEnvironment()
{
    const QByteArray flags = chromiumFlagsFor(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0);
    if (!flags.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The movie is drawn in a QOpenGLWidget beside the web view: both need one shared context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace tvx::map
