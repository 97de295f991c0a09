#pragma once
// The telemetry of a synthetic movie: the drive, the fixes and G-sensor samples taken
// from it, and the bytes the recorder would store for them.

#include "tools/make-fixture/Drive.h"
#include "tools/make-fixture/FixtureOptions.h"
#include "tools/make-fixture/RecordEncoder.h"

#include <QByteArray>

#include <vector>

namespace tvx::fixture {

constexpr int kRecordsPerBlock = 30;
constexpr int kBlockBytes = 1580;

class TelemetryPlan {
public:
    explicit TelemetryPlan(const FixtureOptions& options);

    // Drive state at movie time t, on the fifth-of-a-second grid (what a frame shows).
    const DriveState& stateAt(double t) const;
    // The fix that stands for movie time t, or null before the first one (t < 1).
    const WrittenFix* fixAt(double t) const;

    const std::vector<WrittenFix>& fixes() const { return mFixes; }
    const std::vector<WrittenSample>& samples() const { return mSamples; }

    // MOV: the 1580-byte block written after sound chunk k (30 records + trailer).
    QByteArray movBlock(int k) const;
    // AVI: the record stored for sound chunk i (five a second).
    StoredRecord aviRecord(int i) const;

private:
    WrittenFix makeFix(long index, const DriveState& state, bool farAway) const;
    StoredRecord storedForBlock(long index) const;

    FixtureOptions mOptions;
    std::vector<DriveState> mStates;  // one per fifth of a second, from time 0
    std::vector<WrittenFix> mFixes;   // fix i stands for time 1 + i / 5
    std::vector<WrittenFix> mPreRoll; // older records of the first block, newest last
    std::vector<WrittenSample> mSamples;
};

} // namespace tvx::fixture
