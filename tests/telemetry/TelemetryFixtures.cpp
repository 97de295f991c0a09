/*
 * Builds byte-exact synthetic telemetry for the tests, from single 52-byte records up to whole MOV
 * and AVI files held in memory. A PlainFix is packed, scrambled and given check bytes by
 * encodeRecord; blockRecords makes thirty of these with consecutive counters, and the two builders
 * place such records where their tables or index lead. The MOV path records each chunk and block
 * position while it appends, so its offset table describes the bytes really written. The append
 * helpers keep the byte orders apart: big-endian for MOV atoms and the skip field, little-endian
 * for the block's G-sensor words and the AVI index.
 */
#include "TelemetryFixtures.h"

#include <algorithm>
#include <cstring>

namespace tvx::telemetry::testing {

std::vector<int> countersOf(const GpsInfoList& fixes)
{
    std::vector<int> counters;
    for (const GPS_NMEA_INFO& fix : fixes) {
        counters.push_back(fix.sequenceNumber);
    }
    return counters;
}

std::string statusesOf(const GpsInfoList& fixes)
{
    std::string statuses;
    for (const GPS_NMEA_INFO& fix : fixes) {
        statuses += fix.status;
    }
    return statuses;
}

// Two running sums modulo 256: a adds the bytes, b adds every intermediate a, so b also depends on
// the order of the bytes. If only byte 0 is 1, a ends at 1 and b at 50, which stores 255 - 51 =
// 204 and 50. Fifty zero bytes give 255 and 0, so a record of 52 zeros does not match. Bytes 50
// and 51 of the input are overwritten; the first 50 must be filled by the caller.
QByteArray withCheckBytes(QByteArray bytes)
{
    bytes.resize(52);
    uint8_t a = 0, b = 0;
    for (int i = 0; i < 50; ++i) {
        a = static_cast<uint8_t>(a + static_cast<uint8_t>(bytes[i]));
        b = static_cast<uint8_t>(b + a);
    }
    bytes[50] = static_cast<char>(255 - static_cast<uint8_t>(a + b));
    bytes[51] = static_cast<char>(b);
    return bytes;
}

QByteArray noiseRecord(std::mt19937& random)
{
    QByteArray bytes(52, '\0');
    // Random bytes match their check bytes about once in 65536 draws, so a matching draw is thrown
    // away and repeated. The generator is taken by reference: successive calls continue one
    // sequence, repeatable from the caller's seed.
    do {
        for (char& byte : bytes) {
            byte = static_cast<char>(random() & 0xFF);
        }
    } while (withCheckBytes(bytes.first(50)) == bytes);
    return bytes;
}

PlainFix quickTimeChanceFix()
{
    PlainFix fix;
    fix.sequenceNumber = 215;
    // In units of 1e-7 degree this is about -188.36, beyond the -90 to 90 a latitude can have,
    // while the longitude of about 58.29 and the month, day and time are all in range.
    fix.latitude = -1883604700;
    fix.longitude = 582911800;
    fix.speed = 64221;
    fix.course = 41811;
    fix.year = 2271;
    fix.month = 10;
    fix.day = 23;
    fix.hour = 17;
    fix.minute = 14;
    fix.second = 18;
    fix.key1 = 0x3D;
    fix.key2 = 0x8E;
    return fix;
}

QByteArray encodeRecord(const PlainFix& fix)
{
    GPS_BINARY_INFO plain{};
    plain.sequenceNumber = fix.sequenceNumber;
    // Day takes the low 5 bits, month the next 4, year the rest: 2024-05-17 gives 1036288 + 160 +
    // 17 = 1036465. Nothing is masked, so a month above 15 or a day above 31 would spill into its
    // neighbour.
    plain.dateWord = (fix.year << 9) | (fix.month << 5) | fix.day;
    // Six bits each for second and minute, the hour above them: 10:20:30 gives 40960 + 1280 + 30 =
    // 42270.
    plain.timeWord = (fix.hour << 12) | (fix.minute << 6) | fix.second;
    plain.fixFlag = fix.valid ? 1 : 0;
    plain.latitude = fix.latitude;
    plain.longitude = fix.longitude;
    plain.speed = fix.speed;
    plain.course = fix.course;
    QByteArray bytes(52, '\0');
    std::memcpy(bytes.data(), &plain, 52);
    // Bytes 0 to 27 take key1 and bytes 28 to 49 take key2. The check bytes are computed
    // afterwards, over the scrambled bytes, so they can be verified without knowing the keys.
    for (int i = 0; i < 50; ++i) {
        bytes[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ (i < 28 ? fix.key1 : fix.key2));
    }
    return withCheckBytes(bytes);
}

QByteArray damagedRecord(const PlainFix& fix)
{
    QByteArray bytes = encodeRecord(fix);
    // Adding one always changes the byte, since 255 becomes 0 in the cast; the scrambled content
    // stays intact, so only the check fails.
    bytes[51] = static_cast<char>(static_cast<uint8_t>(bytes[51]) + 1);
    return bytes;
}

std::vector<QByteArray> blockRecords(uint8_t newest, const PlainFix& base, const std::vector<int>& damaged)
{
    std::vector<QByteArray> records;
    for (int r = 0; r < 30; ++r) {
        PlainFix fix = base;
        // The cast wraps the counter: with newest 5, record 0 gets 5 - 29 = -24, stored as 232,
        // and record 29 gets 5.
        fix.sequenceNumber = static_cast<uint8_t>(newest - 29 + r);
        fix.second = static_cast<uint32_t>(r % 60);
        const bool bad = std::find(damaged.begin(), damaged.end(), r) != damaged.end();
        records.push_back(bad ? damagedRecord(fix) : encodeRecord(fix));
    }
    return records;
}

void appendBe16(QByteArray& out, uint16_t v)
{
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xFF));
}

