#pragma once
// The demo drive (a MOV and an AVI of one drive in Tokyo) and the description written beside
// each synthetic movie. The player writes the demo with these alone, without the test set.

#include "tools/make-fixture/FixtureOptions.h"

#include <QString>

#include <functional>

namespace tvx::fixture {

FixtureOptions demoOptions();

// demo.MOV and demo.AVI from one drive. `report` gets one line per file.
bool writeDemo(const QString& dir, const std::function<void(const WrittenMovie&)>& report, QString* error);

// True for a path ending in .avi (any case): such a movie is written as AVI, any other as MOV.
bool isAviPath(const QString& path);

// A JSON file beside the movie (<name>.json) with the fixes and samples written, for tests
// in other languages.
bool writeMovieDescription(const QString& moviePath, const WrittenMovie& movie, QString* error);

} // namespace tvx::fixture
