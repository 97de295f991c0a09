#include "views/MovieFileTableView.h"
#include "views/MyBox.h"
#include "views/MyMovieSlider.h"
#include "views/SliderClicks.h"

#include <QPaintEvent>
#include <QPainter>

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

void MyMovieSlider::paintEvent(QPaintEvent* /*event*/) {}

} // namespace tvx::views
