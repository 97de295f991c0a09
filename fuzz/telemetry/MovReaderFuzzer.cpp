#include "FuzzInput.h"

#include "telemetry/MovReaderState.h"
#include "telemetry/Readers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace tvx::telemetry;
    ReaderState state;
    const TelemetryReading reading = readMovTelemetryFromBytes(tvx::fuzz::fileBytes(data, size), state);
    // Whatever the bytes, every block read adds five fixes and one sample.
    if (reading.gsensor && reading.fixes.size() != 5 * reading.gsensor->size()) {
        std::abort();
    }
    // Nothing of an unreadable file is used: no list, so no plot and no map call either.
    if (reading.outcome == ReadingOutcome::Unreadable && (!reading.fixes.empty() || reading.gsensor)) {
        std::abort();
    }
    return 0;
}
