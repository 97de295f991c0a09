#pragma once
// A slider that draws neither bar nor knob but tracks the mouse and emits its signals as a
// plain QSlider does (an invisible scrubber laid over a drawn one). A click on it jumps
// to the place clicked.

#include <QSlider>

#include <optional>

namespace tvx::views {

class MyMovieSlider : public QSlider {
    Q_OBJECT
public:
    explicit MyMovieSlider(QWidget* parent = nullptr);
    explicit MyMovieSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The clip's in and out marks, in the slider's values; drawn as ticks with the
    // stretch between them.
    void setMarks(std::optional<int> in, std::optional<int> out);
    std::optional<int> markIn() const { return mIn; }
    std::optional<int> markOut() const { return mOut; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> mIn;
    std::optional<int> mOut;
};

} // namespace tvx::views
