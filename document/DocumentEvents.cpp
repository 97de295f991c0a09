/*
 * Searches for driving events again when its input changes and announces each search. A new
 * reading is searched in any case, new thresholds only when one of the four values differs;
 * without a reading the list is emptied and changed is still sent.
 */
#include "document/DocumentEvents.h"

namespace tvx::document {

void DocumentEvents::setReading(telemetry::ReadingPtr reading)
{
    mReading = std::move(reading);
    find();
}

void DocumentEvents::setThresholds(const events::EventThresholds& thresholds)
{
    if (thresholds.brakingG == mThresholds.brakingG && thresholds.accelerationG == mThresholds.accelerationG
        && thresholds.turnG == mThresholds.turnG && thresholds.impactG == mThresholds.impactG)
        return;
    mThresholds = thresholds;
    find();
}

void DocumentEvents::find()
{
    mEvents.clear();
    if (mReading)
        mEvents = events::findDrivingEvents(mReading->fixes, mReading->gsensor ? &*mReading->gsensor : nullptr,
                                            mThresholds);
    emit changed();
}

} // namespace tvx::document
