#pragma once
// The look of the document window: the dark palette and style sheet, the colours the
// window and the playlist are given at set-up, and the transport buttons' pictures.

class QMainWindow;
class QIcon;
class QPalette;
class QString;

namespace Ui {
class MyDocument;
}

namespace tvx::document {

// Also gives the application the window's palette, which its dialogs then follow.
void applyWindowStyle(QMainWindow& window, Ui::MyDocument& ui);

// The dark palette of the window and of every dialog: light text on dark ground in each
// colour group, dimmed (still legible) when disabled.
QPalette readablePalette();

// A transport picture drawn at any size: "play", "pause", "rewind", "fastForward",
// "stop", "back5", "forward5", "capture", "info", "mute", "sound", "add", "remove",
// "previousItem", "nextItem".
QIcon transportIcon(const QString& name);

} // namespace tvx::document
