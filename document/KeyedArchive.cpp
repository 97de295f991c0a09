#include "document/KeyedArchive.h"

#include "document/BinaryPlistWriter.h"

#include <plist/plist.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tvx::document {

namespace {

// ---------------------------------------------------------------------------------------------
// Structural check of a binary property list.
//
// libplist 2.2.0 trusts the trailer, the offset table and the counts in object markers, so a
// crafted file can make it read far outside the buffer or allocate without bound. Everything it
// would rely on is checked here first: header, trailer, every offset-table entry, every object's
// extent and references, and the size of the tree that the nesting would expand into (shared
// references are copied by libplist, so a small file could otherwise unfold into billions of
// nodes).

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
constexpr int kMaxNesting = 32;

// An archive of n items is 14 n + a few dozen nodes as NSKeyedArchiver and this writer lay it
// out, its strings copied once each, except for the five keys of each item and its URL.
struct TreeBounds {
    std::uint64_t maxNodes = 0; // also bounds the objects a file may declare
    std::uint64_t maxBytes = 0; // string and data bytes libplist copies into the tree
};

TreeBounds treeBounds(const KeyedArchive::ArchiveLimits& limits)
{
    const std::uint64_t items = static_cast<std::uint64_t>(std::max<qsizetype>(limits.maxItems, 0));
    const std::uint64_t bytes = static_cast<std::uint64_t>(std::max<qsizetype>(limits.maxBytes, 0));
    return {16 * items + 4096, bytes + 64 * items + 4096};
}

std::uint64_t readBigEndian(const unsigned char* p, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

class BinaryPlistCheck {
public:
    BinaryPlistCheck(const unsigned char* data, std::size_t size, const TreeBounds& bounds)
        : mData(data), mSize(size), mBounds(bounds)
    {}

    bool run()
    {
        if (mSize < kHeaderSize + kTrailerSize + 1 || mSize > UINT32_MAX)
            return false;
        if (std::memcmp(mData, "bplist00", kHeaderSize) != 0)
            return false;
        const unsigned char* trailer = mData + mSize - kTrailerSize;
        mOffsetSize = trailer[6];
        mRefSize = trailer[7];
        const std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
        const std::uint64_t topObject = readBigEndian(trailer + 16, 8);
        const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
        if (!isRefSize(mOffsetSize) || !isRefSize(mRefSize))
            return false;
        const std::uint64_t tableEnd = mSize - kTrailerSize;
        // Every object takes at least one byte between the header and the offset table.
        if (tableOffset < kHeaderSize + 1 || tableOffset > tableEnd)
            return false;
        if (objectCount == 0 || objectCount > tableOffset - kHeaderSize)
            return false;
        if (objectCount > (tableEnd - tableOffset) / mOffsetSize)
            return false;
        // More objects than a playlist within the limits is made of: refused before anything
        // is allocated for them.
        if (objectCount > mBounds.maxNodes)
            return false;
        if (topObject >= objectCount)
            return false;
        // References must fit in the reference width.
        if (mRefSize < 8 && objectCount > (std::uint64_t{1} << (8 * mRefSize)))
            return false;
        mObjectsEnd = tableOffset;
        mObjectCount = objectCount;
        mTable = mData + tableOffset;

        mObjects.resize(objectCount);
        for (std::uint64_t i = 0; i < objectCount; ++i) {
            if (!checkObject(i))
                return false;
        }
        mState.assign(objectCount, State::Unvisited);
        mExpanded.assign(objectCount, Extent{});
        Extent total;
        if (!expand(topObject, 0, total))
            return false;
        // The archive's top object is a dictionary.
        return mObjects[topObject].kind == Kind::Dict;
    }

private:
    enum class Kind : unsigned char {
        Scalar,
        String,
        Array,
        Dict
    };
    enum class State : unsigned char {
        Unvisited,
        Active,
        Done
    };
    // Offsets and counts fit in 32 bits: the file is checked to be smaller than 4 GB.
    struct Object {
        std::uint32_t refsAt = 0; // byte offset of the references of a container
        std::uint32_t count = 0;  // entries of a container; bytes libplist keeps for a scalar
        Kind kind = Kind::Scalar;
    };
    // What an object unfolds into: nodes, and bytes of strings and data.
    struct Extent {
        std::uint32_t nodes = 0;
        std::uint32_t bytes = 0;
    };

    static bool isIntSize(unsigned size) { return size == 1 || size == 2 || size == 4 || size == 8; }
    // Offsets and references: libplist writes three-byte ones once a file passes 64 KB or
    // 65536 objects (the format allows any width); it reads 1, 2, 3, 4 and 8 bytes correctly.
    static bool isRefSize(unsigned size) { return isIntSize(size) || size == 3; }

    bool has(std::uint64_t at, std::uint64_t length) const { return at <= mObjectsEnd && length <= mObjectsEnd - at; }

    std::uint64_t offsetOf(std::uint64_t index) const
    {
        return readBigEndian(mTable + index * mOffsetSize, mOffsetSize);
    }

    // The count that follows a marker whose low nibble is 0xF: an int object of 1, 2, 4 or 8
    // bytes. at points past the marker and is moved past the count.
    bool readLength(unsigned char nibble, std::uint64_t& at, std::uint64_t& length) const
    {
        if (nibble != 0x0F) {
            length = nibble;
            return true;
        }
        if (!has(at, 1))
            return false;
        const unsigned char marker = mData[at];
        if ((marker & 0xF0) != 0x10)
            return false;
        const std::uint64_t size = std::uint64_t{1} << (marker & 0x0F);
        if (size > 8 || !has(at + 1, size))
            return false;
        length = readBigEndian(mData + at + 1, size);
        at += 1 + size;
        return true;
    }

    bool checkUtf16(std::uint64_t at, std::uint64_t units) const
    {
        for (std::uint64_t i = 0; i < units; ++i) {
            const unsigned unit = static_cast<unsigned>(readBigEndian(mData + at + 2 * i, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (i + 1 >= units)
                    return false;
                const unsigned next = static_cast<unsigned>(readBigEndian(mData + at + 2 * (i + 1), 2));
                if (next < 0xDC00 || next > 0xDFFF)
                    return false;
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return false;
            }
        }
        return true;
    }

    // Lengths here are below the file's size, so below 4 GB.
    static std::uint32_t narrow(std::uint64_t value) { return static_cast<std::uint32_t>(value); }

    bool checkObject(std::uint64_t index)
    {
        std::uint64_t at = offsetOf(index);
        if (at < kHeaderSize || at >= mObjectsEnd)
            return false;
        const unsigned char marker = mData[at++];
        const unsigned char high = marker >> 4;
        const unsigned char low = marker & 0x0F;
        Object& object = mObjects[index];
        std::uint64_t length = 0;
        switch (high) {
        case 0x0: // null, false, true, fill
            return marker == 0x00 || marker == 0x08 || marker == 0x09 || marker == 0x0F;
        case 0x1: // int of 1, 2, 4, 8 or 16 bytes
            return low <= 4 && has(at, std::uint64_t{1} << low);
        case 0x2: // real of 4 or 8 bytes
            return (low == 2 || low == 3) && has(at, std::uint64_t{1} << low);
        case 0x3: // date
            return marker == 0x33 && has(at, 8);
        case 0x4: // data
            if (!readLength(low, at, length) || !has(at, length))
                return false;
            object.count = narrow(length);
            return true;
        case 0x5: // ASCII string
            object.kind = Kind::String;
            if (!readLength(low, at, length) || !has(at, length))
                return false;
            object.count = narrow(length);
            return true;
        case 0x6: // UTF-16 string, kept as UTF-8: up to three bytes a unit
            object.kind = Kind::String;
            if (!readLength(low, at, length) || length > mObjectsEnd / 2 || !has(at, 2 * length)
                || !checkUtf16(at, length))
                return false;
            object.count = narrow(3 * length);
            return true;
        case 0x8: { // UID
            const std::uint64_t size = std::uint64_t{low} + 1;
            return isIntSize(static_cast<unsigned>(size)) && has(at, size);
        }
        case 0xA:   // array
        case 0xD: { // dictionary: keys, then values
            if (!readLength(low, at, length))
                return false;
            const std::uint64_t perEntry = (high == 0xD ? 2 : 1) * std::uint64_t{mRefSize};
            if (length > mObjectsEnd / perEntry || !has(at, length * perEntry))
                return false;
            object.kind = high == 0xD ? Kind::Dict : Kind::Array;
            object.refsAt = narrow(at);
            object.count = narrow(length);
            for (std::uint64_t i = 0; i < length * (high == 0xD ? 2 : 1); ++i) {
                if (readBigEndian(mData + at + i * mRefSize, mRefSize) >= mObjectCount)
                    return false;
            }
            return true;
        }
        default: // sets and unassigned markers do not occur in archives
            return false;
        }
    }

    std::uint64_t ref(std::uint64_t at, std::uint64_t i) const
    {
        return readBigEndian(mData + at + i * mRefSize, mRefSize);
    }

    // Depth-first walk from the top object: no cycles, bounded nesting, bounded expanded size
    // (libplist copies a shared object for every reference to it), string keys only.
    bool expand(std::uint64_t index, int depth, Extent& total)
    {
        if (depth > kMaxNesting)
            return false;
        if (mState[index] == State::Active)
            return false; // a container that contains itself
        if (mState[index] == State::Unvisited) {
            mState[index] = State::Active;
            const Object& object = mObjects[index];
            std::uint64_t nodes = 1;
            std::uint64_t bytes = 0;
            if (object.kind == Kind::Array || object.kind == Kind::Dict) {
                const std::uint64_t refs = object.kind == Kind::Dict ? 2 * std::uint64_t{object.count} : object.count;
                for (std::uint64_t i = 0; i < refs; ++i) {
                    const std::uint64_t child = ref(object.refsAt, i);
                    if (object.kind == Kind::Dict && i < object.count && mObjects[child].kind != Kind::String)
                        return false;
                    Extent childExtent;
                    if (!expand(child, depth + 1, childExtent))
                        return false;
                    nodes += childExtent.nodes;
                    bytes += childExtent.bytes;
                    if (nodes > mBounds.maxNodes || bytes > mBounds.maxBytes)
                        return false;
                }
            } else {
                bytes = object.count;
                if (bytes > mBounds.maxBytes)
                    return false;
            }
            mExpanded[index] = Extent{narrow(nodes), narrow(bytes)};
            mState[index] = State::Done;
        }
        total = mExpanded[index];
        return true;
    }

    const unsigned char* mData = nullptr;
    std::size_t mSize = 0;
    TreeBounds mBounds;
    unsigned mOffsetSize = 0;
    unsigned mRefSize = 0;
    std::uint64_t mObjectsEnd = 0;
    std::uint64_t mObjectCount = 0;
    const unsigned char* mTable = nullptr; // the offset table, read in place
    std::vector<Object> mObjects;
    std::vector<State> mState;
    std::vector<Extent> mExpanded;
};

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistDeleter>;

// libplist 2.2.0 finds an array's n-th entry (and its size) by walking the entries from the
// first, so indexing in a loop is quadratic: a file of a hundred thousand entries would keep a
// read busy for minutes. Arrays are taken apart once, in order, instead.
std::vector<plist_t> arrayEntries(plist_t array)
{
    std::vector<plist_t> entries;
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    if (!iter)
        return entries;
    for (;;) {
        plist_t entry = nullptr;
        plist_array_next_item(array, iter, &entry);
        if (!entry)
            break;
        entries.push_back(entry);
    }
    std::free(iter);
    return entries;
}

bool passesCheck(const QByteArray& data, const KeyedArchive::ArchiveLimits& limits)
{
    if (data.size() > limits.maxBytes)
        return false;
    BinaryPlistCheck check(reinterpret_cast<const unsigned char*>(data.constData()),
                           static_cast<std::size_t>(data.size()), treeBounds(limits));
    return check.run();
}

PlistPtr parseBinaryPlist(const QByteArray& data, const KeyedArchive::ArchiveLimits& limits)
{
    if (!passesCheck(data, limits))
        return nullptr;
    plist_t root = nullptr;
    plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &root);
    return PlistPtr(root);
}

// ---------------------------------------------------------------------------------------------
// Writing in the layout NSKeyedArchiver produces: "$null" first, each object numbered when it is
// first coded, each class entry numbered on its first use and shared by all its instances.

class ArchiveWriter {
public:
    ArchiveWriter() { mSlots.push_back(mPlist.string(QStringLiteral("$null"))); }

    std::uint64_t encodePlaylist(const QList<PlaylistItem>& items)
    {
        const std::uint64_t uid = reserve();
        std::vector<Ref> entries;
        entries.reserve(std::size_t(items.size()));
        for (const PlaylistItem& item : items)
            entries.push_back(mPlist.uid(encodeItem(item)));
        const Ref array = mPlist.array(entries);
        const Ref classUid = mPlist.uid(classEntry("NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"}));
        fill(uid, mPlist.dict({{key("NS.objects"), array}, {key("$class"), classUid}}));
        return uid;
    }

    std::uint64_t encodeItem(const PlaylistItem& item)
    {
        const std::uint64_t uid = reserve();
        std::vector<std::pair<Ref, Ref>> entries;
        if (item.hasURL())
            entries.push_back({key("URL"), mPlist.uid(encodeURL(item.URL()))});
        entries.push_back({key("$class"), mPlist.uid(classEntry("PlaylistItem", {"PlaylistItem", "NSObject"}))});
        fill(uid, mPlist.dict(entries));
        return uid;
    }

    QByteArray finish(std::uint64_t rootUid)
    {
        const Ref top = mPlist.dict({
            {key("$archiver"), key("NSKeyedArchiver")},
            {key("$version"), mPlist.integer(100000)},
            {key("$top"), mPlist.dict({{key("root"), mPlist.uid(rootUid)}})},
            {key("$objects"), mPlist.array(mSlots)},
        });
        return mPlist.finish(top);
    }

private:
    using Ref = BinaryPlistWriter::Ref;

    // Keys and class names are the same few literals for every item: looked up by address.
    Ref key(const char* text)
    {
        const auto found = mKeys.find(text);
        if (found != mKeys.end())
            return found->second;
        const Ref ref = mPlist.string(QString::fromLatin1(text));
        mKeys.emplace(text, ref);
        return ref;
    }

    // $objects entries are numbered when an object is first coded, before what it contains.
    std::uint64_t reserve()
    {
        mSlots.push_back(0);
        return mSlots.size() - 1;
    }

    void fill(std::uint64_t uid, Ref node) { mSlots[uid] = node; }

    std::uint64_t encodeString(const QString& text)
    {
        const auto found = mStrings.constFind(text);
        if (found != mStrings.constEnd())
            return *found;
        const std::uint64_t uid = reserve();
        fill(uid, mPlist.string(text));
        mStrings.insert(text, uid);
        return uid;
    }

    std::uint64_t encodeURL(const QUrl& url)
    {
        const std::uint64_t uid = reserve();
        const Ref base = mPlist.uid(0);
        const Ref relative = mPlist.uid(encodeString(QString::fromUtf8(url.toEncoded())));
        const Ref classUid = mPlist.uid(classEntry("NSURL", {"NSURL", "NSObject"}));
        fill(uid, mPlist.dict({{key("NS.base"), base}, {key("NS.relative"), relative}, {key("$class"), classUid}}));
        return uid;
    }

    std::uint64_t classEntry(const char* name, std::initializer_list<const char*> classes)
    {
        const auto found = mClasses.constFind(QString::fromLatin1(name));
        if (found != mClasses.constEnd())
            return *found;
        std::vector<Ref> list;
        for (const char* c : classes)
            list.push_back(key(c));
        const Ref dict = mPlist.dict({{key("$classname"), key(name)}, {key("$classes"), mPlist.array(list)}});
        const std::uint64_t uid = reserve();
        fill(uid, dict);
        mClasses.insert(QString::fromLatin1(name), uid);
        return uid;
    }

    BinaryPlistWriter mPlist;
    std::unordered_map<const char*, Ref> mKeys;
    std::vector<Ref> mSlots; // $objects, numbered as NSKeyedArchiver numbers them
    QHash<QString, std::uint64_t> mClasses;
    QHash<QString, std::uint64_t> mStrings;
};

// ---------------------------------------------------------------------------------------------
// Reading. Every UID is checked against $objects; the only chain an archive of ours can hold is
// NSURL -> NS.base -> NSURL ..., which is followed with a visited set and a depth bound.

constexpr int kMaxBaseChain = 16;

class ArchiveReader {
public:
    explicit ArchiveReader(plist_t top) : mTop(top) {}

