#pragma once
// The sound of a synthetic movie: an engine hum that follows the speed, 16-bit PCM.

#include "tools/make-fixture/TelemetryPlan.h"

#include <QByteArray>

namespace tvx::fixture {

class EngineSound {
public:
    EngineSound(const TelemetryPlan& plan, int sampleRate, int channels, bool littleEndian);

    // The next `frames` sample frames (all channels), continuing the last call.
    QByteArray next(int frames);

private:
    const TelemetryPlan& mPlan;
    int mSampleRate = 8000;
    int mChannels = 1;
    bool mLittleEndian = true;
    long mPosition = 0; // sample frames written so far
    double mPhase = 0.0;
};

} // namespace tvx::fixture
