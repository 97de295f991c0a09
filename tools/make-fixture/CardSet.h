#pragma once
// A recorder's card as the drive tests and the scan benchmark use it: drives of
// consecutive clips with gaps between them, a parked clip, a clip without a fix, a clip
// with a wrong clock, a damaged clip, and the traps of a real card (a hidden folder, a
// link back up the tree, the same clip by a second path and as a copy).

#include "tools/make-fixture/FixtureOptions.h"

#include <QString>

#include <functional>

namespace tvx::fixture {

bool writeCard(const QString& dir, const std::function<void(const WrittenMovie&)>& report, QString* error);

// count one-minute clips of one long drive, each its own file, for the scan benchmark;
// frames small and few, so that the telemetry is most of what a scan reads.
bool writeClipRun(const QString& dir, int count, int clipSeconds,
                  const std::function<void(const WrittenMovie&)>& report, QString* error);

} // namespace tvx::fixture
