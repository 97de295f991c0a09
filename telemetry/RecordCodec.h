#pragma once
// Validation, descrambling and decoding of one stored fix record.

#include "telemetry/GpsRecords.h"

#include <QByteArrayView>

#include <optional>

namespace tvx::telemetry {

// The record from its 52 stored bytes; nullopt when fewer bytes are given.
std::optional<GPS_BINARY_INFO> recordFromBytes(QByteArrayView bytes);

// True when both check bytes match the record as stored.
bool validateChecksum(GPS_BINARY_INFO record);

// The record with both scrambled ranges undone (the keys are taken before any byte changes).
GPS_BINARY_INFO descramble(GPS_BINARY_INFO stored);

// The fields of a descrambled record; dateTime is left empty.
GPS_NMEA_INFO decodeRecord(const GPS_BINARY_INFO& descrambled);

} // namespace tvx::telemetry
