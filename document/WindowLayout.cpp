#include "document/WindowLayout.h"

#include "ui_MyDocument.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSplitter>

#include <algorithm>

namespace tvx::document {

namespace {

QString key(const QString& name)
{
    return QString::fromLatin1(WindowLayout::kSettingsGroup) + QLatin1Char('/') + name;
}

// The box layout, at any depth under the widget's parent, that holds widget.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

QBoxLayout* boxHolding(QWidget* widget)
{
    return widget->parentWidget() ? boxHolding(widget->parentWidget()->layout(), widget) : nullptr;
}

// Takes widget out of the box layout it sits in and returns its place there.
int takeFromLayout(QBoxLayout* layout, QWidget* widget)
{
    const int index = layout->indexOf(widget);
    layout->removeWidget(widget);
    return index;
}

} // namespace

WindowLayout::WindowLayout(QMainWindow& window, Ui::MyDocument& ui, QObject* parent)
    : QObject(parent), mWindow(window), mUi(ui)
{
    buildSplitters();
    layMovieSliderOverTrack();
    mPanels = {
        {QStringLiteral("playlist"), QStringLiteral("&Playlist"), mUi.leftColumn, nullptr},
        {QStringLiteral("fileInfo"), QStringLiteral("&File Information"), mUi.fileInfoBox, nullptr},
        {QStringLiteral("gsensor"), QStringLiteral("&G-Sensor"), mUi.gsDataBox, nullptr},
        {QStringLiteral("map"), QStringLiteral("&Map"), mUi.mapView, nullptr},
        {QStringLiteral("instruments"), QStringLiteral("&Instruments"), mUi.compassBox, nullptr},
    };
    // The info button is the file information's own toggle: both say the same.
    connect(mUi.infoButton, &QAbstractButton::toggled, this,
            [this](bool on) { setPanelVisible(QStringLiteral("fileInfo"), on); });
}

QSplitter* WindowLayout::makeSplitter(const QString& name, Qt::Orientation orientation, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setObjectName(name);
    splitter->setChildrenCollapsible(true);
    splitter->setHandleWidth(6);
    mSplitters.append(splitter);
    return splitter;
}

void WindowLayout::buildSplitters()
{
    // The form lays the columns out in boxes; the same widgets go into splitters here so
    // the form stays a plain description of the elements.
    auto* row = qobject_cast<QBoxLayout*>(mUi.centralWidget->layout());
    auto* main = makeSplitter(QStringLiteral("mainSplitter"), Qt::Horizontal, mUi.centralWidget);
    for (QWidget* column : {mUi.leftColumn, mUi.centreColumn, mUi.rightColumn}) {
        takeFromLayout(row, column);
        main->addWidget(column);
    }
    row->addWidget(main);
    // The playlist and the map column keep their width when the window changes size; the
    // picture takes up the change. The picture never collapses away.
    main->setStretchFactor(0, 0);
    main->setStretchFactor(1, 1);
    main->setStretchFactor(2, 0);
    main->setCollapsible(1, false);

    const auto split = [this](QWidget* column, const QString& name, QWidget* first, QWidget* second) {
        auto* box = qobject_cast<QBoxLayout*>(column->layout());
        auto* splitter = makeSplitter(name, Qt::Vertical, column);
        const int at = takeFromLayout(box, first);
        takeFromLayout(box, second);
        splitter->addWidget(first);
        splitter->addWidget(second);
        box->insertWidget(std::max(at, 0), splitter, 1);
        return splitter;
    };
    QSplitter* left = split(mUi.leftColumn, QStringLiteral("leftSplitter"), mUi.fileListBox, mUi.fileInfoBox);
    left->setStretchFactor(0, 1);
    left->setStretchFactor(1, 0);
    QSplitter* centre = split(mUi.centreColumn, QStringLiteral("centreSplitter"), mUi.loadMovieBox, mUi.gsDataBox);
    centre->setStretchFactor(0, 1);
    centre->setStretchFactor(1, 0);
    centre->setCollapsible(0, false);
    QSplitter* right = split(mUi.rightColumn, QStringLiteral("rightSplitter"), mUi.mapView, mUi.compassBox);
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 0);
}

