/*
 * Settles key ownership by walking from the focused widget up through its parents; the first
 * recognised kind of control answers from a fixed key set.
 */
#include "document/FocusKeys.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tvx::document {

namespace {

bool isVerticalListKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End
           || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

bool isEditingKey(int key)
{
    // Page Up and Page Down are left out, so a text field answers false for them where a list or
    // slider answers true.
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
           || key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

bool focusedControlUsesKey(const QWidget* focus, int key)
{
    // A field inside a composite control (the editor of a date field) stands for it.
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w))
            return isVerticalListKey(key);
        if (qobject_cast<const QAbstractSlider*>(w))
            return isVerticalListKey(key) || key == Qt::Key_Left || key == Qt::Key_Right;
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
            || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
            || qobject_cast<const QPlainTextEdit*>(w))
            return isEditingKey(key);
        // The window itself is the last widget tested, so a control in a parent window never
        // answers for a dialog's focus. A null focus skips the loop and gives false.
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace tvx::document