    // The root object, or nullopt when this is not a keyed archive.
    std::optional<std::uint64_t> root()
    {
        if (plist_get_node_type(mTop) != PLIST_DICT)
            return std::nullopt;
        plist_t archiver = plist_dict_get_item(mTop, "$archiver");
        if (!isString(archiver, "NSKeyedArchiver"))
            return std::nullopt;
        plist_t version = plist_dict_get_item(mTop, "$version");
        if (!version || plist_get_node_type(version) != PLIST_UINT)
            return std::nullopt;
        plist_t objects = plist_dict_get_item(mTop, "$objects");
        if (!objects || plist_get_node_type(objects) != PLIST_ARRAY)
            return std::nullopt;
        mObjects = arrayEntries(objects);
        if (mObjects.empty())
            return std::nullopt;
        plist_t topDict = plist_dict_get_item(mTop, "$top");
        if (!topDict || plist_get_node_type(topDict) != PLIST_DICT)
            return std::nullopt;
        return uidValue(plist_dict_get_item(topDict, "root"));
    }

    std::optional<QList<PlaylistItem>> playlist(std::uint64_t uid)
    {
        plist_t dict = object(uid);
        if (!dict || plist_get_node_type(dict) != PLIST_DICT)
            return std::nullopt;
        const std::optional<QString> name = className(dict);
        if (!name || (*name != QLatin1String("NSArray") && *name != QLatin1String("NSMutableArray")))
            return std::nullopt;
        plist_t array = plist_dict_get_item(dict, "NS.objects");
        if (!array || plist_get_node_type(array) != PLIST_ARRAY)
            return std::nullopt;
        QList<PlaylistItem> items;
        for (plist_t entry : arrayEntries(array)) {
            const std::optional<std::uint64_t> itemUid = uidValue(entry);
            if (!itemUid)
                return std::nullopt;
            std::optional<PlaylistItem> item = playlistItem(*itemUid);
            if (!item)
                return std::nullopt;
            items.append(*item);
        }
        return items;
    }

