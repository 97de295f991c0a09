#pragma once
// The five fixes a MOV telemetry block adds to the fix list: its five newest valid fixes,
// a stale one replaced by a repeat of the entry before it.

#include "telemetry/MovReaderState.h"
#include "telemetry/ReferencePosition.h"

namespace tvx::telemetry {

inline constexpr std::size_t kFixesPerBlock = 5;

// sorted: the block's valid fixes, oldest first. Appends exactly five entries to fixList.
void takeBlockFixes(const GpsInfoList& sorted, ReaderState& state, ReferencePosition& reference, GpsInfoList& fixList);

} // namespace tvx::telemetry