void WindowLayout::addEventsPanel(QWidget* events)
{
    QSplitter* centre = splitter(QStringLiteral("centreSplitter"));
    const int at = centre ? centre->indexOf(mUi.gsDataBox) : -1;
    if (at < 0)
        return;
    auto* beside = makeSplitter(QStringLiteral("eventsSplitter"), Qt::Horizontal, nullptr);
    beside->addWidget(mUi.gsDataBox);
    beside->addWidget(events);
    // Both take up a change of width, the plot the most.
    beside->setStretchFactor(0, 3);
    beside->setStretchFactor(1, 1);
    beside->setCollapsible(0, true);
    beside->setCollapsible(1, true);
    centre->insertWidget(at, beside);
    centre->setStretchFactor(at, 0);
    mPanels.append({QStringLiteral("events"), QStringLiteral("&Events"), events, nullptr});
}

void WindowLayout::layMovieSliderOverTrack()
{
    // The position slider draws nothing: it takes the mouse and keys over a drawn bar that
    // shows where the movie is, and lies exactly on it. The current time and the duration
    // stand at its two ends, which leaves the transport row narrow enough for a small screen.
    QSlider* slider = mUi.movieSlider;
    QBoxLayout* box = boxHolding(slider);
    if (!box)
        return;
    auto* row = new QWidget(slider->parentWidget());
    row->setObjectName(QStringLiteral("movieSliderRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* holder = new QWidget(row);
    holder->setObjectName(QStringLiteral("movieSliderHolder"));
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* track = new QSlider(slider->orientation(), holder);
    track->setObjectName(QStringLiteral("movieSliderTrack"));
    track->setAttribute(Qt::WA_TransparentForMouseEvents);
    track->setFocusPolicy(Qt::NoFocus);
    track->setRange(slider->minimum(), slider->maximum());
    track->setValue(slider->value());
    const int at = takeFromLayout(box, slider);
    box->insertWidget(std::max(at, 0), row);
    for (QWidget* time : {mUi.currentTimeMovie, mUi.durationMovie})
        if (QBoxLayout* from = boxHolding(time))
            takeFromLayout(from, time);
    line->addWidget(mUi.currentTimeMovie);
    line->addWidget(holder, 1);
    line->addWidget(mUi.durationMovie);
    mUi.currentTimeMovie->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mUi.durationMovie->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(track, 0, 0);
    grid->addWidget(slider, 0, 0);
    slider->raise();
    connect(slider, &QSlider::rangeChanged, track, &QSlider::setRange);
    connect(slider, &QSlider::valueChanged, track, &QSlider::setValue);
    connect(slider, &QSlider::sliderMoved, track, &QSlider::setValue);
}

QList<QSplitter*> WindowLayout::splitters() const
{
    QList<QSplitter*> list;
    for (const QPointer<QSplitter>& splitter : mSplitters)
        if (splitter)
            list.append(splitter);
    return list;
}

QSplitter* WindowLayout::splitter(const QString& name) const
{
    for (QSplitter* splitter : splitters())
        if (splitter->objectName() == name)
            return splitter;
    return nullptr;
}

void WindowLayout::addPanelActions(QMenu& menu)
{
    for (Panel& panel : mPanels) {
        QAction* action = menu.addAction(panel.title);
        action->setCheckable(true);
        action->setChecked(isPanelVisible(panel.name));
        action->setObjectName(QStringLiteral("show-") + panel.name);
        const QString name = panel.name;
        connect(action, &QAction::toggled, this, [this, name](bool on) { setPanelVisible(name, on); });
        panel.action = action;
    }
}

bool WindowLayout::isPanelVisible(const QString& name) const
{
    for (const Panel& panel : mPanels)
        if (panel.name == name && panel.widget)
            return !panel.widget->isHidden();
    return false;
}

void WindowLayout::setPanelVisible(const QString& name, bool visible)
{
    for (Panel& panel : mPanels) {
        if (panel.name != name || !panel.widget)
            continue;
        panel.widget->setVisible(visible);
        if (panel.action && panel.action->isChecked() != visible)
            panel.action->setChecked(visible);
        if (panel.widget == mUi.fileInfoBox && mUi.infoButton->isChecked() != visible)
            mUi.infoButton->setChecked(visible);
    }
    // A column whose panels are all hidden gives its room to the picture, and so does
    // a splitter inside another whose panels are all hidden.
    mUi.rightColumn->setVisible(!mUi.mapView->isHidden() || !mUi.compassBox->isHidden());
    for (QSplitter* inner : splitters()) {
        if (!qobject_cast<QSplitter*>(inner->parentWidget()))
            continue;
        bool shown = false;
        for (int i = 0; i < inner->count(); ++i)
            shown = shown || !inner->widget(i)->isHidden();
        inner->setVisible(shown);
    }
    // Before the window is laid out no splitter has sizes to speak of.
    if (visible && mWindow.isVisible())
        for (const Panel& panel : mPanels)
            if (panel.name == name && panel.widget) {
                giveRoom(panel.widget);
                if (panel.widget->parentWidget() != mUi.rightColumn)
                    giveRoom(mUi.rightColumn);
            }
}

void WindowLayout::giveRoom(QWidget* widget)
{
    // A panel shown again where its splitter had left it no room (it was collapsed, or
    // hidden with its whole column) comes back at its natural size, taken from the
    // largest of its neighbours.
    for (QWidget* w = widget; w && w != &mWindow; w = w->parentWidget()) {
        auto* splitter = qobject_cast<QSplitter*>(w->parentWidget());
        if (!splitter || w->isHidden())
            continue;
        const int index = splitter->indexOf(w);
        QList<int> sizes = splitter->sizes();
        if (index < 0 || sizes.at(index) > 0)
            continue;
        const bool across = splitter->orientation() == Qt::Horizontal;
        const QSize natural = w->sizeHint().expandedTo(w->minimumSizeHint());
        const int wanted = across ? natural.width() : natural.height();
        const int largest = int(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        const int taken = std::min(wanted, std::max(0, sizes.at(largest) - 1));
        sizes[largest] -= taken;
        sizes[index] = taken;
        splitter->setSizes(sizes);
    }
}

void WindowLayout::fitToScreen()
{
    QScreen* screen = mWindow.screen() ? mWindow.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, kPreferredWidth, kPreferredHeight);
    const QSize size(std::min(kPreferredWidth, room.width()), std::min(kPreferredHeight, room.height()));
    mWindow.resize(size.expandedTo(mWindow.minimumSizeHint()).boundedTo(room.size()));
    mWindow.move(room.topLeft());
    // The playlist and the map column start at their narrowest readable width on a small
    // screen and grow a little with a larger one; the picture gets the rest.
    const int width = mWindow.width();
    const int left = std::clamp(width / 5, 190, 260);
    const int right = std::clamp(width * 3 / 10, 300, 440);
    if (QSplitter* main = splitter(QStringLiteral("mainSplitter")))
        main->setSizes({left, std::max(1, width - left - right), right});
    // The events list beside the plot: wide enough for its rows, the plot keeps the most.
    if (QSplitter* beside = splitter(QStringLiteral("eventsSplitter")); beside && beside->count() == 2) {
        const int centre = std::max(1, width - left - right);
        const int events = std::clamp(beside->widget(1)->sizeHint().width(), centre / 3, centre * 2 / 5);
        beside->setSizes({std::max(1, centre - events), events});
    }
}

void WindowLayout::restore()
{
    const QSettings settings;
    const QByteArray geometry = settings.value(key(QStringLiteral("geometry"))).toByteArray();
    if (geometry.isEmpty() || !mWindow.restoreGeometry(geometry))
        fitToScreen();
    for (QSplitter* splitter : splitters()) {
        const QByteArray state = settings.value(key(splitter->objectName())).toByteArray();
        if (!state.isEmpty())
            splitter->restoreState(state);
    }
    const QStringList hidden = settings.value(key(QStringLiteral("hiddenPanels"))).toStringList();
    for (const Panel& panel : mPanels)
        setPanelVisible(panel.name, !hidden.contains(panel.name));
}

void WindowLayout::save() const
{
    QSettings settings;
    settings.setValue(key(QStringLiteral("geometry")), mWindow.saveGeometry());
    for (QSplitter* splitter : splitters())
        settings.setValue(key(splitter->objectName()), splitter->saveState());
    QStringList hidden;
    for (const Panel& panel : mPanels)
        if (!isPanelVisible(panel.name))
            hidden.append(panel.name);
    settings.setValue(key(QStringLiteral("hiddenPanels")), hidden);
}

} // namespace tvx::document
