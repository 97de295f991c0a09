/*
 * Checks the process-wide GPS and G-sensor lists: null after a reset, swapped as a whole on
 * publishing, and updated by publishReading according to a reading's outcome. The tests share that
 * store, so each resets it first, and within a test every step builds on the lists left by the one
 * before.
 */
#include "telemetry/Reading.h"

#include <gtest/gtest.h>

using namespace tvx::telemetry;

TEST(TelemetryStore, ListsAreAbsentAtStartAndReplacedWhole)
{
    resetTelemetryStoreForTesting();
    EXPECT_EQ(gGPSInfoList(), nullptr);
    EXPECT_EQ(gGSensorList(), nullptr);

    publishGSensorList({{1.0f, 2.0f, 3.0f}});
    // Keeps the first list alive across the next publish, so its unchanged size can be checked.
    auto before = gGSensorList();
    publishGSensorList({});
    EXPECT_EQ(before->size(), 1u) << "a published list is never changed, only replaced";
    EXPECT_TRUE(gGSensorList()->empty());
}

TEST(TelemetryStore, ReadingPublishesAsItsOutcomeSays)
{
    resetTelemetryStoreForTesting();
    TelemetryReading mov;
    mov.reader = "mov";
    mov.outcome = ReadingOutcome::Telemetry;
    mov.fixes.resize(5);
    mov.gsensor = GSensorList(1);
    publishReading(mov);
    ASSERT_EQ(gGPSInfoList()->size(), 5u);
    ASSERT_EQ(gGSensorList()->size(), 1u);

    TelemetryReading none;
    none.reader = "avi";
    none.outcome = ReadingOutcome::NoTelemetry;
    publishReading(none);
    EXPECT_TRUE(gGPSInfoList()->empty());
    EXPECT_EQ(gGSensorList()->size(), 1u) << "no telemetry leaves the G-sensor list as it was";

    TelemetryReading unreadable;
    unreadable.reader = "mov";
    unreadable.outcome = ReadingOutcome::Unreadable;
    // Three fixes that would show up in the list, empty since the previous step, if they were
    // published.
    unreadable.fixes.resize(3);
    publishReading(unreadable);
    EXPECT_TRUE(gGPSInfoList()->empty()) << "an unreadable file replaces neither list";

    TelemetryReading otherType; // a movie type without telemetry: nothing is read
    otherType.outcome = ReadingOutcome::NoTelemetry;
    // Puts a non-empty list in place first; a reading with no reader name must leave it untouched,
    // unlike the "avi" one above.
    publishGPSInfoList(GpsInfoList(5));
    publishReading(otherType);
    EXPECT_EQ(gGPSInfoList()->size(), 5u);
}
