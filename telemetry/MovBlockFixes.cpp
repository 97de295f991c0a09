#include "telemetry/MovBlockFixes.h"

#include "telemetry/SequenceUnwrapper.h"

#include <algorithm>

namespace tvx::telemetry {
namespace {

// The entry a slot repeats: the last one taken, or, before any, a fix marked not valid.
GPS_NMEA_INFO repeatOfLast(const GpsInfoList& fixList)
{
    return fixList.empty() ? GPS_NMEA_INFO{} : fixList.back();
}

} // namespace

void takeBlockFixes(const GpsInfoList& sorted, ReaderState& state, ReferencePosition& reference, GpsInfoList& fixList)
{
    const std::size_t m = sorted.size();
    const std::size_t taken = std::min(m, kFixesPerBlock);
    if (taken > 0) {
        SequenceUnwrapper unwrapper;
        unwrapper.start(sorted[m - taken].sequenceNumber);
        for (std::size_t i = m - taken; i < m; ++i) {
            GPS_NMEA_INFO fix = sorted[i];
            const int32_t unwrapped = unwrapper.feed(fix.sequenceNumber);
            if (unwrapped > state.previousSequenceNumber) {
                reference.check(fix);
                state.previousSequenceNumber = unwrapped;
                state.previousDateTime = fix.dateTime;
                fixList.push_back(std::move(fix));
            } else {
                // Until this reading has taken a fix, the entry
                // before is a placeholder whose counter means nothing.
                GPS_NMEA_INFO repeat = reference.anyChecked() ? repeatOfLast(fixList) : GPS_NMEA_INFO{};
                if (reference.anyChecked()) {
                    state.previousSequenceNumber = unwrapper.feed(repeat.sequenceNumber);
                }
                state.previousDateTime = repeat.dateTime;
                fixList.push_back(std::move(repeat));
            }
        }
    }
    // A block with fewer than five valid fixes still fills its second: the missing slots
    // repeat the last entry, and the counter stays where the last taken fix left it.
    for (std::size_t slot = taken; slot < kFixesPerBlock; ++slot) {
        GPS_NMEA_INFO repeat = repeatOfLast(fixList);
        state.previousDateTime = repeat.dateTime;
        fixList.push_back(std::move(repeat));
    }
}

} // namespace tvx::telemetry
