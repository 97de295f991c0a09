#pragma once
// The movie files the player's open panels offer: every container of the telemetry reader
// table, then the other types the player plays without telemetry.

#include <QString>

namespace tvx::document {

// "Movies (*.mov *.MOV *.avi *.AVI *.mp4 ...)": a reader's extensions in both cases.
QString movieNameFilter();

} // namespace tvx::document