    std::optional<PlaylistItem> playlistItem(std::uint64_t uid)
    {
        plist_t dict = object(uid);
        if (!dict || plist_get_node_type(dict) != PLIST_DICT)
            return std::nullopt;
        const std::optional<QString> name = className(dict);
        if (!name || *name != QLatin1String("PlaylistItem"))
            return std::nullopt;
        plist_t urlEntry = plist_dict_get_item(dict, "URL");
        if (!urlEntry)
            return PlaylistItem();
        const std::optional<std::uint64_t> urlUid = uidValue(urlEntry);
        if (!urlUid)
            return std::nullopt;
        if (isNull(*urlUid))
            return PlaylistItem();
        QSet<std::uint64_t> visited;
        const std::optional<QUrl> url = urlObject(*urlUid, visited);
        if (!url)
            return std::nullopt;
        return PlaylistItem(*url);
    }

    bool isItem(std::uint64_t uid)
    {
        plist_t dict = object(uid);
        if (!dict || plist_get_node_type(dict) != PLIST_DICT)
            return false;
        const std::optional<QString> name = className(dict);
        return name && *name == QLatin1String("PlaylistItem");
    }

private:
    static bool isString(plist_t node, const char* text)
    {
        return node && plist_get_node_type(node) == PLIST_STRING && plist_string_val_compare(node, text) == 0;
    }

