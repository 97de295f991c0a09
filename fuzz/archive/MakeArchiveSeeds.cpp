// Writes seed archives for archive_reader_fuzzer into <corpus root>/archive_reader_fuzzer/.

#include "document/KeyedArchive.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tvx::document;

// Exits with 2 for wrong usage, 1 when the folder or a seed cannot be written, and 0 otherwise. An
// existing folder is fine, and a rerun overwrites the seeds.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_ROOT\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/archive_reader_fuzzer");
    if (!QDir().mkpath(folder))
        return 1;
    const PlaylistItem a(QUrl(QStringLiteral("file:///home/u/Movies/FILE0001.MOV")));
    const PlaylistItem b(QUrl(QStringLiteral("file:///media/sd/DCIM/drive%201.AVI")));
    // The playlists cover no items and several, among them an escaped space in a URL and a
    // default-constructed item; the last seed archives a single item through its own call.
    const struct {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"empty.tvxplaylist", KeyedArchive::archivePlaylist({})},
        {"three.tvxplaylist", KeyedArchive::archivePlaylist({a, b, PlaylistItem()})},
        {"item.archive", KeyedArchive::archivePlaylistItem(a)},
    };
    for (const auto& seed : seeds) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(seed.name));
        // A short write counts as a failure too, and seeds already written stay.
        if (!file.open(QIODevice::WriteOnly) || file.write(seed.bytes) != seed.bytes.size())
            return 1;
    }
    return 0;
}
