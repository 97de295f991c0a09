/*
 * Builds a see-through panel from its form the first time window() is called, then steers it by
 * filtering its events. window() fills both guarded pointers before it calls windowDidLoad(),
 * which relies on them to set the flags, the opacity, the filter and the button's icon. From then
 * on eventFilter() turns left presses, moves and releases on the panel into a drag.
 */
#include "views/FullScreenOverlayWindowController.h"

#include "ui_FullScreenOverlayWindow.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMouseEvent>
#include <QWidget>

namespace tvx::views {

FullScreenOverlayWindowController::FullScreenOverlayWindowController(QObject* parent) : QObject(parent) {}

FullScreenOverlayWindowController::~FullScreenOverlayWindowController()
{
    // The window is created without a parent, so no parent deletes it; the pointer is null if it
    // has gone already, and deleting null does nothing.
    delete mWindow.data();
}

QWidget* FullScreenOverlayWindowController::window()
{
    // The guarded pointer turns null when the window is destroyed, so the next call builds a new
    // one.
    if (!mWindow) {
        auto* loaded = new QWidget(nullptr);
        Ui::FullScreenOverlayWindow form;
        form.setupUi(loaded);
        mWindow = loaded;
        mPlayPauseButton = form.playPauseButton;
        windowDidLoad();
    }
    return mWindow;
}

void FullScreenOverlayWindowController::windowDidLoad()
{
    mWindow->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    mWindow->setWindowOpacity(0.5);
    mWindow->installEventFilter(this);
    if (mPlayPauseButton) {
        // Pressing the button must not swap its picture: every mode and state shows the
        // normal one. The style's pressed look of the button itself stays.
        const QIcon icon = mPlayPauseButton->icon();
        if (!icon.isNull()) {
            QIcon steady;
            for (const QSize& size : icon.availableSizes()) {
                const QPixmap normal = icon.pixmap(size, QIcon::Normal, QIcon::Off);
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
                    for (QIcon::State state : {QIcon::Off, QIcon::On})
                        steady.addPixmap(normal, mode, state);
            }
            mPlayPauseButton->setIcon(steady);
        }
    }
}

bool FullScreenOverlayWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mWindow) {
        // Dragged by its background: presses on the button never reach the window.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                mDragging = true;
                // Global positions are used because local ones shift as the window moves. A press
                // at (500, 300) with the frame's corner at (420, 260) keeps (80, 40); a move to
                // (510, 300) then puts the corner at (430, 260).
                mDragOffset = mouse->globalPosition().toPoint() - mWindow->frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (mDragging) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                mWindow->move(mouse->globalPosition().toPoint() - mDragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (mDragging) {
                mDragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tvx::views