    static std::optional<QString> stringValue(plist_t node)
    {
        if (!node || plist_get_node_type(node) != PLIST_STRING)
            return std::nullopt;
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (!text)
            return std::nullopt;
        return QString::fromUtf8(text, static_cast<qsizetype>(length));
    }

    std::optional<std::uint64_t> uidValue(plist_t node) const
    {
        if (!node || plist_get_node_type(node) != PLIST_UID)
            return std::nullopt;
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        if (value >= mObjects.size())
            return std::nullopt;
        return value;
    }

    plist_t object(std::uint64_t uid) const { return uid < mObjects.size() ? mObjects[uid] : nullptr; }

    bool isNull(std::uint64_t uid) const { return isString(object(uid), "$null"); }

    std::optional<QString> className(plist_t dict) const
    {
        const std::optional<std::uint64_t> classUid = uidValue(plist_dict_get_item(dict, "$class"));
        if (!classUid)
            return std::nullopt;
        plist_t entry = object(*classUid);
        if (!entry || plist_get_node_type(entry) != PLIST_DICT)
            return std::nullopt;
        return stringValue(plist_dict_get_item(entry, "$classname"));
    }

    // NS.relative is a UID of a string object in archives; an inline string is accepted too.
    std::optional<QString> stringEntry(plist_t node) const
    {
        if (node && plist_get_node_type(node) == PLIST_UID) {
            const std::optional<std::uint64_t> uid = uidValue(node);
            if (!uid)
                return std::nullopt;
            return stringValue(object(*uid));
        }
        return stringValue(node);
    }

