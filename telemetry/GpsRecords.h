#pragma once
// The telemetry records as the recorder stores them and as the player uses them.

#include <QDateTime>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace tvx::telemetry {

static_assert(std::endian::native == std::endian::little,
              "the stored records are little-endian and are read by copying their bytes");

// One stored fix, exactly as it lies in the movie file (after descrambling the fields
// hold their values; the check bytes are tested on the record as stored).
struct GPS_BINARY_INFO {
    uint8_t reserved0;
    uint8_t sequenceNumber; // wraps from 255 to 0
    uint8_t reserved2[2];
    uint32_t dateWord; // bits 0-4 day, 5-8 month, 9-20 year
    uint32_t timeWord; // bits 0-5 second, 6-11 minute, 12-16 hour
    uint8_t fixFlag;   // non-zero: the receiver had a fix
    uint8_t reserved13[3];
    int32_t latitude; // 1e-7 degree, north positive
    uint8_t key1;     // as stored: XOR key of bytes 0-27
    uint8_t reserved21[3];
    int32_t longitude; // 1e-7 degree, east positive
    uint8_t key2;      // as stored: XOR key of bytes 28-51
    uint8_t reserved29[3];
    uint16_t speed; // cm/s
    uint8_t reserved34[2];
    uint16_t course; // 1/100 degree
    uint8_t reserved38[2];
    int32_t reserved40;
    uint16_t reserved44;
    uint8_t reserved46[2];
    int8_t reserved48;
    uint8_t reserved49;
    uint8_t check1;
    uint8_t check2;
};
static_assert(sizeof(GPS_BINARY_INFO) == 52);
static_assert(offsetof(GPS_BINARY_INFO, latitude) == 16);
static_assert(offsetof(GPS_BINARY_INFO, key1) == 20);
static_assert(offsetof(GPS_BINARY_INFO, longitude) == 24);
static_assert(offsetof(GPS_BINARY_INFO, key2) == 28);
static_assert(offsetof(GPS_BINARY_INFO, speed) == 32);
static_assert(offsetof(GPS_BINARY_INFO, course) == 36);
static_assert(offsetof(GPS_BINARY_INFO, check1) == 50);
static_assert(offsetof(GPS_BINARY_INFO, check2) == 51);

constexpr std::size_t kStoredRecordSize = sizeof(GPS_BINARY_INFO);

// One decoded fix.
struct GPS_NMEA_INFO {
    uint8_t sequenceNumber = 0;
    uint32_t hour = 0;
    uint32_t minute = 0;
    uint32_t second = 0;
    char status = 'V';     // 'A' valid, 'V' not valid
    float latitude = 0.0f; // decimal degrees x 100, south negative
    char nsIndex = 'N';
    float longitude = 0.0f; // decimal degrees x 100, west negative
    char ewIndex = 'E';
    float speedKnots = 0.0f;
    float course = 0.0f; // degrees, not reduced to 0..360
    uint32_t year = 0;
    uint32_t month = 0;
    uint32_t day = 0;
    QDateTime dateTime; // local time; invalid when the fields make no date and time
};

// One G-sensor sample, in g.
struct GSENSOR_INFO {
    float gsX = 0.0f;
    float gsY = 0.0f;
    float gsZ = 0.0f;
};

} // namespace tvx::telemetry
