// Damaged and foreign files: each must be refused with the one message, never crash or hang.
#include "document/KeyedArchive.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace tvx::document;

namespace {

const QString kMessage = QString::fromLatin1(kNotAPlaylistMessage);

// Checks all three parts of a refusal: not ok, the one message, and no items left over from a
// partial read. The text in what names the case when a check fails.
void expectRejected(const QByteArray& data, const std::string& what)
{
    const PlaylistArchiveOutcome outcome = KeyedArchive::unarchivePlaylist(data);
    EXPECT_FALSE(outcome.ok) << what;
    EXPECT_EQ(outcome.errorDescription, kMessage) << what;
    EXPECT_TRUE(outcome.items.isEmpty()) << what;
}

// Fills from the last byte backwards, so bigEndian(0x1234, 2) sets byte 1 to 0x34 and then byte 0
// to 0x12. A size above 8 pads with zeros in front; a size too small for the value drops its high
// bytes.
QByteArray bigEndian(std::uint64_t value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xFF);
    return bytes;
}

// A binary plist assembled by hand from encoded objects, with a trailer that the cases may spoil.
struct RawPlist {
    // Each entry is one object already encoded, and its position here is the number by which other
    // objects refer to it.
    std::vector<QByteArray> objects;
    int offsetSize = 1;
    // Goes into the trailer only. The objects carry their references as ready-made single bytes,
    // so another value here would not encode them again.
    int refSize = 1;
    std::uint64_t top = 0;
    // Gets the offsets before they are written, so the table can lie while the objects stay where
    // they are.
    std::function<void(std::vector<std::uint64_t>&)> spoilOffsets;
    // Gets the finished 32 bytes: 0 to 5 are zero, 6 is the offset size, 7 the reference size, 8
    // to 15 the object count, 16 to 23 the top object and 24 to 31 the table offset.
    std::function<void(QByteArray&)> spoilTrailer;

    // Writes header, objects, offset table and trailer in that order. For smallDict() the objects
    // start at 8, 11 and 13, the table at 14 holds 08 0B 0D, and the trailer starts at 17, which
    // makes 49 bytes. With the default offset size of 1, every object must start below 256, since
    // bigEndian() would cut a larger offset.
    QByteArray bytes() const
    {
        QByteArray data("bplist00");
        std::vector<std::uint64_t> offsets;
        for (const QByteArray& object : objects) {
            offsets.push_back(static_cast<std::uint64_t>(data.size()));
            data += object;
        }
        if (spoilOffsets)
            spoilOffsets(offsets);
        const std::uint64_t tableOffset = static_cast<std::uint64_t>(data.size());
        for (std::uint64_t offset : offsets)
            data += bigEndian(offset, offsetSize);
        QByteArray trailer(6, '\0');
        trailer += static_cast<char>(offsetSize);
        trailer += static_cast<char>(refSize);
        trailer += bigEndian(objects.size(), 8);
        trailer += bigEndian(top, 8);
        trailer += bigEndian(tableOffset, 8);
        if (spoilTrailer)
            spoilTrailer(trailer);
        return data + trailer;
    }
};

QByteArray ascii(const char* text)
{
    const QByteArray bytes(text);
    // The low four bits hold the length, so "a" becomes 0x51 0x61. Fourteen characters is the most
    // that fits, because 15 in those bits means that a separate count follows.
    return QByteArray(1, static_cast<char>(0x50 | bytes.size())) + bytes; // short strings only
}

// Also used for the one-byte object references that follow a marker.
QByteArray marker(unsigned char m)
{
    return QByteArray(1, static_cast<char>(m));
}

// { "a": [] } : a well-formed plist that is not an archive, the base of the trailer cases.
RawPlist smallDict()
{
    RawPlist raw;
    // 0xD1 is a dictionary of one pair, whose key is object 1 and whose value is object 2; 0xA0 is
    // an empty array.
    raw.objects = {marker(0xD1) + marker(1) + marker(2), ascii("a"), marker(0xA0)};
    return raw;
}

