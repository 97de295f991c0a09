/*
 * Runs the AVI reader over one fuzz input and aborts if its reading breaks a rule.
 */
#include "FuzzInput.h"

#include "telemetry/Readers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace tvx::telemetry;
    const TelemetryReading reading = readAviTelemetryFromBytes(tvx::fuzz::fileBytes(data, size));
    if (reading.gsensor || reading.plotRecordCount) {
        std::abort(); // AVI files carry no G-sensor data
    }
    // An outcome of Telemetry promises at least one fix.
    if (reading.outcome == ReadingOutcome::Telemetry && reading.fixes.empty()) {
        std::abort();
    }
    return 0;
}