    std::optional<QUrl> urlObject(std::uint64_t uid, QSet<std::uint64_t>& visited)
    {
        if (visited.contains(uid) || visited.size() >= kMaxBaseChain)
            return std::nullopt;
        visited.insert(uid);
        plist_t dict = object(uid);
        if (!dict || plist_get_node_type(dict) != PLIST_DICT)
            return std::nullopt;
        const std::optional<QString> name = className(dict);
        if (!name || (*name != QLatin1String("NSURL") && *name != QLatin1String("NSMutableURL")))
            return std::nullopt;
        const std::optional<QString> relative = stringEntry(plist_dict_get_item(dict, "NS.relative"));
        if (!relative)
            return std::nullopt;
        const QUrl relativeUrl(*relative);
        plist_t baseEntry = plist_dict_get_item(dict, "NS.base");
        if (!baseEntry)
            return relativeUrl;
        const std::optional<std::uint64_t> baseUid = uidValue(baseEntry);
        if (!baseUid)
            return std::nullopt;
        if (isNull(*baseUid))
            return relativeUrl;
        const std::optional<QUrl> base = urlObject(*baseUid, visited);
        if (!base)
            return std::nullopt;
        return base->resolved(relativeUrl);
    }

    plist_t mTop = nullptr;
    std::vector<plist_t> mObjects; // the entries of $objects, by UID
};

PlaylistArchiveOutcome failure()
{
    PlaylistArchiveOutcome outcome;
    outcome.errorDescription = QString::fromLatin1(kNotAPlaylistMessage);
    return outcome;
}

enum class RootForm {
    Array,
    Item,
    Either
};

PlaylistArchiveOutcome unarchive(const QByteArray& data, RootForm form,
                                 const KeyedArchive::ArchiveLimits& limits = KeyedArchive::kPlaylistLimits)
{
    PlistPtr top = parseBinaryPlist(data, limits);
    if (!top)
        return failure();
    ArchiveReader reader(top.get());
    const std::optional<std::uint64_t> root = reader.root();
    if (!root)
        return failure();
    PlaylistArchiveOutcome outcome;
    if (form != RootForm::Array && reader.isItem(*root)) {
        std::optional<PlaylistItem> item = reader.playlistItem(*root);
        if (!item)
            return failure();
        outcome.items.append(*item);
    } else if (form != RootForm::Item) {
        std::optional<QList<PlaylistItem>> items = reader.playlist(*root);
        if (!items)
            return failure();
        if (items->size() > limits.maxItems) {
            outcome.errorDescription = QStringLiteral("The file holds %1 movies, more than the %2 a playlist may hold.")
                                           .arg(items->size())
                                           .arg(limits.maxItems);
            return outcome;
        }
        outcome.items = *items;
    } else {
        return failure();
    }
    outcome.ok = true;
    return outcome;
}

} // namespace

