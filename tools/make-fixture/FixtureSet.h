#pragma once
// The documented set of movies the tests use (see README.md), and the demo drive.

#include "tools/make-fixture/FixtureOptions.h"

#include <QString>

#include <functional>
#include <vector>

namespace tvx::fixture {

struct FixtureSpec {
    QString name;         // file name in the fixture folder
    QString description;  // what it holds, for the listing
    FixtureOptions options;
};

std::vector<FixtureSpec> fixtureSet();
FixtureOptions demoOptions();

// Writes a movie by its extension ("MOV" or "AVI", any case) and a JSON file beside it
// (<name>.json) with the fixes and samples written, for tests in other languages.
bool writeMovie(const QString& path, const FixtureOptions& options, WrittenMovie* written,
                QString* error);

// demo.MOV and demo.AVI from one drive. `report` gets one line per file.
bool writeDemo(const QString& dir, const std::function<void(const WrittenMovie&)>& report,
               QString* error);

// The whole set, plus not-a-movie files; one report line per file.
bool writeFixtureSet(const QString& dir, const std::function<void(const WrittenMovie&)>& report,
                     QString* error);

QString describe(const WrittenMovie& movie);

} // namespace tvx::fixture
