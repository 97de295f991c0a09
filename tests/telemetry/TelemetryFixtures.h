#pragma once
// Small synthetic movie files for the reader tests: a record encoder (the inverse of the
// decoder), a MOV laid out as sound chunks followed by their telemetry blocks and a tail
// with the sound track's tables, and an AVI whose index points at its records.

#include "telemetry/TelemetryStore.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tvx::telemetry::testing {

// A fix list in the terms the cases are written in: its counters, its status letters.
std::vector<int> countersOf(const GpsInfoList& fixes);
std::string statusesOf(const GpsInfoList& fixes);

struct PlainFix {
    uint8_t sequenceNumber = 0;
    int32_t latitude = 250000000; // 1e-7 degree
    int32_t longitude = 1215000000;
    bool valid = true;
    uint16_t speed = 0;
    uint16_t course = 0;
    uint32_t year = 2024, month = 5, day = 17;
    uint32_t hour = 10, minute = 20, second = 30;
    uint8_t key1 = 0x5A;
    uint8_t key2 = 0xC3;
};

// 52 stored bytes: scrambled with the fix's keys, with matching check bytes.
QByteArray encodeRecord(const PlainFix& fix);
// The same record with a check byte that no longer matches.
QByteArray damagedRecord(const PlainFix& fix);
// Any 50 bytes with the check bytes made to match.
QByteArray withCheckBytes(QByteArray first50);
// 52 bytes of an ordinary movie's data: random, failing the check.
QByteArray noiseRecord(std::mt19937& random);
// The record that passed its check bytes by chance in a QuickTime sample movie: the
// receiver has a fix, 188 degrees south, at 1248 knots.
PlainFix quickTimeChanceFix();

// A block's 30 records: counters newest - 29 .. newest (wrapping), otherwise like base;
// every record valid unless listed in damaged (indices into the block).
std::vector<QByteArray> blockRecords(uint8_t newest, const PlainFix& base = {}, const std::vector<int>& damaged = {});

struct MovBlock {
    std::vector<QByteArray> records; // 30 stored records (fewer are padded with zeros)
    uint32_t gx = 0, gy = 64, gz = 255;
    uint16_t skip = 3;
};

void appendBe16(QByteArray& out, uint16_t value);
void appendBe32(QByteArray& out, uint32_t value);
void appendLe32(QByteArray& out, uint32_t value);
void putBe32(QByteArray& out, std::size_t at, uint32_t value);

QByteArray smhdAtom();
QByteArray stsdAtom(uint16_t channels, uint32_t rateValue);
QByteArray stcoAtom(int32_t count, const std::vector<uint32_t>& offsets);

struct MovFile {
    QByteArray bytes;
    std::vector<uint32_t> chunkOffsets;
    std::vector<uint32_t> blockPositions;
    std::size_t tailStart = 0; // where the tables begin
};

class MovBuilder {
public:
    uint16_t channels = 1;
    uint32_t rateValue = 8; // audioBytes 16
    std::vector<MovBlock> blocks;
    std::size_t paddingBeforeTables = 0; // to make files longer than the tail window
    // The tables; when empty, smhd, stsd and stco for the chunks, in that order.
    std::optional<QByteArray> tables;

    uint32_t audioBytes() const { return channels * rateValue * 2u; }
    MovFile build() const;
};

struct AviEntry {
    AviEntry(QByteArray stored, std::optional<int32_t> offset = std::nullopt)
        : record(std::move(stored)), offsetOverride(offset)
    {}
    QByteArray record; // stored record (52 bytes); empty: no record bytes written
    std::optional<int32_t> offsetOverride;
};

class AviBuilder {
public:
    std::vector<AviEntry> entries;
    bool withIndex = true;
    bool videoEntries = true; // "00dc" entries between the sound ones
    QByteArray build() const;
};

} // namespace tvx::telemetry::testing
