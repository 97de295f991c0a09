/*
 * Paints a label's text shortened in the middle when it is too wide. shownText() measures the
 * room, and paintEvent() compares its result with text() to choose between QLabel's painting and
 * its own.
 */
#include "views/ElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace tvx::views {

QString ElidedLabel::shownText() const
{
    // A negative indent, QLabel's default, counts as none: contents 100 wide with margin 2 leave
    // 96.
    const int width = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, width));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * margin(), hint.height());
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (shown == text()) {
        // It fits: the label paints itself, selection and all.
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // visualAlignment() swaps left and right for right-to-left layouts.
    style()->drawItemText(&painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()),
                          QStyle::visualAlignment(layoutDirection(), alignment()), option.palette, isEnabled(), shown,
                          foregroundRole());
}

} // namespace tvx::views
