/*
 * Makes file paths absolute and turns them into file URLs and back without losing a byte, even for
 * names that no QString can hold. Everything works on the text of the path, so the file need not
 * exist; toUrl picks the form of the URL by whether the name survives a round trip through QFile's
 * decoding.
 */
#include "document/LocalPath.h"

#include "playback/LocalMovieFile.h"

#include "playback/LocalMovieFile.h"

#include <QByteArrayList>
#include <QFile>

#include <climits>
#include <unistd.h>

namespace tvx::document::LocalPath {

namespace {

bool survivesDecoding(const QByteArray& path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

QByteArray currentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("/");
}

} // namespace

QByteArray absolute(const QByteArray& path)
{
    const QByteArray full = path.startsWith('/') ? path : currentFolder() + '/' + path;
    QByteArrayList parts;
    for (const QByteArray& part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // At the root there is nothing left to remove, so "/a/../../b" becomes "/b".
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

QUrl toUrl(const QByteArray& absolutePath)
{
    if (survivesDecoding(absolutePath))
        return QUrl::fromLocalFile(QFile::decodeName(absolutePath));
    return QUrl::fromEncoded("file://" + absolutePath.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray fromUrl(const QUrl& url)
{
    return playback::localPathBytes(url);
}

} // namespace tvx::document::LocalPath
