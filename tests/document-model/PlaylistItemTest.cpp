/*
 * Checks how a playlist item takes its shown name from its URL and how items travel through the
 * clipboard or a drag as MIME data. Items go out through mimeDataForItems and come back through
 * itemsFromMimeData, with a keyed archive as the private payload; itemsFromFileDrop is a separate
 * way in, for plain file URLs. The tests create none of the files they name, so the expected
 * results rest on the URLs alone.
 */
#include "document/PlaylistItem.h"

#include "document/KeyedArchive.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

using namespace tvx::document;

namespace {

TEST(PlaylistItem, LocalizedNameIsTheLastPathComponent)
{
    struct Case {
        const char* url;
        const char* name;
    };
    // The name is percent-decoded, so drive%201.AVI reads "drive 1.AVI". A trailing slash gives
    // the folder before it, not an empty name, and the root, which has no component, gives "/".
    const Case cases[] = {
        {"file:///home/u/Movies/FILE0001.MOV", "FILE0001.MOV"},
        {"file:///home/u/drive%201.AVI", "drive 1.AVI"},
        {"file:///media/sd/DCIM/", "DCIM"},
        {"file:///", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaylistItem::playlistItemWithURL(QUrl(QString::fromLatin1(c.url))).localizedName(),
                  QString::fromUtf8(c.name))
            << c.url;
}

TEST(PlaylistItem, WithoutURLHasNoName)
{
    const PlaylistItem item;
    EXPECT_FALSE(item.hasURL());
    EXPECT_TRUE(item.URL().isEmpty());
    // In Qt a null string is also empty but not the reverse, so this is the stricter check.
    EXPECT_TRUE(item.localizedName().isNull());
}

TEST(PlaylistItemPasteboard, OffersPrivateTypeThenPlainTextName)
{
    const PlaylistItem item(QUrl(QStringLiteral("file:///home/u/Movies/FILE0001.MOV")));
    // The list comparison takes order into account, so the private type has to come first. Its
    // name is spelled out here, so a change of the constant fails the test.
    EXPECT_EQ(PlaylistItem::writableTypesForPasteboard(),
              (QStringList{QStringLiteral("org.tvxplayer.pasteboard.playlistItem"), QStringLiteral("text/plain")}));
    EXPECT_EQ(item.pasteboardPropertyListForType(QStringLiteral("text/plain")), QByteArray("FILE0001.MOV"));
    EXPECT_TRUE(item.pasteboardPropertyListForType(QStringLiteral("text/uri-list")).isNull());

    const PlaylistItemArchiveOutcome decoded = KeyedArchive::unarchivePlaylistItem(
        item.pasteboardPropertyListForType(QString::fromLatin1(PlaylistItem::kPasteboardType)));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.item, item);

    // The returned object is a raw pointer that the caller owns; the unique_ptr frees it.
    std::unique_ptr<QMimeData> mime(PlaylistItem::mimeDataForItems({item}));
    EXPECT_EQ(mime->formats(), PlaylistItem::writableTypesForPasteboard());
    EXPECT_EQ(mime->text(), QStringLiteral("FILE0001.MOV"));
}

TEST(PlaylistItemPasteboard, ReadsOnlyThePrivateType)
{
    EXPECT_EQ(PlaylistItem::readableTypesForPasteboard(),
              QStringList{QString::fromLatin1(PlaylistItem::kPasteboardType)});
    EXPECT_EQ(PlaylistItem::readingOptionsForType(QString::fromLatin1(PlaylistItem::kPasteboardType)), 4);
    EXPECT_EQ(PlaylistItem::readingOptionsForType(QStringLiteral("text/plain")), 0);

    const QList<PlaylistItem> items{PlaylistItem(QUrl(QStringLiteral("file:///a.MOV"))),
                                    PlaylistItem(QUrl(QStringLiteral("file:///b.AVI")))};
    std::unique_ptr<QMimeData> copied(PlaylistItem::mimeDataForItems(items));
    // Names are joined by a newline in item order, with none after the last.
    EXPECT_EQ(copied->text(), QStringLiteral("a.MOV\nb.AVI"));
    EXPECT_EQ(PlaylistItem::itemsFromMimeData(copied.get()), std::optional<QList<PlaylistItem>>(items));

    // Without the private type the answer is no value, not an empty list, even when the text and
    // URLs name a movie.
    QMimeData textOnly;
    textOnly.setText(QStringLiteral("/home/u/a.MOV"));
    textOnly.setUrls({QUrl(QStringLiteral("file:///home/u/a.MOV"))});
    EXPECT_FALSE(PlaylistItem::itemsFromMimeData(&textOnly).has_value());

    // The type is present but its bytes do not decode, which also gives no value.
    QMimeData damaged;
    damaged.setData(QString::fromLatin1(PlaylistItem::kPasteboardType), QByteArray("bplist00 not really"));
    EXPECT_FALSE(PlaylistItem::itemsFromMimeData(&damaged).has_value());
    EXPECT_FALSE(PlaylistItem::itemsFromMimeData(nullptr).has_value());
}

TEST(PlaylistItemPasteboard, FileDropKeepsLocalFilesInOrder)
{
    QMimeData drop;
    // File URLs whose path is an address, a protocol or relative name no file here; a file
    // of another type is not a movie.
    drop.setUrls({QUrl(QStringLiteral("file:///home/u/b.MOV")), QUrl(QStringLiteral("https://example.org/x.MOV")),
                  QUrl(QStringLiteral("file:http://127.0.0.1:18080/drive.MOV")),
                  QUrl(QStringLiteral("file:av://lavfi:testsrc")), QUrl(QStringLiteral("file:drive.MOV")),
                  QUrl(QStringLiteral("file:///home/u/notes.txt")), QUrl(QStringLiteral("file:///home/u/DCIM")),
                  QUrl(QStringLiteral("file:///home/u/a%20c.AVI"))});
    // Of eight URLs two stay, in the order dropped. The percent-encoded one equals a URL made from
    // the decoded path.
    EXPECT_EQ(PlaylistItem::itemsFromFileDrop(&drop),
              (QList<PlaylistItem>{PlaylistItem(QUrl(QStringLiteral("file:///home/u/b.MOV"))),
                                   PlaylistItem(QUrl::fromLocalFile(QStringLiteral("/home/u/a c.AVI")))}));
    // A file URL carried as text is not a URL list. Unlike itemsFromMimeData, a drop with nothing
    // usable gives an empty list.
    QMimeData text;
    text.setText(QStringLiteral("file:///home/u/b.MOV"));
    EXPECT_TRUE(PlaylistItem::itemsFromFileDrop(&text).isEmpty());
}

} // namespace
