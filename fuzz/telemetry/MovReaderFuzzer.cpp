#include "FuzzInput.h"

#include "map/MapPlan.h"
#include "telemetry/MovReaderState.h"
#include "telemetry/Readers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace tvx::telemetry;
using tvx::map::MapCall;
using tvx::map::mapPlanForReading;
    ReaderState state;
    const TelemetryReading reading = readMovTelemetryFromBytes(tvx::fuzz::fileBytes(data, size), state);
    // Whatever the bytes, every block read adds five fixes and one sample.
    if (reading.gsensor && reading.fixes.size() != 5 * reading.gsensor->size()) {
        std::abort();
    }
    if (reading.outcome == ReadingOutcome::Unreadable && !mapPlanForReading(reading).calls.empty()) {
        std::abort();
    }
    return 0;
}
