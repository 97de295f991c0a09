/*
 * Turns window events into calls to handlers the owner may set, so the answers come from outside;
 * with none set, closing is allowed, drops are ignored and keys go to QMainWindow.
 */
#include "document/DocumentWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace tvx::document {

DocumentWindow::DocumentWindow(QWidget* parent) : QMainWindow(parent)
{
    setAcceptDrops(true);
}

void DocumentWindow::toggleFullscreen(QObject* sender)
{
    emit fullscreenToggleRequested(sender);
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open when the handler answers false.
    if (closeHandler && !closeHandler()) {
        event->ignore();
        return;
    }
    event->accept();
}

void DocumentWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only if the drag was accepted on entering.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void DocumentWindow::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls() || !fileDropHandler)
        return;
    fileDropHandler(event->mimeData()->urls());
    event->acceptProposedAction();
}

void DocumentWindow::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler && keyHandler(*event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace tvx::document
