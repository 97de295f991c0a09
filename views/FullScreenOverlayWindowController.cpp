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
    delete window_.data();
}

QWidget* FullScreenOverlayWindowController::window()
{
    if (!window_) {
        auto* loaded = new QWidget(nullptr);
        Ui::FullScreenOverlayWindow form;
        form.setupUi(loaded);
        window_ = loaded;
        playPauseButton_ = form.playPauseButton;
        windowDidLoad();
    }
    return window_;
}

void FullScreenOverlayWindowController::windowDidLoad()
{
    window_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window_->setWindowOpacity(0.5);
    window_->installEventFilter(this);
    if (playPauseButton_) {
        // Pressing the button must not swap its picture: every mode and state shows the
        // normal one. The style's pressed look of the button itself stays.
        const QIcon icon = playPauseButton_->icon();
        if (!icon.isNull()) {
            QIcon steady;
            for (const QSize& size : icon.availableSizes()) {
                const QPixmap normal = icon.pixmap(size, QIcon::Normal, QIcon::Off);
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
                    for (QIcon::State state : {QIcon::Off, QIcon::On})
                        steady.addPixmap(normal, mode, state);
            }
            playPauseButton_->setIcon(steady);
        }
    }
}

bool FullScreenOverlayWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        // Dragged by its background: presses on the button never reach the window.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                dragging_ = true;
                dragOffset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                window_->move(mouse->globalPosition().toPoint() - dragOffset_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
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
