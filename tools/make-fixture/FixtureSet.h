#pragma once
// The documented set of movies the tests use (see README.md). The demo drive is written
// beside them (DemoMovies.h).

#include "tools/make-fixture/DemoMovies.h"
#include "tools/make-fixture/FixtureOptions.h"

#include <QString>

#include <functional>
#include <vector>

namespace tvx::fixture {

struct FixtureSpec {
    QString name;        // file name in the fixture folder
    QString description; // what it holds, for the listing
    FixtureOptions options;
};

std::vector<FixtureSpec> fixtureSet();

// Writes a movie by its extension ("MOV" or "AVI", any case) and its description beside it
// (writeMovieDescription).
bool writeMovie(const QString& path, const FixtureOptions& options, WrittenMovie* written, QString* error);

// The whole set, plus not-a-movie files; one report line per file.
bool writeFixtureSet(const QString& dir, const std::function<void(const WrittenMovie&)>& report, QString* error);

QString describe(const WrittenMovie& movie);

} // namespace tvx::fixture
