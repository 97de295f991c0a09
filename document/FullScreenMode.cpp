/*
 * Moves the document's movie view into a separate full-screen window and back, with a floating
 * control panel above it. The first enter() builds the window and its shortcuts, and later ones
 * reuse them. enter() records the layout, index and stretch the picture had, and leave() restores
 * it from them. Keys and the panel's button act through the document or its play button, and the
 * playing state comes back through showPlaying().
 */
#include "document/FullScreenMode.h"

#include "document/EventsPanel.h"
#include "document/MyDocument.h"
#include "views/FullScreenWindow.h"
#include "views/MovieView.h"
#include "views/MyBox.h"

#include "ui_MyDocument.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QMainWindow>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace tvx::document {

FullScreenMode::FullScreenMode(MyDocument& document, Ui::MyDocument& ui)
    : QObject(&document), mDocument(document), mUi(ui)
{
    connect(&mDocument, &MyDocument::selectedMovieIsPlayingChanged, this, &FullScreenMode::showPlaying);
}

FullScreenMode::~FullScreenMode()
{
    // The picture belongs to the document window, whatever happens to this one.
    if (mActive)
        leave();
    // The window is created without a parent, so it is deleted here; the pointer is null if the
    // mode was never entered.
    delete mScreen.data();
}

void FullScreenMode::build()
{
    // Returning early also keeps the shortcuts and the button's click from being connected twice.
    if (mScreen)
        return;
    mScreen = new views::FullScreenWindow;
    mScreen->setObjectName(QStringLiteral("fullScreenWindow"));
    // Escape asks the window's action routing for toggleFullscreen: the document answers.
    mScreen->setProperty("actionDelegate", QVariant::fromValue<QObject*>(&mDocument));
    auto* layout = new QVBoxLayout(mScreen);
    layout->setContentsMargins(0, 0, 0, 0);
    mBackdrop = new views::MyBox(mScreen);
    mBackdrop->setObjectName(QStringLiteral("fullScreenBackdrop"));
    layout->addWidget(mBackdrop);
    auto* inner = new QVBoxLayout(mBackdrop);
    inner->setContentsMargins(0, 0, 0, 0);

    // The keys of the picture keep working while it fills the screen.
    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, mScreen);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    // Clicking the document's own button, not calling playback directly, means a disabled button
    // ignores the key too.
    shortcut(QKeySequence(Qt::Key_Space), [this] { mUi.playButton->click(); });
    shortcut(QKeySequence(Qt::Key_Left), [this] { mDocument.stepSeconds(-5.0); });
    shortcut(QKeySequence(Qt::Key_Right), [this] { mDocument.stepSeconds(5.0); });
    shortcut(QKeySequence(Qt::Key_F11), [this] { leave(); });
    shortcut(QKeySequence(kNextEventKey), [this] { mDocument.nextEvent(); });
    shortcut(QKeySequence(kPreviousEventKey), [this] { mDocument.previousEvent(); });

    QWidget* panel = mOverlay.window();
    // Over the picture and with it: a tool window of the full-screen one, kept on top.
    panel->setParent(mScreen, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Changing the parent leaves the panel hidden until enter() shows it.
    panel->setWindowOpacity(0.5);
    if (QAbstractButton* button = mOverlay.playPauseButton()) {
        button->setAccessibleName(QStringLiteral("Play or pause"));
        connect(button, &QAbstractButton::clicked, this, [this] { mUi.playButton->click(); });
    }
}

void FullScreenMode::toggle()
{
    if (mActive)
        leave();
    else
        enter();
}

void FullScreenMode::enter()
{
    // A second pass would record the backdrop's layout as the home and lose the way back.
    if (mActive)
        return;
    build();
    views::MovieView* picture = mUi.movieView;
    mHome = qobject_cast<QBoxLayout*>(picture->parentWidget()->layout());
    // Index and stretch must be read before removeWidget(), which drops the layout's entry for the
    // picture.
    mHomeIndex = mHome ? mHome->indexOf(picture) : -1;
    mHomeStretch = mHome && mHomeIndex >= 0 ? mHome->stretch(mHomeIndex) : 0;
    if (mHome)
        mHome->removeWidget(picture);
    mBackdrop->layout()->addWidget(picture);
    mActive = true;

    QMainWindow* window = mDocument.movieWindow();
    mScreen->setWindowTitle(window->windowTitle());
    // The window goes to the document window's screen before it is shown, so that it fills that
    // one.
    if (QScreen* screen = window->screen()) {
        mScreen->setScreen(screen);
        mScreen->setGeometry(screen->geometry());
    }
    mScreen->showFullScreen();
    mScreen->raise();
    mScreen->activateWindow();
    picture->show();
    // Changes signalled before the panel was loaded were ignored, so the current state is set
    // here.
    showPlaying(mDocument.selectedMovieIsPlaying());
    mOverlay.window()->show();
    placeOverlay();
    emit activeChanged(true);
}

void FullScreenMode::placeOverlay()
{
    QWidget* panel = mOverlay.window();
    panel->adjustSize();
    const QRect screen = mScreen->geometry();
    // On a 1920x1080 screen at the origin, a 400x100 panel goes to x = 959 - 200 = 759 and y =
    // 1079 - 100 - 48 = 931.
    panel->move(screen.center().x() - panel->width() / 2, screen.bottom() - panel->height() - 48);
    panel->raise();
}

void FullScreenMode::leave()
{
    if (!mActive)
        return;
    mActive = false;
    views::MovieView* picture = mUi.movieView;
    mBackdrop->layout()->removeWidget(picture);
    if (mHome) {
        picture->setParent(mHome->parentWidget());
        // An index of -1, for a picture not found directly in the layout, becomes 0 and puts it
        // first.
        mHome->insertWidget(std::max(mHomeIndex, 0), picture, mHomeStretch);
        picture->show();
    }
    mOverlay.window()->hide();
    mScreen->hide();
    QMainWindow* window = mDocument.movieWindow();
    window->raise();
    window->activateWindow();
    // Emitted last, when the picture is out of the full-screen window and isActive() is already
    // false.
    emit activeChanged(false);
}

void FullScreenMode::showPlaying(bool playing)
{
    // The state can change before the panel is loaded, and then there is no button to update. The
    // tip names what a click will do.
    if (QAbstractButton* button = mOverlay.isWindowLoaded() ? mOverlay.playPauseButton() : nullptr)
        button->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

} // namespace tvx::document
