#include "views/WindowOfItsOwn.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWindow>

namespace tvx::views {

namespace {

// Keeps the hosting window inside its place: a child of the place's native window, of its
// size, shown with it; and the place hidden while the widget is.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* place, QWidget* host, QWidget* widget) : QObject(place), mPlace(place), mHost(host), mWidget(widget)
    {
        place->installEventFilter(this);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!mPlace || !mHost || !mWidget)
            return false;
        if (watched == mWidget.data()) {
            if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent)
                mPlace->setVisible(!mWidget->isHidden());
            return false;
        }
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    void follow()
    {
        // Qt parents an embedded window to the top-level's window, at its corner: its
        // place is the container's own native window.
        QWindow* placeWindow = mPlace->windowHandle();
        if (!placeWindow || !mHost->windowHandle())
            return;
        if (mHost->windowHandle()->parent() != placeWindow)
            mHost->windowHandle()->setParent(placeWindow);
        mHost->setGeometry(QRect(QPoint(0, 0), mPlace->size()));
        if (mPlace->isVisible() && !mHost->isVisible())
            mHost->show();
    }

    QPointer<QWidget> mPlace;
    QPointer<QWidget> mHost;
    QPointer<QWidget> mWidget;
};

} // namespace

QWidget* hostInWindowOfItsOwn(QWidget* widget, QSplitter* splitter)
{
    if (!widget || !splitter || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const int index = splitter->indexOf(widget);
    if (index < 0)
        return nullptr;
    const bool hidden = widget->isHidden();
    auto* host = new QWidget(splitter->window(), Qt::Window | Qt::FramelessWindowHint);
    // Shown inside the window, it must not take the focus from it.
    host->setAttribute(Qt::WA_ShowWithoutActivating);
    host->setObjectName(widget->objectName() + QStringLiteral("Window"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    widget->setVisible(!hidden);
    host->winId();
    QWidget* place = QWidget::createWindowContainer(host->windowHandle());
    place->setObjectName(widget->objectName() + QStringLiteral("Place"));
    place->setAttribute(Qt::WA_NativeWindow);
    place->setMinimumSize(widget->minimumSize());
    place->setSizePolicy(widget->sizePolicy());
    place->setFocusPolicy(Qt::NoFocus);
    splitter->insertWidget(index, place);
    place->setVisible(!hidden);
    new PlaceKeeper(place, host, widget);
    return host;
}

} // namespace tvx::views
