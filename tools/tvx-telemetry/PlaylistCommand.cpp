#include "tools/tvx-telemetry/PlaylistCommand.h"

#include "document/KeyedArchive.h"
#include "document/PlaylistFile.h"
#include "tools/tvx-telemetry/Usage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace tvx::tools {

namespace {

using document::KeyedArchive::kMaxArchiveBytes;

void reportFile(QTextStream& err, const QString& file, const QString& reason)
{
    err << "tvx-telemetry: " << file << ": " << reason << '\n';
    err.flush();
}

int printPlaylist(const QString& path, QTextStream& out, QTextStream& err)
{
    const document::PlaylistFile::ReadOutcome file = document::PlaylistFile::read(QFile::encodeName(path), kMaxArchiveBytes);
    if (!file.ok) {
        reportFile(err, path, file.errorDescription);
        return 1;
    }
    const document::PlaylistArchiveOutcome outcome = document::KeyedArchive::unarchivePlaylist(file.data);
    if (!outcome.ok) {
        reportFile(err, path, outcome.errorDescription);
        return 1;
    }
    for (const document::PlaylistItem& item : outcome.items)
        out << (item.hasURL() ? QString::fromUtf8(item.URL().toEncoded()) : QString()) << '\n';
    out.flush();
    return 0;
}

QUrl movieURL(const QString& word)
{
    if (word.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(word, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            return url;
        return QUrl();
    }
    return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(word).absoluteFilePath()));
}

int writePlaylist(const QString& outPath, const QStringList& movies, QTextStream& err)
{
    QList<document::PlaylistItem> items;
    for (const QString& movie : movies) {
        const QUrl url = movieURL(movie);
        if (url.isEmpty()) {
            reportFile(err, movie, QStringLiteral("not a file URL"));
            return 1;
        }
        items.append(document::PlaylistItem(url));
    }
    const document::KeyedArchive::PlaylistWriteOutcome archive = document::KeyedArchive::archivePlaylistForFile(items);
    if (!archive.ok) {
        reportFile(err, outPath, archive.errorDescription);
        return 1;
    }
    // Written beside the target and renamed, so a failed write leaves the old playlist intact.
    const QString why = document::PlaylistFile::write(QFile::encodeName(outPath), archive.data);
    if (!why.isNull()) {
        reportFile(err, outPath, why);
        return 1;
    }
    return 0;
}

} // namespace

int runPlaylistCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("playlist needs a file"));
    if (args.front() == QLatin1String("--write")) {
        if (args.size() < 2)
            return usageError(err, QStringLiteral("playlist --write needs an output file"));
        return writePlaylist(args[1], args.mid(2), err);
    }
    if (args.size() != 1)
        return usageError(err, QStringLiteral("playlist reads one file"));
    return printPlaylist(args.front(), out, err);
}

} // namespace tvx::tools
