#pragma once
// Loads the form "FullScreenOverlayWindow" on first use and makes it a frameless,
// half-transparent panel that is dragged by its background, with a play/pause button whose
// picture does not change while it is pressed.

#include <QAbstractButton>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace tvx::views {

class FullScreenOverlayWindowController : public QObject {
    Q_OBJECT
public:
    explicit FullScreenOverlayWindowController(QObject* parent = nullptr);
    ~FullScreenOverlayWindowController() override;

    // The overlay window, loaded on first call.
    QWidget* window();
    bool isWindowLoaded() const { return mWindow != nullptr; }
    QAbstractButton* playPauseButton() const { return mPlayPauseButton; }

protected:
    virtual void windowDidLoad();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> mWindow;
    QPointer<QAbstractButton> mPlayPauseButton;
    QPoint mDragOffset;
    bool mDragging = false;
};

} // namespace tvx::views
