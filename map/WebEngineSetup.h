#pragma once
// What the web engine needs before the QApplication exists. Call it first thing in
// main() and in every test that makes a web view.

#include <QByteArray>

namespace tvx::map {

// Appends --no-sandbox to QTWEBENGINE_CHROMIUM_FLAGS when the process runs as root (the
// engine refuses to start as root otherwise; as any other user the sandbox stays on) and
// shares OpenGL contexts between the web view and the movie's QOpenGLWidget.
void prepareWebEngineEnvironment();

// The flags with --no-sandbox added once when runningAsRoot; unchanged otherwise.
QByteArray chromiumFlagsFor(const QByteArray& existingFlags, bool runningAsRoot);

} // namespace tvx::map
