#pragma once
// An ordinary camera's movie data that passes the recorder's two check bytes by chance,
// as about one 52-byte slot in 65,536 does: one record off the globe at an impossible
// speed (as read from a real QuickTime sample), and one that could be a fix but has no
// other record whose counter follows it. Neither may make the movie read as a drive.

#include "tools/make-fixture/RecordEncoder.h"

#include <QByteArray>

namespace tvx::fixture {

// 188 degrees south, 1248 knots, in the year 2271.
StoredRecord offTheGlobeRecord();
// A fix in Tokyo at the start time, alone.
StoredRecord loneFixRecord(const FixtureOptions& options);

// What an ordinary camera might write after a sound chunk, where the recorder writes
// its block: two bytes, a skip length L, 44 + L bytes and 1580 bytes, all noise that
// fails the check except for the given record among the 1580. The same seed gives the
// same bytes.
QByteArray cameraDataWith(const StoredRecord& record, unsigned seed);

} // namespace tvx::fixture
