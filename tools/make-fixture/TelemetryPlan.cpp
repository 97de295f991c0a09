#include "tools/make-fixture/TelemetryPlan.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tvx::fixture {
namespace {

constexpr double kGravity = 9.80665;

uint16_t clampU16(double v)
{
    return uint16_t(std::clamp(std::lround(v), 0L, 65535L));
}

} // namespace

TelemetryPlan::TelemetryPlan(const FixtureOptions& options) : mOptions(options)
{
    const int seconds = std::max(options.durationSeconds, 0);
    // Fixes run one second ahead of the movie, so sample until two seconds past the end.
    const int skipped = std::max(options.driveOffsetSeconds, 0) * kSamplesPerSecond;
    mStates = simulateDrive(options.drive, options.region, (seconds + 2) * kSamplesPerSecond + skipped);
    mStates.erase(mStates.begin(), mStates.begin() + skipped);

    const long fixCount = long(seconds) * kSamplesPerSecond;
    mFixes.reserve(fixCount);
    for (long i = 0; i < fixCount; ++i)
        mFixes.push_back(makeFix(i, mStates[i + kSamplesPerSecond], options.farFirstFix && i == 0));

    // The recorder was running before the clip began: standing at the start point.
    DriveState parked = mStates.front();
    parked.speed = 0.0;
    for (long i = -(kRecordsPerBlock - kSamplesPerSecond); i < 0; ++i)
        mPreRoll.push_back(makeFix(i, parked, false));

    if (options.failingRecords) {
        // Every seventh fix, none in the first second: a damaged first record leaves the
        // AVI reader nothing to repeat, and in the first MOV block it would let a record
        // from before the clip take its place.
        for (long i = kSamplesPerSecond; i < fixCount; ++i)
            mFixes[i].damaged = (i % 7 == 3);
    }

    for (int k = 0; k < seconds; ++k) {
        const DriveState& s = mStates[(k + 1) * kSamplesPerSecond];
        // X across the car (right positive), Y along it, Z up with gravity and road bumps.
        const double lateral = s.speed * (s.yawRate * 3.14159265358979 / 180.0) / kGravity;
        const double along = s.acceleration / kGravity + s.knockG;
        // A knock from behind throws the car up on its springs as well.
        const double bump = (s.speed > 0.5 ? 0.05 * std::sin(k * 1.7) : 0.0) + s.knockG / 2.0;
        WrittenSample sample;
        const double g[3] = {lateral, along, 1.0 + bump};
        for (int a = 0; a < 3; ++a) {
            sample.counts[a] = gSensorCount(g[a]);
            sample.g[a] = gSensorValue(sample.counts[a]);
        }
        mSamples.push_back(sample);
    }
}

WrittenFix TelemetryPlan::makeFix(long index, const DriveState& state, bool farAway) const
{
    WrittenFix fix;
    fix.sequenceNumber = uint8_t(((mOptions.startSequence + index) % 256 + 256) % 256);
    // The time words hold whole seconds: all five fixes of a group share one.
    const long second = long(std::floor(1.0 + double(index) / kSamplesPerSecond));
    fix.time = mOptions.startTime.toUTC().addSecs(second);
    fix.valid = !mOptions.noFix;
    if (fix.valid) {
        fix.latitudeE7 = int32_t(std::lround((state.latitude + (farAway ? 8.0 : 0.0)) * 1e7));
        fix.longitudeE7 = int32_t(std::lround(state.longitude * 1e7));
        fix.speedCmPerSecond = clampU16(state.speed * 100.0);
        fix.courseHundredths = uint16_t(clampU16(state.heading * 100.0) % 36000);
    }

    RecordFields f;
    f.sequenceNumber = fix.sequenceNumber;
    const QDate d = fix.time.date();
    const QTime t = fix.time.time();
    f.year = uint32_t(d.year());
    f.month = uint32_t(d.month());
    f.day = uint32_t(d.day());
    f.hour = uint32_t(t.hour());
    f.minute = uint32_t(t.minute());
    f.second = uint32_t(t.second());
    f.fix = fix.valid;
    f.latitudeE7 = fix.latitudeE7;
    f.longitudeE7 = fix.longitudeE7;
    f.speedCmPerSecond = fix.speedCmPerSecond;
    f.courseHundredths = fix.courseHundredths;
    f.key1 = key1For(fix.sequenceNumber);
    f.key2 = key2For(fix.sequenceNumber);
    fix.stored = encodeRecord(f);
    return fix;
}

