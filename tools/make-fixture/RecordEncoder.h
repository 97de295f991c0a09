#pragma once
// The recorder's stored fix record and G-sensor counts, written the way the recorder
// writes them: fields, scrambling with two key bytes, then the two check bytes.

#include "tools/make-fixture/FixtureOptions.h"

#include <array>
#include <cstdint>

namespace tvx::fixture {

using StoredRecord = std::array<uint8_t, 52>;

struct RecordFields {
    uint8_t sequenceNumber = 0;
    uint32_t year = 0, month = 0, day = 0;
    uint32_t hour = 0, minute = 0, second = 0;
    bool fix = false;
    int32_t latitudeE7 = 0;
    int32_t longitudeE7 = 0;
    uint16_t speedCmPerSecond = 0;
    uint16_t courseHundredths = 0;
    uint8_t key1 = 0; // XOR key of bytes 0-27
    uint8_t key2 = 0; // XOR key of bytes 28-51
};

StoredRecord encodeRecord(const RecordFields& fields);

// The check the reader makes on a stored record.
bool checkBytesMatch(const StoredRecord& stored);

// A copy whose check fails: one data byte changed after the check bytes were set.
StoredRecord damaged(const StoredRecord& stored);

// Keys that vary from record to record, as a recorder's would.
uint8_t key1For(uint8_t sequenceNumber);
uint8_t key2For(uint8_t sequenceNumber);

// 1/64 g per step, ones'-complement sign: 0..128 positive, 129..254 negative.
uint32_t gSensorCount(double g);
double gSensorValue(uint32_t count);

} // namespace tvx::fixture
