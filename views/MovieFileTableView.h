#pragma once
// A table view that paints no background and no grid of its own: only its rows draw
// themselves (their cells, the selection and, while dragging, the drop indicator), so
// whatever lies behind the table shows around and between them. It lays out and selects
// rows as a plain QTableView.

#include <QTableView>

namespace tvx::views {

class MovieFileTableView : public QTableView {
    Q_OBJECT
public:
    explicit MovieFileTableView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void clearBackground();
};

} // namespace tvx::views