void appendBe32(QByteArray& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(static_cast<char>((v >> shift) & 0xFF));
    }
}

void appendLe32(QByteArray& out, uint32_t v)
{
    for (int shift = 0; shift <= 24; shift += 8) {
        out.append(static_cast<char>((v >> shift) & 0xFF));
    }
}

// Overwrites four bytes in place and never grows the array, so at + 4 must not exceed its size.
void putBe32(QByteArray& out, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[static_cast<qsizetype>(at) + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    }
}

QByteArray smhdAtom()
{
    QByteArray atom;
    appendBe32(atom, 16);
    atom.append("smhd");
    atom.append(QByteArray(8, '\0'));
    return atom;
}

QByteArray stsdAtom(uint16_t channels, uint32_t rateValue)
{
    // p is the type code: p + 36 channels, p + 42 packet size and rate integer.
    QByteArray atom;
    // Size field, type code and 48 bytes of content: 32 + 2 + 4 + 4 + 6. A change to any append
    // below must keep this sum.
    appendBe32(atom, 4 + 4 + 48);
    atom.append("stsd");
    atom.append(QByteArray(32, '\0')); // p + 4 .. p + 35
    appendBe16(atom, channels);        // p + 36
    atom.append(QByteArray(4, '\0'));  // p + 38 sample size, compression id
    // One 32-bit write covers two 16-bit fields; with a rateValue below 65536 the packet size is
    // zero and the rate integer holds the whole value.
    appendBe32(atom, rateValue);       // p + 42
    atom.append(QByteArray(6, '\0'));
    return atom;
}

// The atom's size follows the offsets, but count is written as given, so a test can declare more
// or fewer entries than exist, or a negative number.
QByteArray stcoAtom(int32_t count, const std::vector<uint32_t>& offsets)
{
    QByteArray atom;
    appendBe32(atom, static_cast<uint32_t>(16 + 4 * offsets.size()));
    atom.append("stco");
    appendBe32(atom, 0);                            // p + 4 version and flags
    appendBe32(atom, static_cast<uint32_t>(count)); // p + 8
    for (uint32_t offset : offsets) {               // p + 12 + 4e
        appendBe32(atom, offset);
    }
    return atom;
}

