/*
 * Collects objects in flat arrays, then lays them out as a binary property list in one pass. A Ref
 * is an object's index in mObjects and also its place in the offset table, so objects are never
 * reordered or removed. Containers are built from Refs, so their entries are normally added first
 * and the top object last. Equal strings, integers and UIDs share one object; arrays and dicts do
 * not. finish changes nothing in the writer.
 */
#include "document/BinaryPlistWriter.h"

namespace tvx::document {

namespace {

void appendBigEndian(QByteArray& out, std::uint64_t value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// The fewest of 1, 2, 4 or 8 bytes that hold value.
int widthOf(std::uint64_t value)
{
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFu ? 4 : 8;
}

void appendInteger(QByteArray& out, std::uint64_t value)
{
    const int width = widthOf(value);
    // The low nibble is the power of two of the width: 300 takes two bytes and becomes 11 01 2C.
    out.append(static_cast<char>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
    appendBigEndian(out, value, width);
}

// A marker with its count: in the low nibble below 15, else as an integer object after it.
void appendMarker(QByteArray& out, unsigned char type, std::uint64_t count)
{
    // A nibble of 15 announces a separate count, so 15 itself already needs the long form: an
    // ASCII string of 20 characters starts 5F 10 14.
    if (count < 15) {
        out.append(static_cast<char>(type << 4 | count));
        return;
    }
    out.append(static_cast<char>(type << 4 | 0x0F));
    appendInteger(out, count);
}

} // namespace

// The key includes the marker, so the string "1" (51 31) and the integer 1 (10 01) stay distinct.
BinaryPlistWriter::Ref BinaryPlistWriter::scalar(const QByteArray& encoded)
{
    const auto found = mScalars.constFind(encoded);
    if (found != mScalars.constEnd())
        return *found;
    const Ref ref = append(encoded);
    mScalars.insert(encoded, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::append(const QByteArray& encoded)
{
    const Ref ref = static_cast<Ref>(mObjects.size());
    // The start is taken before the bytes are added. Starts and counts are stored in 32 bits,
    // which bounds the size of the shared arrays.
    mObjects.push_back(
        {Kind::Scalar, static_cast<std::uint32_t>(mScalarBytes.size()), static_cast<std::uint32_t>(encoded.size())});
    mScalarBytes += encoded;
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(const QString& text)
{
    QByteArray encoded;
    bool ascii = true;
    // One character outside ASCII puts the whole string in UTF-16: "é" becomes 61 00 E9.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        appendMarker(encoded, 0x5, std::uint64_t(text.size()));
        encoded += text.toLatin1();
    } else {
        appendMarker(encoded, 0x6, std::uint64_t(text.size())); // in UTF-16 units
        for (QChar c : text)
            appendBigEndian(encoded, c.unicode(), 2);
    }
    return scalar(encoded);
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(std::uint64_t value)
{
    QByteArray encoded;
    appendInteger(encoded, value);
    return scalar(encoded);
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(std::uint64_t value)
{
    // An archive has about one UID per object: these are kept apart from the other scalars.
    const auto found = mUids.find(value);
    if (found != mUids.end())
        return found->second;
    QByteArray encoded;
    const int width = widthOf(value);
    // Unlike an integer's marker, this nibble holds the width less one: 300 becomes 81 01 2C.
    encoded.append(static_cast<char>(0x80 | (width - 1)));
    appendBigEndian(encoded, value, width);
    const Ref ref = append(encoded);
    mUids.emplace(value, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(const std::vector<Ref>& entries)
{
    const Ref ref = static_cast<Ref>(mObjects.size());
    mObjects.push_back(
        {Kind::Array, static_cast<std::uint32_t>(mRefs.size()), static_cast<std::uint32_t>(entries.size())});
    mRefs.insert(mRefs.end(), entries.begin(), entries.end());
    return ref;
}

// The count is of pairs, but mRefs gets two entries for each, all keys before all values as the
// format wants: (1,2), (3,4) is stored as 1, 3, 2, 4.
BinaryPlistWriter::Ref BinaryPlistWriter::dict(const std::vector<std::pair<Ref, Ref>>& entries)
{
    const Ref ref = static_cast<Ref>(mObjects.size());
    mObjects.push_back(
        {Kind::Dict, static_cast<std::uint32_t>(mRefs.size()), static_cast<std::uint32_t>(entries.size())});
    for (const auto& entry : entries)
        mRefs.push_back(entry.first);
    for (const auto& entry : entries)
        mRefs.push_back(entry.second);
    return ref;
}

QByteArray BinaryPlistWriter::finish(Ref top) const
{
    // Sized by the highest Ref, not the count: 256 objects still fit one byte, 257 need two.
    const int refSize = widthOf(mObjects.empty() ? 0 : mObjects.size() - 1);
    QByteArray out("bplist00");
    // Only a capacity estimate; the array grows if it falls short.
    out.reserve(qsizetype(8 + mScalarBytes.size() + mRefs.size() * refSize + 10 * mObjects.size() + 32));
    std::vector<std::uint64_t> offsets;
    offsets.reserve(mObjects.size());
    for (const Object& object : mObjects) {
        offsets.push_back(std::uint64_t(out.size()));
        if (object.kind == Kind::Scalar) {
            out.append(mScalarBytes.constData() + object.at, object.count);
            continue;
        }
        const bool isDict = object.kind == Kind::Dict;
        appendMarker(out, isDict ? 0xD : 0xA, object.count);
        const std::uint32_t refs = isDict ? 2 * object.count : object.count;
        for (std::uint32_t i = 0; i < refs; ++i)
            appendBigEndian(out, mRefs[object.at + i], refSize);
    }
    const std::uint64_t tableOffset = std::uint64_t(out.size());
    // The table follows every object, so a width that holds its own offset holds all of theirs.
    const int offsetSize = widthOf(tableOffset);
    for (std::uint64_t offset : offsets)
        appendBigEndian(out, offset, offsetSize);
    // The trailer is 32 bytes in a fixed order, which readers find from the end of the data: six
    // zeros, two widths, then three numbers of eight bytes.
    out.append(QByteArray(6, '\0'));
    out.append(static_cast<char>(offsetSize));
    out.append(static_cast<char>(refSize));
    appendBigEndian(out, mObjects.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

} // namespace tvx::document