const DriveState& TelemetryPlan::stateAt(double t) const
{
    const long n = std::clamp(long(std::floor(t * kSamplesPerSecond + 1e-9)), 0L, long(mStates.size()) - 1);
    return mStates[n];
}

const WrittenFix* TelemetryPlan::fixAt(double t) const
{
    const long i = long(std::floor(t * kSamplesPerSecond + 1e-9)) - kSamplesPerSecond;
    if (i < 0 || i >= long(mFixes.size()))
        return nullptr;
    return &mFixes[i];
}

StoredRecord TelemetryPlan::storedForBlock(long index) const
{
    if (index < 0) {
        const long p = long(mPreRoll.size()) + index;
        return mPreRoll[std::max(p, 0L)].stored;
    }
    return mFixes[index].stored;
}

QByteArray TelemetryPlan::movBlock(int k) const
{
    const long newest = long(k) * kSamplesPerSecond + kSamplesPerSecond - 1;
    const long oldest = newest - kRecordsPerBlock + 1;

    // The recorder keeps a ring of 30 records: record n sits in slot n mod 30.
    std::array<StoredRecord, kRecordsPerBlock> ring{};
    for (long n = oldest; n <= newest; ++n) {
        StoredRecord r = storedForBlock(n);
        const bool isNewest = n > newest - kSamplesPerSecond;
        if (mOptions.failingRecords) {
            // Damaged older copies in a few ring; a damaged one of the five newest makes
            // the reader fall back on an older record.
            if (!isNewest && ((n * 7 + k) % 5 == 0))
                r = damaged(r);
            if (isNewest && n >= 0 && mFixes[std::size_t(n)].damaged)
                r = damaged(r);
        }
        ring[std::size_t(((n % kRecordsPerBlock) + kRecordsPerBlock) % kRecordsPerBlock)] = r;
    }

    if (mOptions.shuffle) {
        std::mt19937 rng(uint32_t(1000 + k));
        std::shuffle(ring.begin(), ring.end(), rng);
        // Repeat a few older records over others, never touching the five newest.
        std::vector<int> older;
        for (int s = 0; s < kRecordsPerBlock; ++s) {
            const uint8_t seq = uint8_t(ring[s][1] ^ ring[s][20]);
            const uint8_t newestSeq = uint8_t(storedForBlock(newest)[1] ^ storedForBlock(newest)[20]);
            if (uint8_t(newestSeq - seq) >= kSamplesPerSecond)
                older.push_back(s);
        }
        for (std::size_t i = 0; i + 1 < older.size() && i < 6; i += 2)
            ring[older[i]] = ring[older[i + 1]];
    }

    QByteArray block(kBlockBytes, '\0');
    for (int s = 0; s < kRecordsPerBlock; ++s)
        std::copy(ring[s].begin(), ring[s].end(), block.begin() + s * 52);
    if (k >= 0 && k < int(mSamples.size())) {
        for (int a = 0; a < 3; ++a) {
            const uint32_t c = mSamples[k].counts[a];
            for (int b = 0; b < 4; ++b)
                block[1560 + a * 4 + b] = char(uint8_t(c >> (8 * b)));
        }
    }
    return block;
}

StoredRecord TelemetryPlan::aviRecord(int i) const
{
    const WrittenFix& fix = mFixes[std::size_t(i)];
    return fix.damaged ? damaged(fix.stored) : fix.stored;
}

} // namespace tvx::fixture
