#pragma once
// A slider that draws neither bar nor knob but tracks the mouse and emits its signals as a
// plain QSlider does (an invisible scrubber laid over a drawn one). A click on it jumps
// to the place clicked.

#include <QSlider>

namespace tvx::views {

class MyMovieSlider : public QSlider {
    Q_OBJECT
public:
    explicit MyMovieSlider(QWidget* parent = nullptr);
    explicit MyMovieSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tvx::views
