/*
 * Finds the object that handles a named slot and lets Escape in a full-screen window reach it.
 * keyPressEvent() hands the key to cancelOperation(), which asks actionTarget() for a receiver and
 * invokes it; actionTarget() runs firstWithSlot() from one starting point after another and stops
 * at the first hit.
 */
#include "views/FullScreenWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>

namespace tvx::views {

namespace {

bool hasSlot(const QObject* object, const char* signature)
{
    // indexOfMethod() compares the text exactly and also covers inherited methods, so the
    // signature must already be normalised.
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

QObject* firstWithSlot(QObject* start, const char* signature)
{
    for (QObject* object = start; object; object = object->parent()) {
        if (hasSlot(object, signature))
            return object;
        // A window's delegate (a document that is no widget) comes right after the window.
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->isWindow()) {
            // Without the property the value is a null pointer, and the loop below ends at once.
            QObject* delegate = widget->property("actionDelegate").value<QObject*>();
            for (QObject* d = delegate; d; d = d->parent())
                if (hasSlot(d, signature))
                    return d;
        }
    }
    return nullptr;
}

} // namespace

QObject* actionTarget(const char* signature, QWidget* window)
{
    // Must stay alive for the whole search, since slot points into its bytes.
    const QByteArray normalised = QMetaObject::normalizedSignature(signature);
    const char* slot = normalised.constData();
    QWidget* top = window ? window : QApplication::activeWindow();
    if (top) {
        QWidget* focus = top->focusWidget();
        // The application's focus widget counts only if it lies in the same window; otherwise the
        // search would start in another one.
        if (!focus && QApplication::focusWidget() && QApplication::focusWidget()->window() == top->window())
            focus = QApplication::focusWidget();
        // The focus widget's parents lead to the window and then to whatever owns it.
        if (QObject* found = firstWithSlot(focus ? focus : top, slot))
            return found;
        if (focus)
            if (QObject* found = firstWithSlot(top, slot))
                return found;
    }
    QWidget* active = QApplication::activeWindow();
    // Skipped when it is the window just searched.
    if (active && active != top)
        if (QObject* found = firstWithSlot(active, slot))
            return found;
    if (hasSlot(qApp, slot))
        return qApp;
    return nullptr;
}

FullScreenWindow::FullScreenWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setFocusPolicy(Qt::StrongFocus);
}

void FullScreenWindow::cancelOperation(QObject* sender)
{
    QObject* target = actionTarget("toggleFullscreen(QObject*)", this);
    if (target)
        QMetaObject::invokeMethod(target, "toggleFullscreen", Qt::DirectConnection, Q_ARG(QObject*, sender));
}

void FullScreenWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape counts; with Shift held, for instance, the key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelOperation(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tvx::views
