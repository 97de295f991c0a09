#pragma once
// A table view that paints nothing of its own (no background, grid or delegate-drawn cells);
// widgets placed in it (setIndexWidget) still draw themselves, and it lays out and selects
// rows as a plain QTableView.

#include <QTableView>

namespace tvx::views {

class MovieFileTableView : public QTableView {
    Q_OBJECT
public:
    explicit MovieFileTableView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tvx::views