TEST(MalformedArchive, NotAPlistOrNotAnArchive)
{
    expectRejected(QByteArray(), "empty");
    expectRejected(QByteArray("hello, this is a text file and not a playlist at all"), "text");
    expectRejected(QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"), "XML plist");
    expectRejected(QByteArray("bplist00"), "header only");
    expectRejected(smallDict().bytes(), "plist that is not an archive");
}

TEST(MalformedArchive, EveryTruncationIsRejected)
{
    const QByteArray good = KeyedArchive::archivePlaylist(
        {PlaylistItem(QUrl(QStringLiteral("file:///a.MOV"))), PlaylistItem(QUrl(QStringLiteral("file:///b.MOV")))});
    // The uncut archive has to be readable, or the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(KeyedArchive::unarchivePlaylist(good).ok);
    // Stops one short of the full size. The trailer is the last 32 bytes of a binary plist, so
    // with any cut a reader that counts back from the end takes other bytes for it.
    for (qsizetype length = 0; length < good.size(); ++length)
        expectRejected(good.left(length), "cut to " + std::to_string(length));
}

TEST(MalformedArchive, DamagedBytesNeverCrash)
{
    // Not every damaged byte makes the archive unreadable (a changed letter of a URL is still a
    // URL); what matters is that each read ends with an outcome.
    const QByteArray good = KeyedArchive::archivePlaylist({PlaylistItem(QUrl(QStringLiteral("file:///a.MOV")))});
    for (qsizetype at = 0; at < good.size(); ++at) {
        // Besides the extremes 0x00 and 0xFF, the values include 0xAF and 0xDF, the markers of an
        // array and a dictionary whose count follows separately. Planted in the middle of the data
        // they make the reader take unrelated bytes for a count.
        for (unsigned char value : {0x00, 0x0F, 0x7F, 0xAF, 0xDF, 0xFF}) {
            // A fresh copy for each value, so exactly one position is damaged at a time.
            QByteArray damaged = good;
            damaged[at] = static_cast<char>(value);
            const PlaylistArchiveOutcome outcome = KeyedArchive::unarchivePlaylist(damaged);
            EXPECT_TRUE(outcome.ok || outcome.errorDescription == kMessage);
        }
    }
}

// The case holds a function instead of the data, so the plist is built when its test runs and not
// when the cases are registered.
struct RawCase {
    const char* name;
    std::function<RawPlist()> make;
};

// GoogleTest finds this by argument type and prints the name; otherwise it would dump the bytes of
// the struct.
void PrintTo(const RawCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedBinaryPlist : public ::testing::TestWithParam<RawCase> {};

TEST_P(MalformedBinaryPlist, IsRejected)
{
    const QByteArray data = GetParam().make().bytes();
    expectRejected(data, GetParam().name);
}

// Keeps the objects and offsets of smallDict() intact, so the trailer is the one thing that
// differs from a well-formed plist.
RawPlist withTrailer(std::function<void(QByteArray&)> spoil)
{
    RawPlist raw = smallDict();
    raw.spoilTrailer = std::move(spoil);
    return raw;
}

// Places the object under test as number 2, the value of key "a", so the reader reaches it from
// the top. Low bits of 0xF announce a count in an integer object: in 0xAF 0x13, the 0x13 stands
// for an integer of 2^3 = 8 bytes, and the next eight bytes are the array's count. In the same way
// 0x58 promises eight letters, of which StringPastTable supplies three.
RawPlist withObject(QByteArray object)
{
    RawPlist raw;
    raw.objects = {marker(0xD1) + marker(1) + marker(2), ascii("a"), std::move(object)};
    return raw;
}

// Each row has one fault. ObjectCountBeyondTable claims 4 objects where the table has 3 offsets,
// so the fourth would be read from the trailer; TopObjectOutOfRange asks for object 3 where the
// last is 2. The names become part of the test names, so they must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBinaryPlist,
    ::testing::Values(
        // trailer
        RawCase{"OffsetSizeZero", [] { return withTrailer([](QByteArray& t) { t[6] = 0; }); }},
        RawCase{"OffsetSizeThree", [] { return withTrailer([](QByteArray& t) { t[6] = 3; }); }},
        RawCase{"RefSizeNine", [] { return withTrailer([](QByteArray& t) { t[7] = 9; }); }},
        RawCase{"NoObjects", [] { return withTrailer([](QByteArray& t) { t.replace(8, 8, bigEndian(0, 8)); }); }},
        RawCase{
            "HugeObjectCount",
            [] { return withTrailer([](QByteArray& t) { t.replace(8, 8, bigEndian(0x4000000000000000ull, 8)); }); }},
        RawCase{"ObjectCountBeyondTable",
                [] { return withTrailer([](QByteArray& t) { t.replace(8, 8, bigEndian(4, 8)); }); }},
        RawCase{"TopObjectOutOfRange",
                [] { return withTrailer([](QByteArray& t) { t.replace(16, 8, bigEndian(3, 8)); }); }},
        RawCase{"TableOffsetBeyondData",
                [] { return withTrailer([](QByteArray& t) { t.replace(24, 8, bigEndian(0xFFFFFFF0ull, 8)); }); }},
        RawCase{"TableOffsetInsideHeader",
                [] { return withTrailer([](QByteArray& t) { t.replace(24, 8, bigEndian(2, 8)); }); }},
        // offset table
        RawCase{"OffsetBeyondData",
                [] {
                    RawPlist raw = smallDict();
                    // The whole file is 49 bytes long, so 250 lies past its end and still fits the
                    // one-byte offset.
                    raw.spoilOffsets = [](std::vector<std::uint64_t>& o) { o[1] = 250; };
                    return raw;
                }},
        RawCase{"OffsetIntoHeader",
                [] {
                    RawPlist raw = smallDict();
                    // Offset 3 falls inside the eight header bytes, where a letter of "bplist00"
                    // would be taken for an object marker.
                    raw.spoilOffsets = [](std::vector<std::uint64_t>& o) { o[2] = 3; };
                    return raw;
                }},
        // object counts and lengths
        RawCase{"HugeArrayCount",
                [] { return withObject(marker(0xAF) + marker(0x13) + bigEndian(0x7FFFFFFFFFFFFFFFull, 8)); }},
        RawCase{"HugeDictCount", [] { return withObject(marker(0xDF) + marker(0x12) + bigEndian(0xFFFFFFF0ull, 4)); }},
        RawCase{"HugeStringLength", [] { return withObject(marker(0x5F) + marker(0x13) + bigEndian(1ull << 40, 8)); }},
        RawCase{"HugeUtf16Length", [] { return withObject(marker(0x6F) + marker(0x13) + bigEndian(1ull << 62, 8)); }},
        RawCase{"HugeDataLength", [] { return withObject(marker(0x4F) + marker(0x11) + bigEndian(0xFFFF, 2)); }},
        RawCase{"LengthIntTooWide", [] { return withObject(marker(0x5F) + marker(0x14) + QByteArray(16, '\1')); }},
        RawCase{"StringPastTable", [] { return withObject(marker(0x58) + QByteArray("abc")); }},
        RawCase{"IntPastTable", [] { return withObject(marker(0x13) + QByteArray("abc")); }},
        RawCase{"RealOfOddSize", [] { return withObject(marker(0x21) + QByteArray("ab")); }},
        RawCase{"UnpairedSurrogate", [] { return withObject(marker(0x61) + bigEndian(0xD800, 2)); }},
        RawCase{"UnknownMarker", [] { return withObject(marker(0x70)); }},
        RawCase{"ReferenceOutOfRange", [] { return withObject(marker(0xA1) + marker(9)); }},
        RawCase{"NonStringKey",
                [] {
                    RawPlist raw;
                    // Key and value both refer to object 1, an empty array, so the key is not a
                    // string.
                    raw.objects = {marker(0xD1) + marker(1) + marker(1), marker(0xA0)};
                    return raw;
                }},
        // nesting
        RawCase{"ArrayContainsItself", [] { return withObject(marker(0xA1) + marker(2)); }},
        RawCase{"CycleThroughTwoArrays",
                [] {
                    // Object 2 holds object 3, and the one appended next becomes object 3 and
                    // holds object 2.
                    RawPlist raw = withObject(marker(0xA1) + marker(3));
                    raw.objects.push_back(marker(0xA1) + marker(2));
                    return raw;
                }},
        RawCase{"SharedReferencesUnfoldBeyondBound",
                [] {
                    // Each array holds the next one twice: 2^60 nodes once copied into a tree.
                    RawPlist raw;
                    raw.objects = {marker(0xD1) + marker(1) + marker(2), ascii("a")};
                    for (int level = 0; level < 30; ++level) {
                        // The array about to be appended gets the number size(), so size() + 1 is
                        // the one after it. At level 0 the size is 2: array 2 refers twice to 3.
                        // Array 31, the last of the loop, refers to 32, the empty array added
                        // afterwards. No reference leads back, so a check for cycles alone does
                        // not stop this; the paths double at every level.
                        const auto next = static_cast<char>(raw.objects.size() + 1);
                        raw.objects.push_back(marker(0xA2) + QByteArray(1, next) + QByteArray(1, next));
                    }
                    raw.objects.push_back(marker(0xA0));
                    return raw;
                }},
        RawCase{"NestedTooDeep",
                [] {
                    RawPlist raw;
                    raw.objects = {marker(0xD1) + marker(1) + marker(2), ascii("a")};
                    // A plain chain from array 2 to array 101, ending in the empty array 102. It
                    // has neither a cycle nor a shared object, so depth is the only reason to
                    // refuse it. A hundred levels also keep within one-byte offsets: the last
                    // object starts at 213.
                    for (int level = 0; level < 100; ++level)
                        raw.objects.push_back(marker(0xA1) + QByteArray(1, static_cast<char>(raw.objects.size() + 1)));
                    raw.objects.push_back(marker(0xA0));
                    return raw;
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- well-formed plists that are not playlist archives, built with libplist ---

plist_t str(const char* s)
{
    return plist_new_string(s);
}
plist_t uid(std::uint64_t v)
{
    return plist_new_uid(v);
}

// Each value passes into the ownership of the dictionary, so a node may be put into one container
// only and is not freed separately.
plist_t dict(std::initializer_list<std::pair<const char*, plist_t>> entries)
{
    plist_t d = plist_new_dict();
    for (const auto& [key, value] : entries)
        plist_dict_set_item(d, key, value);
    return d;
}

// Takes ownership of its entries, as dict() does.
plist_t array(std::initializer_list<plist_t> entries)
{
    plist_t a = plist_new_array();
    for (plist_t e : entries)
        plist_array_append_item(a, e);
    return a;
}

// Consumes the tree: top and all nodes below it are freed here, so the caller must not use them
// again. The bytes are copied into the QByteArray before libplist's buffer is released.
QByteArray toBinary(plist_t top)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(top, &bytes, &length);
    QByteArray data(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    plist_free(top);
    return data;
}

// An archive around $objects; the classes sit at 1 (array), 2 (item), 3 (URL).
QByteArray archive(std::uint64_t root, std::initializer_list<plist_t> objects, const char* archiver = "NSKeyedArchiver")
{
    // Entry 0 is "$null", to which a UID of 0 refers. With the three classes after it, the objects
    // a case passes in are numbered from 4.
    plist_t list = array({str("$null"), dict({{"$classname", str("NSArray")}}),
                          dict({{"$classname", str("PlaylistItem")}}), dict({{"$classname", str("NSURL")}})});
    for (plist_t o : objects)
        plist_array_append_item(list, o);
    return toBinary(dict({{"$archiver", str(archiver)},
                          {"$version", plist_new_uint(100000)},
                          {"$top", dict({{"root", uid(root)}})},
                          {"$objects", list}}));
}

// Takes nodes instead of numbers, so that a case can put something other than a UID into the
// array.
plist_t playlistOf(std::initializer_list<plist_t> uids)
{
    return dict({{"NS.objects", array(uids)}, {"$class", uid(1)}});
}
plist_t itemWithURL(std::uint64_t u)
{
    return dict({{"URL", uid(u)}, {"$class", uid(2)}});
}
// A base of 0 refers to "$null" and means no base. The relative part is stored in the dictionary
// as a string, not through a UID.
plist_t url(std::uint64_t base, const char* relative)
{
    return dict({{"NS.base", uid(base)}, {"NS.relative", str(relative)}, {"$class", uid(3)}});
}

struct ArchiveCase {
    const char* name;
    std::function<QByteArray()> make;
};

void PrintTo(const ArchiveCase& c, std::ostream* os)
{
    *os << c.name;
}

// Unlike the raw cases, these are valid binary plists, so the refusal has to come from checking
// the archive's structure.
class ForeignArchive : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ForeignArchive, IsRejected)
{
    expectRejected(GetParam().make(), GetParam().name);
}

// The playlist is object 4 in most rows, its item 5 and the item's URL 6. A row departs from a
// readable archive in one point, such as a UID past the end, a wrong class or a missing key.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignArchive,
    ::testing::Values(ArchiveCase{"OtherArchiver", [] { return archive(4, {playlistOf({})}, "NSArchiver"); }},
                      ArchiveCase{"TopIsAnArray", [] { return toBinary(array({str("$null")})); }},
                      ArchiveCase{"RootNotAnArray", [] { return archive(4, {str("a string")}); }},
                      ArchiveCase{"RootOfAnotherClass",
                                  [] {
                                      return archive(4, {dict({{"$class", uid(3)}})});
                                  }},
                      ArchiveCase{"RootUIDOutOfRange", [] { return archive(99, {playlistOf({})}); }},
                      ArchiveCase{"ItemUIDOutOfRange", [] { return archive(4, {playlistOf({uid(99)})}); }},
                      ArchiveCase{"ClassUIDOutOfRange",
                                  [] {
                                      return archive(4, {dict({{"NS.objects", array({})}, {"$class", uid(77)}})});
                                  }},
                      ArchiveCase{"ItemOfAnotherClass",
                                  [] {
                                      return archive(4, {playlistOf({uid(5)}), dict({{"$class", uid(3)}})});
                                  }},
                      ArchiveCase{"ArrayEntryNotAUID", [] { return archive(4, {playlistOf({str("file:///a.MOV")})}); }},
                      ArchiveCase{"URLNotAnNSURL",
                                  [] {
                                      // The item's URL refers to 4, the playlist array itself: the
                                      // number is in range, but the class is wrong.
                                      return archive(4, {playlistOf({uid(5)}), itemWithURL(4)});
                                  }},
                      ArchiveCase{"URLUIDOutOfRange",
                                  [] {
                                      return archive(4, {playlistOf({uid(5)}), itemWithURL(1000)});
                                  }},
                      ArchiveCase{"BaseIsItself",
                                  [] {
                                      // URL 6 names itself as its base, so following bases without
                                      // a check would never end.
                                      return archive(4, {playlistOf({uid(5)}), itemWithURL(6), url(6, "a.MOV")});
                                  }},
                      ArchiveCase{
                          "BaseCycle",
                          [] {
                              // The same over two steps: URL 6 has base 7, and URL 7 has base 6.
                              return archive(4, {playlistOf({uid(5)}), itemWithURL(6), url(7, "a.MOV"), url(6, "b/")});
                          }},
                      ArchiveCase{"RelativeMissing",
                                  [] {
                                      return archive(4, {playlistOf({uid(5)}), itemWithURL(6),
                                                         dict({{"NS.base", uid(0)}, {"$class", uid(3)}})});
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForeignArchive, SameShapeWithGoodReferencesIsRead)
{
    // The fixture that the cases above spoil, to show that each rejection is for its own fault.
    const PlaylistArchiveOutcome outcome =
        KeyedArchive::unarchivePlaylist(archive(4, {playlistOf({uid(5), uid(8)}), itemWithURL(6), url(7, "a%20b.MOV"),
                                                    url(0, "file:///m/"), dict({{"$class", uid(2)}})}));
    ASSERT_TRUE(outcome.ok);
    ASSERT_EQ(outcome.items.size(), 2);
    EXPECT_EQ(outcome.items[0].URL(), QUrl(QStringLiteral("file:///m/a%20b.MOV")));
    // Item 8 has no URL key at all. That is a valid item without URL, unlike one whose URL refers
    // to something wrong.
    EXPECT_FALSE(outcome.items[1].hasURL());
}

} // namespace
