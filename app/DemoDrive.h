#pragma once
// The demo drive shown when the player starts with nothing to open: a synthetic MOV and
// AVI with telemetry, written once into the user's cache folder.

#include <QStringList>

namespace tvx::app {

// The paths of demo.MOV and demo.AVI, written when missing; empty when they cannot be.
QStringList demoDriveFiles(QString* error = nullptr);

} // namespace tvx::app