MovFile MovBuilder::build() const
{
    MovFile file;
    file.bytes.append(QByteArray(32, '\0')); // stands for the file's header and video
    for (const MovBlock& block : blocks) {
        // The offset has to be taken before the audio is appended. With the default 16 audio bytes
        // and skip 3, the first chunk is at 32 and its records start at 32 + 16 + 48 + 3 = 99; the
        // next chunk follows at 1679.
        const auto chunk = static_cast<uint32_t>(file.bytes.size());
        file.chunkOffsets.push_back(chunk);
        file.bytes.append(QByteArray(static_cast<qsizetype>(audioBytes()), '\0'));
        file.bytes.append(QByteArray(2, '\0'));
        appendBe16(file.bytes, block.skip);
        file.bytes.append(QByteArray(44 + block.skip, '\0'));
        file.blockPositions.push_back(static_cast<uint32_t>(file.bytes.size()));
        QByteArray records;
        for (const QByteArray& record : block.records) {
            records.append(record);
        }
        // Thirty records of 52 bytes. Shorter lists are filled with zeros, which fail the check,
        // and longer ones are cut, so the G-sensor words stay 1560 bytes after the block position.
        records.resize(1560, '\0');
        file.bytes.append(records);
        appendLe32(file.bytes, block.gx);
        appendLe32(file.bytes, block.gy);
        appendLe32(file.bytes, block.gz);
        file.bytes.append(QByteArray(8, '\0'));
    }
    file.bytes.append(QByteArray(static_cast<qsizetype>(paddingBeforeTables), '\0'));
    file.tailStart = static_cast<std::size_t>(file.bytes.size());
    if (tables) {
        file.bytes.append(*tables);
    } else {
        file.bytes.append(smhdAtom());
        file.bytes.append(stsdAtom(channels, rateValue));
        file.bytes.append(stcoAtom(static_cast<int32_t>(file.chunkOffsets.size()), file.chunkOffsets));
    }
    file.bytes.append(QByteArray(24, '\0')); // atoms after the sample table
    return file;
}

QByteArray AviBuilder::build() const
{
    // Entry k's chunk lies at 100 k; its record 98316 bytes further on.
    constexpr int stride = 100;
    constexpr int distance = 98316;
    // The file is sized up front so that each record can be copied to a fixed place: entry 2 has
    // its chunk at 200 and its record at 98516. Records must stay within the 100-byte stride, or
    // the next one overwrites their end.
    QByteArray file(static_cast<qsizetype>(distance + stride * entries.size() + 64), '\0');
    std::memcpy(file.data(), "RIFF", 4);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const QByteArray& record = entries[k].record;
        std::memcpy(file.data() + distance + stride * k, record.constData(), static_cast<std::size_t>(record.size()));
    }
    if (!withIndex) {
        return file;
    }
    file.append("idx1");
    // Sixteen bytes per index entry, doubled when a video entry precedes each sound entry. The
    // zeros appended last are not counted.
    appendLe32(file, static_cast<uint32_t>(entries.size() * (videoEntries ? 32 : 16)));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (videoEntries) {
            file.append("00dc");
            appendLe32(file, 0x10);
            appendLe32(file, static_cast<uint32_t>(stride * k + 8));
            appendLe32(file, 64);
        }
        file.append("01wb");
        appendLe32(file, 0);
        // An override changes only what the index says; the record itself stays at its regular
        // place.
        appendLe32(file, static_cast<uint32_t>(entries[k].offsetOverride.value_or(static_cast<int32_t>(stride * k))));
        appendLe32(file, 98000);
    }
    file.append(QByteArray(16, '\0'));
    return file;
}

} // namespace tvx::telemetry::testing
