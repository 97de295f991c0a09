#pragma once
// Writers of real, playable recorder movies with their telemetry where the recorder
// puts it. Both return false and say why when the file cannot be written.

#include "tools/make-fixture/FixtureOptions.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tvx::fixture {

class TelemetryPlan;

// QuickTime: one chunk of video and one of sound per second, each sound chunk followed
// by the telemetry block; the movie header at the end, the sound track last.
bool writeMov(const QString& path, const FixtureOptions& options, WrittenMovie* written, QString* error);
// RIFF AVI: five sound chunks a second, each with its fix record 98316 bytes after the
// chunk start inside a JUNK chunk; an index with absolute file offsets at the end.
bool writeAvi(const QString& path, const FixtureOptions& options, WrittenMovie* written, QString* error);

// The same, reusing a plan and frames already made (the demo writes both from one drive).
bool writeMov(const QString& path, const FixtureOptions& options, const TelemetryPlan& plan,
              const std::vector<QByteArray>& frames, WrittenMovie* written, QString* error);
bool writeAvi(const QString& path, const FixtureOptions& options, const TelemetryPlan& plan,
              const std::vector<QByteArray>& frames, WrittenMovie* written, QString* error);

// Checks the options a movie can be made from; empty when they are fine.
QString checkOptions(const FixtureOptions& options, bool avi);

} // namespace tvx::fixture
