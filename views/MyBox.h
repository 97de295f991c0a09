#pragma once
// A box that paints the part being redrawn in opaque black, with no border or title.

#include <QFrame>

namespace tvx::views {

class MyBox : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tvx::views
