#include "document/KeyedArchive.h"

#include <gtest/gtest.h>

using namespace tvx::document;

namespace {

QList<PlaylistItem> itemsOf(const QStringList& urls)
{
    QList<PlaylistItem> items;
    for (const QString& url : urls)
        items.append(url.isEmpty() ? PlaylistItem() : PlaylistItem(QUrl(url)));
    return items;
}

struct RoundTripCase {
    const char* name;
    QStringList urls; // an empty string stands for an item without URL
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlaylistRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PlaylistRoundTrip, ReadsBackTheSameURLsInOrder)
{
    const QList<PlaylistItem> items = itemsOf(GetParam().urls);
    const QByteArray data = KeyedArchive::archivePlaylist(items);
    ASSERT_TRUE(data.startsWith("bplist00"));
    const PlaylistArchiveOutcome outcome = KeyedArchive::unarchivePlaylist(data);
    ASSERT_TRUE(outcome.ok) << outcome.errorDescription.toStdString();
    ASSERT_EQ(outcome.items.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(outcome.items[i].URL(), items[i].URL()) << i;
    // Saving what was read writes the same file again.
    EXPECT_EQ(KeyedArchive::archivePlaylist(outcome.items), data);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaylistRoundTrip,
                         ::testing::Values(RoundTripCase{"Empty", {}}, RoundTripCase{"One", {"file:///home/u/a.MOV"}},
                                           RoundTripCase{"OrderAndDuplicates",
                                                         {"file:///home/u/b.AVI", "file:///home/u/a.MOV",
                                                          "file:///home/u/b.AVI"}},
                                           RoundTripCase{"SpacesAndNonAscii",
                                                         {"file:///home/u/drive%201.MOV",
                                                          QString::fromUtf8("file:///home/u/\xC3\xA9t\xC3\xA9.MOV")}},
                                           RoundTripCase{"ItemWithoutURL", {"file:///a.MOV", "", "file:///b.MOV"}},
                                           RoundTripCase{"NotAFileURL", {"https://example.org/x.MOV"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaylistRoundTrip, ManyItemsNeedWiderReferences)
{
    // 400 items: more than 255 objects, so references and offsets no longer fit in one byte.
    // 1000 items (a few days of one-minute clips): the file passes 64 KB, and libplist writes
    // its offsets in three bytes. 12000 items: more than 65536 objects, references of three
    // bytes as well.
    for (const int count : {400, 1000, 12000}) {
        QStringList urls;
        for (int i = 0; i < count; ++i)
            urls.append(QStringLiteral("file:///home/u/Movies/Drive recorder/FILE%1.MOV").arg(i));
        const PlaylistArchiveOutcome outcome =
            KeyedArchive::unarchivePlaylist(KeyedArchive::archivePlaylist(itemsOf(urls)));
        ASSERT_TRUE(outcome.ok) << count;
        ASSERT_EQ(outcome.items.size(), count);
        EXPECT_EQ(outcome.items.back().URL(), QUrl(urls.back())) << count;
    }
}

QList<PlaylistItem> numberedItems(int count, int nameLength = 0)
{
    QList<PlaylistItem> items;
    for (int i = 0; i < count; ++i)
        items.append(
            PlaylistItem(QUrl(QStringLiteral("file:///media/sd/%1%2.MOV").arg(QString(nameLength, 'n')).arg(i))));
    return items;
}

TEST(PlaylistLimits, WhatTheWriterWritesTheReaderReads)
{
    // Limits a test can reach; the reader's bounds on the tree follow from them, so the same
    // holds for the real ones. Long names, short names, one name many times (a shared string).
    struct Case {
        const char* name;
        QList<PlaylistItem> items;
    };
    const PlaylistItem same(QUrl(QStringLiteral("file:///media/sd/%1.MOV").arg(QString(2000, 's'))));
    const Case cases[] = {
        {"ShortNames", numberedItems(2000)},
        {"LongNames", numberedItems(200, 3000)},
        {"OneNameEveryTime", QList<PlaylistItem>(2000, same)},
        {"WithoutURLs", QList<PlaylistItem>(2000, PlaylistItem())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype size = KeyedArchive::archivePlaylist(c.items).size();
        // Exactly at both limits: written, and read back.
        const KeyedArchive::ArchiveLimits limits{c.items.size(), size};
        const KeyedArchive::PlaylistWriteOutcome written = KeyedArchive::archivePlaylistForFile(c.items, limits);
        ASSERT_TRUE(written.ok) << written.errorDescription.toStdString();
        const PlaylistArchiveOutcome read = KeyedArchive::unarchivePlaylist(written.data, limits);
        ASSERT_TRUE(read.ok) << read.errorDescription.toStdString();
        EXPECT_EQ(read.items, c.items);

        // One movie more, or one byte less: refused by the writer, with the reason, and by the
        // reader.
        const QList<PlaylistItem> longer = c.items + QList<PlaylistItem>{c.items.back()};
        const KeyedArchive::PlaylistWriteOutcome tooMany = KeyedArchive::archivePlaylistForFile(longer, limits);
        EXPECT_FALSE(tooMany.ok);
        EXPECT_EQ(tooMany.errorDescription, QStringLiteral("It holds %1 movies, more than the %2 a playlist may hold")
                                                .arg(longer.size())
                                                .arg(c.items.size()));
        const PlaylistArchiveOutcome readLonger =
            KeyedArchive::unarchivePlaylist(KeyedArchive::archivePlaylist(longer), {limits.maxItems, 2 * size});
        EXPECT_FALSE(readLonger.ok);
        EXPECT_EQ(readLonger.errorDescription,
                  QStringLiteral("The file holds %1 movies, more than the %2 a playlist may hold.")
                      .arg(longer.size())
                      .arg(c.items.size()));

        const KeyedArchive::ArchiveLimits smaller{c.items.size(), size - 1};
        const KeyedArchive::PlaylistWriteOutcome tooBig = KeyedArchive::archivePlaylistForFile(c.items, smaller);
        EXPECT_FALSE(tooBig.ok);
        EXPECT_EQ(tooBig.errorDescription,
                  QStringLiteral("Its file would take %1 bytes, more than the %2 a playlist may take")
                      .arg(size)
                      .arg(size - 1));
        EXPECT_FALSE(KeyedArchive::unarchivePlaylist(written.data, smaller).ok);
    }
}

TEST(PlaylistLimits, TheRealLimitsHoldTheLongestPlaylistAndEveryOneTheOldReaderRead)
{
    // The old reader read up to 74895 movies of short names; nothing it read may be refused now.
    EXPECT_GE(KeyedArchive::kMaxPlaylistItems, 74895);
    EXPECT_EQ(KeyedArchive::kMaxArchiveBytes, 64 * 1024 * 1024);
    // The longest playlist, of names as recorders write them, is written and read back.
    QList<PlaylistItem> items;
    items.reserve(KeyedArchive::kMaxPlaylistItems + 1);
    for (int i = 0; i < KeyedArchive::kMaxPlaylistItems; ++i)
        items.append(
            PlaylistItem(QUrl(QStringLiteral("file:///media/sd/DCIM/Movie/2026_0101_120000_%1_F.MOV").arg(i))));
    const KeyedArchive::PlaylistWriteOutcome written = KeyedArchive::archivePlaylistForFile(items);
    ASSERT_TRUE(written.ok) << written.errorDescription.toStdString();
    const PlaylistArchiveOutcome read = KeyedArchive::unarchivePlaylist(written.data);
    ASSERT_TRUE(read.ok) << read.errorDescription.toStdString();
    EXPECT_EQ(read.items.size(), KeyedArchive::kMaxPlaylistItems);
    EXPECT_EQ(read.items.back(), items.back());
    items.append(items.front());
    EXPECT_FALSE(KeyedArchive::archivePlaylistForFile(items).ok);
}

TEST(PlaylistItemArchive, SingleItemRootRoundTrips)
{
    const PlaylistItem item(QUrl(QStringLiteral("file:///home/u/a.MOV")));
    const QByteArray data = KeyedArchive::archivePlaylistItem(item);
    const PlaylistItemArchiveOutcome one = KeyedArchive::unarchivePlaylistItem(data);
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.item, item);

    const PlaylistArchiveOutcome either = KeyedArchive::unarchivePlaylistItems(data);
    ASSERT_TRUE(either.ok);
    EXPECT_EQ(either.items, QList<PlaylistItem>{item});

    const PlaylistItemArchiveOutcome none =
        KeyedArchive::unarchivePlaylistItem(KeyedArchive::archivePlaylistItem(PlaylistItem()));
    ASSERT_TRUE(none.ok);
    EXPECT_FALSE(none.item.hasURL());
}

TEST(PlaylistItemArchive, RootFormsAreNotMixedUp)
{
    const QByteArray itemRoot = KeyedArchive::archivePlaylistItem(PlaylistItem(QUrl(QStringLiteral("file:///a.MOV"))));
    const QByteArray arrayRoot = KeyedArchive::archivePlaylist(itemsOf({"file:///a.MOV", "file:///b.MOV"}));

    // A document whose root is not an array is not a playlist.
    const PlaylistArchiveOutcome asPlaylist = KeyedArchive::unarchivePlaylist(itemRoot);
    EXPECT_FALSE(asPlaylist.ok);
    EXPECT_EQ(asPlaylist.errorDescription, QString::fromLatin1(kNotAPlaylistMessage));
    EXPECT_FALSE(KeyedArchive::unarchivePlaylistItem(arrayRoot).ok);

    const PlaylistArchiveOutcome either = KeyedArchive::unarchivePlaylistItems(arrayRoot);
    ASSERT_TRUE(either.ok);
    EXPECT_EQ(either.items.size(), 2);
}

} // namespace
