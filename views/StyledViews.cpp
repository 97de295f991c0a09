/*
 * Draws what three stock widgets leave to the program: a table without background fill or grid, a
 * box of solid black, and a slider with clip marks. The table clears two flags that styling can
 * set again, so it does so on change events and checks once more before painting. The slider
 * paints the marks alone; setMarks stores them and asks for the repaint.
 */
#include "views/MovieFileTableView.h"
#include "views/MyBox.h"
#include "views/MyMovieSlider.h"
#include "views/SliderClicks.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tvx::views {

MovieFileTableView::MovieFileTableView(QWidget* parent) : QTableView(parent)
{
    clearBackground();
}

void MovieFileTableView::clearBackground()
{
    // The viewport's background fill is drawing of the base class, too; a style sheet
    // gives it back whenever the style is applied again.
    viewport()->setAutoFillBackground(false);
    setShowGrid(false);
}

void MovieFileTableView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The base class has handled the event by now, so a fill restored on the way is cleared after
    // it, not before.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        clearBackground();
}

void MovieFileTableView::paintEvent(QPaintEvent* event)
{
    if (viewport()->autoFillBackground() || showGrid())
        clearBackground();
    QTableView::paintEvent(event);
}

void MyBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRect& dirty : event->region())
        painter.fillRect(dirty, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f));
}

MyMovieSlider::MyMovieSlider(QWidget* parent) : QSlider(parent)
{
    jumpToClicks(this);
}

MyMovieSlider::MyMovieSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    jumpToClicks(this);
}

void MyMovieSlider::setMarks(std::optional<int> in, std::optional<int> out)
{
    if (in == mIn && out == mOut)
        return;
    mIn = in;
    mOut = out;
    update();
}

void MyMovieSlider::paintEvent(QPaintEvent* /*event*/)
{
    // Bar and knob are drawn beneath; only the clip's marks are this slider's own.
    if (!mIn && !mOut)
        return;
    QPainter painter(this);
    // The last pixel is width - 1, so the maximum stays visible: in a slider 101 wide with range
    // 0..1000, 250 falls at x = 25.
    const int span = std::max(1, width() - 1);
    const auto x = [&](int value) { return QStyle::sliderPositionFromValue(minimum(), maximum(), value, span); };
    const QColor mark(0xf0, 0xb4, 0x29);
    if (mIn || mOut) {
        // A missing mark leaves that side open: with just an in mark the band runs to the maximum.
        const int from = x(mIn.value_or(minimum()));
        const int to = x(mOut.value_or(maximum()));
        QColor band = mark;
        band.setAlpha(90);
        painter.fillRect(QRect(QPoint(from, height() / 2 - 2), QPoint(to, height() / 2 + 2)), band);
    }
    painter.setPen(QPen(mark, 2));
    for (const std::optional<int>& value : {mIn, mOut})
        if (value)
            painter.drawLine(x(*value), 0, x(*value), height());
}

} // namespace tvx::views
