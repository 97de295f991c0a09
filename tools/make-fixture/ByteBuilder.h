#pragma once
// Builds container structures in memory: numbers in either byte order and nested
// size-prefixed boxes whose sizes are filled in when they close.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace tvx::fixture {

class ByteBuilder {
public:
    void u8(uint8_t v) { mBytes.append(char(v)); }
    void be16(uint16_t v)
    {
        u8(uint8_t(v >> 8));
        u8(uint8_t(v));
    }
    void be32(uint32_t v)
    {
        be16(uint16_t(v >> 16));
        be16(uint16_t(v));
    }
    void le16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void le32(uint32_t v)
    {
        le16(uint16_t(v));
        le16(uint16_t(v >> 16));
    }
    void fourcc(const char* code) { mBytes.append(code, 4); }
    void zeros(int n) { mBytes.append(n, '\0'); }
    void bytes(const QByteArray& b) { mBytes.append(b); }

    // QuickTime atom: big-endian size, then type.
    void beginAtom(const char* type)
    {
        mOpen.push_back(mBytes.size());
        be32(0);
        fourcc(type);
    }
    void endAtom()
    {
        patchBe32(mOpen.back(), uint32_t(mBytes.size() - mOpen.back()));
        mOpen.pop_back();
    }

    // RIFF chunk: type, then little-endian size of the data; data padded to even length.
    void beginChunk(const char* type)
    {
        fourcc(type);
        mOpen.push_back(mBytes.size());
        le32(0);
    }
    void endChunk()
    {
        const qsizetype at = mOpen.back();
        mOpen.pop_back();
        patchLe32(at, uint32_t(mBytes.size() - at - 4));
        if (mBytes.size() % 2)
            u8(0);
    }

    void patchBe32(qsizetype at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mBytes[at + i] = char(uint8_t(v >> (24 - 8 * i)));
    }
    void patchLe32(qsizetype at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            mBytes[at + i] = char(uint8_t(v >> (8 * i)));
    }

    qsizetype size() const { return mBytes.size(); }
    const QByteArray& data() const { return mBytes; }
    QByteArray take()
    {
        QByteArray b;
        b.swap(mBytes);
        return b;
    }

private:
    QByteArray mBytes;
    std::vector<qsizetype> mOpen;
};

} // namespace tvx::fixture