namespace KeyedArchive {

QByteArray archivePlaylist(const QList<PlaylistItem>& items)
{
    ArchiveWriter writer;
    const std::uint64_t root = writer.encodePlaylist(items);
    return writer.finish(root);
}

PlaylistArchiveOutcome unarchivePlaylist(const QByteArray& data, const ArchiveLimits& limits)
{
    return unarchive(data, RootForm::Array, limits);
}

PlaylistWriteOutcome archivePlaylistForFile(const QList<PlaylistItem>& items, const ArchiveLimits& limits)
{
    PlaylistWriteOutcome outcome;
    if (items.size() > limits.maxItems) {
        outcome.errorDescription = QStringLiteral("It holds %1 movies, more than the %2 a playlist may hold")
                                       .arg(items.size())
                                       .arg(limits.maxItems);
        return outcome;
    }
    QByteArray data = archivePlaylist(items);
    if (data.size() > limits.maxBytes) {
        outcome.errorDescription = QStringLiteral("Its file would take %1 bytes, more than the %2 a playlist may take")
                                       .arg(data.size())
                                       .arg(limits.maxBytes);
        return outcome;
    }
    // The reader's own check, so that nothing is written that it would refuse.
    if (!passesCheck(data, limits)) {
        outcome.errorDescription = QStringLiteral("It could not be read back within the limits of a playlist file");
        return outcome;
    }
    outcome.ok = true;
    outcome.data = std::move(data);
    return outcome;
}

QByteArray archivePlaylistItem(const PlaylistItem& item)
{
    ArchiveWriter writer;
    const std::uint64_t root = writer.encodeItem(item);
    return writer.finish(root);
}

PlaylistItemArchiveOutcome unarchivePlaylistItem(const QByteArray& data)
{
    const PlaylistArchiveOutcome items = unarchive(data, RootForm::Item);
    PlaylistItemArchiveOutcome outcome;
    outcome.ok = items.ok;
    outcome.errorDescription = items.errorDescription;
    if (items.ok)
        outcome.item = items.items.constFirst();
    return outcome;
}

PlaylistArchiveOutcome unarchivePlaylistItems(const QByteArray& data)
{
    return unarchive(data, RootForm::Either);
}

} // namespace KeyedArchive

} // namespace tvx::document
