#pragma once
// A one-line label that shows a text too long for it with an ellipsis in the middle
// (a path keeps its start and its file name) instead of cutting it off; text() is the
// whole text. It asks for no more width than an ellipsis, so it never widens its window.

#include <QLabel>

namespace tvx::views {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as it is shown at the present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tvx::views
