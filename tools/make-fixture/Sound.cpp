/*
 * Makes 16-bit sound from a sine and two overtones, with a pitch taken from the plan's speed.
 * Position and phase carry over between calls to next, so consecutive chunks join without a jump
 * in the wave. The plan is held by reference and must outlive the object.
 */
#include "tools/make-fixture/Sound.h"

#include <cmath>

namespace tvx::fixture {

EngineSound::EngineSound(const TelemetryPlan& plan, int sampleRate, int channels, bool littleEndian)
    : mPlan(plan), mSampleRate(sampleRate), mChannels(channels), mLittleEndian(littleEndian)
{}

QByteArray EngineSound::next(int frames)
{
    QByteArray out(qsizetype(frames) * mChannels * 2, '\0');
    auto* data = reinterpret_cast<unsigned char*>(out.data());
    double pitch = 0.0;
    for (int i = 0; i < frames; ++i, ++mPosition) {
        // The pitch follows the speed in steps of a twentieth of a second.
        if (i % (mSampleRate / 20 > 0 ? mSampleRate / 20 : 1) == 0) {
            const double t = double(mPosition) / mSampleRate;
            // Standing still gives 45 Hz, and a speed of 20 gives 45 + 80 = 125 Hz.
            pitch = 45.0 + mPlan.stateAt(t).speed * 4.0;
        }
        mPhase += 2.0 * 3.14159265358979 * pitch / mSampleRate;
        if (mPhase > 6.28318530717958)
            mPhase -= 6.28318530717958;
        // The weights add up to 1, so no sample exceeds 2500.
        const double v = 0.6 * std::sin(mPhase) + 0.3 * std::sin(2.0 * mPhase) + 0.1 * std::sin(3.0 * mPhase);
        const auto sample = int16_t(std::lround(v * 2500.0));
        for (int c = 0; c < mChannels; ++c) {
            unsigned char* at = data + (qsizetype(i) * mChannels + c) * 2;
            const auto u = uint16_t(sample);
            at[mLittleEndian ? 0 : 1] = uint8_t(u);
            at[mLittleEndian ? 1 : 0] = uint8_t(u >> 8);
        }
    }
    return out;
}

} // namespace tvx::fixture
