#pragma once
// The CSV form: one header line, then one row per entry of each file's fix list
// (repeats and 'V' fixes included), in list order.

#include "tools/tvx-telemetry/FileReading.h"

#include <string>

namespace tvx::tools {

// file,index,sequenceNumber,hour,minute,second,status,latitude,nsIndex,longitude,
// ewIndex,speedKnots,course,year,month,day,dateTime  (index counts from 0 within the
// file; latitude and longitude are degrees x 100 as recorded; dateTime is local time,
// empty when the fields make no date)
std::string csvHeader();
// The rows of one file, each ending in a line feed.
std::string csvRows(const FileReading& fileReading);

} // namespace tvx::tools
