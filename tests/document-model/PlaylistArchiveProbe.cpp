// probe write OUT URL...   writes a playlist of the URLs
// probe read FILE          prints the URLs one a line ("<none>" for an item without URL),
//                          or the error description on stderr with exit status 1
#include "document/KeyedArchive.h"

#include <QFile>

#include <cstdio>

using namespace tvx::document;

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "write") == 0) {
        QList<PlaylistItem> items;
        for (int i = 3; i < argc; ++i)
            items.append(QString::fromUtf8(argv[i]) == QLatin1String("<none>")
                             ? PlaylistItem()
                             : PlaylistItem(QUrl(QString::fromUtf8(argv[i]))));
        QFile file(QString::fromUtf8(argv[2]));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(KeyedArchive::archivePlaylist(items));
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], "read") == 0) {
        QFile file(QString::fromUtf8(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const PlaylistArchiveOutcome outcome = KeyedArchive::unarchivePlaylist(file.readAll());
        if (!outcome.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(outcome.errorDescription));
            return 1;
        }
        for (const PlaylistItem& item : outcome.items)
            std::printf("%s\n", item.hasURL() ? item.URL().toEncoded().constData() : "<none>");
        return 0;
    }
    std::fprintf(stderr, "usage: probe write OUT URL... | probe read FILE\n");
    return 2;
}
