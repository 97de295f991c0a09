#pragma once
// A top-level window for a full-screen movie. It takes keyboard focus even without a title
// bar, and Escape sends toggleFullscreen(QObject* sender) to the first object along the
// action chain that has that slot (see actionTarget).

#include <QWidget>

namespace tvx::views {

// The first object that has the slot `signature` (normalised, e.g. "toggleFullscreen(QObject*)"),
// searched in this order: the focus widget of `window` (or of the active window when window
// is null) and its parent widgets up to the window; then the window's QObject parents; then the application's active window and its QObject
// parents; then the application object. A window may name a delegate that is no widget (its
// document) in its dynamic property "actionDelegate" (a QObject*): it is asked, with its own
// QObject parents, right after that window. Null when none has it.
QObject* actionTarget(const char* signature, QWidget* window);

class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenWindow(QWidget* parent = nullptr);

    bool canBecomeKeyWindow() const { return true; }

public slots:
    // Sends toggleFullscreen(sender) to the action target; nothing happens without one.
    void cancelOperation(QObject* sender = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tvx::views
