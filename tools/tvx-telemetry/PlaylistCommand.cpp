/*
 * Prints the item URLs of a playlist file or builds such a file from movie names. The text entry
 * point encodes its words to bytes and passes them to the byte entry point, which picks reading or
 * writing by the first word. File names stay bytes from there on and are decoded only for messages
 * and for words that are already URLs. Both directions go through KeyedArchive for the content and
 * PlaylistFile for the disk.
 */
#include "tools/tvx-telemetry/PlaylistCommand.h"

#include "document/KeyedArchive.h"
#include "document/LocalPath.h"
#include "document/PlaylistFile.h"
#include "tools/tvx-telemetry/Usage.h"

#include <QFile>
#include <QUrl>

namespace tvx::tools {

namespace {

using document::KeyedArchive::kMaxArchiveBytes;

void reportFile(QTextStream& err, const QString& file, const QString& reason)
{
    err << "tvx-telemetry: " << file << ": " << reason << '\n';
    err.flush();
}

int printPlaylist(const QByteArray& path, QTextStream& out, QTextStream& err)
{
    // Reading the bytes and decoding the archive fail separately, each with its own description,
    // and nothing is printed to out until both have succeeded.
    const document::PlaylistFile::ReadOutcome file = document::PlaylistFile::read(path, kMaxArchiveBytes);
    if (!file.ok) {
        reportFile(err, QFile::decodeName(path), file.errorDescription);
        return 1;
    }
    const document::PlaylistArchiveOutcome outcome = document::KeyedArchive::unarchivePlaylist(file.data);
    if (!outcome.ok) {
        reportFile(err, QFile::decodeName(path), outcome.errorDescription);
        return 1;
    }
    // An item without a URL still takes a line, so line n of the output is item n of the playlist.
    for (const document::PlaylistItem& item : outcome.items)
        out << (item.hasURL() ? QString::fromUtf8(item.URL().toEncoded()) : QString()) << '\n';
    out.flush();
    return 0;
}

QUrl movieURL(const QByteArray& word)
{
    // The scheme is compared in lower case, so FILE: counts as well. A relative file whose own
    // name starts with these five characters is therefore read as a URL; writing ./ before it
    // makes it a path.
    if (word.left(5).toLower() == "file:") {
        const QUrl url(QFile::decodeName(word), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            return url;
        // An empty URL is the failure signal that writePlaylist tests for.
        return QUrl();
    }
    return document::LocalPath::toUrl(document::LocalPath::absolute(word));
}

int writePlaylist(const QByteArray& outPath, const QList<QByteArray>& movies, QTextStream& err)
{
    QList<document::PlaylistItem> items;
    for (const QByteArray& movie : movies) {
        const QUrl url = movieURL(movie);
        // One bad word ends the command before the output file is touched, so no partial playlist
        // is written.
        if (url.isEmpty()) {
            reportFile(err, QFile::decodeName(movie), QStringLiteral("not a file URL"));
            return 1;
        }
        items.append(document::PlaylistItem(url));
    }
    const document::KeyedArchive::PlaylistWriteOutcome archive = document::KeyedArchive::archivePlaylistForFile(items);
    if (!archive.ok) {
        reportFile(err, QFile::decodeName(outPath), archive.errorDescription);
        return 1;
    }
    // Written beside the target and renamed, so a failed write leaves the old playlist intact.
    const QString why = document::PlaylistFile::write(outPath, archive.data);
    // Success is a null string. An empty string that is not null counts as a failure, so isEmpty
    // would not be the same test.
    if (!why.isNull()) {
        reportFile(err, QFile::decodeName(outPath), why);
        return 1;
    }
    return 0;
}

} // namespace

int runPlaylistCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QList<QByteArray> localArgs;
    for (const QString& arg : args)
        localArgs.append(QFile::encodeName(arg));
    // The element type of localArgs selects the byte overload, so this is not a recursion.
    return runPlaylistCommand(localArgs, out, err);
}

int runPlaylistCommand(const QList<QByteArray>& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("playlist needs a file"));
    if (args.front() == "--write") {
        if (args.size() < 2)
            return usageError(err, QStringLiteral("playlist --write needs an output file"));
        // With no movies after the output name, mid(2) is empty and an empty list is archived.
        return writePlaylist(args[1], args.mid(2), err);
    }
    if (args.size() != 1)
        return usageError(err, QStringLiteral("playlist reads one file"));
    return printPlaylist(args.front(), out, err);
}

} // namespace tvx::tools
