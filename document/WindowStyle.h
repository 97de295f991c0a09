#pragma once
// The look of the document window: the dark palette and style sheet, the colours the
// window and the playlist are given at set-up, and the transport buttons' pictures.

class QMainWindow;
class QIcon;
class QString;

namespace Ui {
class MyDocument;
}

namespace tvx::document {

void applyWindowStyle(QMainWindow& window, Ui::MyDocument& ui);

// A transport picture drawn at any size: "play", "pause", "rewind", "fastForward",
// "stop", "back5", "forward5", "capture", "info", "mute", "sound", "add", "remove",
// "previousItem", "nextItem".
QIcon transportIcon(const QString& name);

} // namespace tvx::document
