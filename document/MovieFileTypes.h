#pragma once
// The movie files the player's open panels offer and its drops take: every container of
// the telemetry reader table, then the other types the player plays without telemetry.

#include <QString>

namespace tvx::document {

// "Movies (*.mov *.MOV *.avi *.AVI *.mp4 ...)": a reader's extensions in both cases.
QString movieNameFilter();

// Whether a file's name is one of those types, in any letter case: what the panels offer
// is also what a drop or a paste may add.
bool isMovieFileName(const QString& fileName);

} // namespace tvx::document
