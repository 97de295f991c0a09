#pragma once
// A slider that draws neither bar nor knob but tracks the mouse and emits its signals as a
// plain QSlider does (an invisible scrubber laid over a drawn one).

#include <QSlider>

namespace tvx::views {

class MyMovieSlider : public QSlider {
    Q_OBJECT
public:
    using QSlider::QSlider;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tvx::views
