// The window's own controls driven as a user drives them, with mouse and key events on the
// shown window: dragging and moving playlist rows, the keys of a focused list, slider or
// field, the position slider, the transport buttons, mute, captures and control names.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/MyDocument.h"

#include "ui_MyDocument.h"

#include "views/ElidedLabel.h"
#include "views/MovieView.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;

namespace {

PlaylistItem itemFor(const QString& path)
{
    return PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path));
}

QStringList names(const QList<PlaylistItem>& items)
{
    QStringList list;
    for (const PlaylistItem& item : items)
        list.append(item.localizedName());
    return list;
}

struct Window {
    QList<QPointer<FakeMovie>> movies;
    std::unique_ptr<MyDocument> document;

    Window()
    {
        document = std::make_unique<MyDocument>([this](const QUrl& url) {
            auto* movie = new FakeMovie(url);
            movies.append(movie);
            return movie;
        });
        document->setPresentsErrorsInDialogs(false);
    }
    Ui::MyDocument& ui() const { return *document->ui(); }
    QWidget* window() const { return document->movieWindow(); }
    FakeMovie* movie() const { return qobject_cast<FakeMovie*>(document->selectedMovie()); }
    bool show() const
    {
        window()->show();
        window()->activateWindow();
        return QTest::qWaitForWindowActive(window());
    }
    void setPlaylist(const QStringList& paths)
    {
        QList<PlaylistItem> items;
        for (const QString& path : paths)
            items.append(itemFor(path));
        document->setPlaylist(items);
        document->setDocumentEdited(false);
    }
    // Sends a key to the control that has the focus (none: the window), with the window
    // active so that its shortcuts apply.
    bool key(QWidget* focus, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        if (!show())
            return false;
        if (focus) {
            focus->setFocus(Qt::OtherFocusReason);
            if (!QTest::qWaitFor([focus] { return focus->hasFocus(); }, 1000))
                return false;
        } else if (QWidget* had = QApplication::focusWidget()) {
            had->clearFocus();
        }
        QTest::keyClick(focus ? focus : window(), Qt::Key(key), modifiers);
        return true;
    }
    // Plays the first row's movie, loaded with the given duration, at the given time.
    FakeMovie* playFirst(double duration, double at)
    {
        document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{0}});
        FakeMovie* fake = movie();
        fake->load(duration);
        fake->setTime(at);
        return fake;
    }
    // Clicks the first row, then each of the others with Ctrl held.
    void clickRows(const QList<int>& rows) const
    {
        for (int i = 0; i < rows.size(); ++i)
            QTest::mouseClick(ui().fileListTableView->viewport(), Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier, rowCentre(rows.at(i)));
    }
    QPoint rowCentre(int row) const
    {
        QTableView* table = ui().fileListTableView;
        return table->visualRect(table->model()->index(row, 0)).center();
    }
};

// Counts the drops a widget gets.
class DropCounter : public QObject {
public:
    explicit DropCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int drops = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Drop)
            ++drops;
        return false;
    }
};

// Drags with the mouse from one point of a widget to another. QDrag runs a loop of its
// own once the drag has started: the rest of the gesture is sent from inside that loop.
// The drop goes to whatever window the display has at that place, so the window comes
// to the top first: other tests may have theirs on the same display. Answers whether
// the drop arrived.
bool dragWithMouse(QWidget* from, QPoint start, QWidget* to, QPoint end)
{
    auto* counter = new DropCounter(to);
    const auto attempt = [&] {
        from->window()->raise();
        from->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(from->window()))
            return;
        QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
        bool inDragLoop = false;
        QTimer::singleShot(0, to, [&] {
            inDragLoop = true;
            const QPoint via = (start + end) / 2;
            QTest::mouseMove(to, via);
            QTest::mouseMove(to, end);
            QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, end);
        });
        // Moves past the drag distance start the drag; the call returns once it is over.
        for (int step = 1; step <= 4 && !inDragLoop; ++step)
            QTest::mouseMove(from, start + QPoint(0, step * QApplication::startDragDistance()));
        if (!inDragLoop) // no drag started: finish the gesture as a plain move
            QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, end);
    };
    for (int tries = 0; tries < 3 && counter->drops == 0; ++tries)
        attempt();
    const bool arrived = counter->drops == 1;
    delete counter;
    return arrived;
}

// Where a fraction of the slider's range lies on its bar.
QPoint pointOnSlider(const QSlider& slider, double fraction)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.state |= QStyle::State_Horizontal;
    const QRect groove = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const QRect knob = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const int span = groove.width() - knob.width();
    return QPoint(groove.left() + knob.width() / 2 + int(std::lround(fraction * span)), slider.height() / 2);
}

const QStringList kThree = {"drive10.MOV", "drive10.AVI", "short.MOV"};

} // namespace

class WindowControlsTest : public QObject {
    Q_OBJECT
private slots:
    void draggingARowMovesIt_data();
    void draggingARowMovesIt();
    void moveUpAndDownKeys_data();
    void moveUpAndDownKeys();
    void moveUpFromTheEditMenu();
    void keysBelongToTheFocusedControl();
    void fullScreenByKeyAndDoubleClick();
    void clickOnThePositionSliderJumpsThere();
    void transportButtonsSayWhatHappens();
    void rewindStopsAtTheStart();
    void muteGivesBackTheVolume();
    void capturesAreNumberedAndTheStatusBarSaysWhere();
    void aSoundFileSaysThereIsNoPicture();
    void longLocationEndsInAnEllipsis();
    void everyControlHasItsName();
};

void WindowControlsTest::draggingARowMovesIt_data()
{
    QTest::addColumn<QList<int>>("dragged"); // rows selected with the mouse, the first one dragged
    QTest::addColumn<int>("dropRow");        // the row dropped on, or -1 below the last
    QTest::addColumn<bool>("upperHalf");     // dropped on the upper half of that row
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("last to the top") << QList<int>{2} << 0 << true
                                     << QStringList{"short.MOV", "drive10.MOV", "drive10.AVI"} << QList<int>{0};
    QTest::newRow("first below the last")
        << QList<int>{0} << -1 << false << QStringList{"drive10.AVI", "short.MOV", "drive10.MOV"} << QList<int>{2};
    QTest::newRow("first into the middle")
        << QList<int>{0} << 1 << false << QStringList{"drive10.AVI", "drive10.MOV", "short.MOV"} << QList<int>{1};
    QTest::newRow("onto its own place") << QList<int>{1} << 1 << false << kThree << QList<int>{1};
    QTest::newRow("two rows to the end") << QList<int>{0, 1} << 2 << false
                                         << QStringList{"short.MOV", "drive10.MOV", "drive10.AVI"} << QList<int>{1, 2};
}

void WindowControlsTest::draggingARowMovesIt()
{
    QFETCH(QList<int>, dragged);
    QFETCH(int, dropRow);
    QFETCH(bool, upperHalf);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, selectedAfter);

    Window w;
    w.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI"), fixturePath("short.MOV")});
    QVERIFY(w.show());
    QTableView* table = w.ui().fileListTableView;
    QWidget* viewport = table->viewport();
    w.clickRows(dragged);
    QCOMPARE(w.document->selectedPlaylistIndexes(), PlaylistIndexes{dragged});
    FakeMovie* playing = w.movie();
    QVERIFY(playing);

    QPoint end;
    if (dropRow < 0) {
        const QRect last = table->visualRect(table->model()->index(2, 0));
        end = QPoint(last.center().x(), last.bottom() + 6);
    } else {
        const QRect row = table->visualRect(table->model()->index(dropRow, 0));
        end = QPoint(row.center().x(), upperHalf ? row.top() + 3 : row.bottom() - 3);
    }
    // A drop on the dragged rows themselves is refused by the table.
    const bool arrived = dragWithMouse(viewport, w.rowCentre(dragged.first()), viewport, end);
    QCOMPARE(arrived, order != kThree);

    QCOMPARE(names(w.document->playlist()), order);
    QCOMPARE(table->model()->rowCount(), int(order.size()));
    QCOMPARE(table->model()->index(0, 0).data().toString(), order.first());
    QCOMPARE(w.document->isDocumentEdited(), order != kThree);
    // The moved rows stay chosen and the movie plays on.
    QCOMPARE(w.document->selectedPlaylistIndexes(), PlaylistIndexes{selectedAfter});
    QCOMPARE(w.movie(), playing);
    QCOMPARE(w.movies.size(), 1);
}

void WindowControlsTest::moveUpAndDownKeys_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("up") << QList<int>{2} << int(Qt::Key_Up) << QStringList{"drive10.MOV", "short.MOV", "drive10.AVI"}
                        << QList<int>{1};
    QTest::newRow("down") << QList<int>{0} << int(Qt::Key_Down)
                          << QStringList{"drive10.AVI", "drive10.MOV", "short.MOV"} << QList<int>{1};
    QTest::newRow("up at the top") << QList<int>{0} << int(Qt::Key_Up) << kThree << QList<int>{0};
    QTest::newRow("down at the bottom") << QList<int>{2} << int(Qt::Key_Down) << kThree << QList<int>{2};
    // The row at the bottom is held there; the other one passes its neighbour.
    QTest::newRow("two down, one held") << QList<int>{0, 2} << int(Qt::Key_Down)
                                        << QStringList{"drive10.AVI", "drive10.MOV", "short.MOV"} << QList<int>{1, 2};
    QTest::newRow("two together up") << QList<int>{1, 2} << int(Qt::Key_Up)
                                     << QStringList{"drive10.AVI", "short.MOV", "drive10.MOV"} << QList<int>{0, 1};
}

void WindowControlsTest::moveUpAndDownKeys()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, key);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, selectedAfter);

    Window w;
    w.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI"), fixturePath("short.MOV")});
    QVERIFY(w.show());
    w.clickRows(selected);
    const double volume = w.document->currentVolume();
    QVERIFY(w.key(w.ui().fileListTableView, key, Qt::AltModifier));
    QCOMPARE(names(w.document->playlist()), order);
    QCOMPARE(w.document->selectedPlaylistIndexes(), PlaylistIndexes{selectedAfter});
    QCOMPARE(w.document->isDocumentEdited(), order != kThree);
    QCOMPARE(w.document->currentVolume(), volume);
}

void WindowControlsTest::moveUpFromTheEditMenu()
{
    tvx::document::DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    QList<PlaylistItem> items;
    for (const char* name : {"drive10.MOV", "drive10.AVI", "short.MOV"})
        items.append(itemFor(fixturePath(name)));
    document->setPlaylist(items);
    QMainWindow* window = document->movieWindow();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTableView* table = document->ui()->fileListTableView;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(2, 0)).center());

    QMenuBar* bar = window->menuBar();
    QAction* edit = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == QStringLiteral("&Edit"))
            edit = action;
    QVERIFY(edit && edit->menu());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(edit).center());
    QMenu* menu = edit->menu();
    QTRY_VERIFY(menu->isVisible());
    QAction* moveUp = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("Move &Up")))
            moveUp = action;
    QVERIFY(moveUp);
    QVERIFY(moveUp->text().endsWith(QStringLiteral("\tAlt+Up"))); // the menu names the key
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(moveUp).center());
    QTRY_COMPARE(names(document->playlist()), (QStringList{"drive10.MOV", "short.MOV", "drive10.AVI"}));
    QCOMPARE(document->selectedPlaylistIndexes(), PlaylistIndexes{QList<int>{1}});
    QVERIFY(document->isDocumentEdited());
    document->setDocumentEdited(false); // no question at the end of the test
}

void WindowControlsTest::keysBelongToTheFocusedControl()
{
    Window w;
    w.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI"), fixturePath("short.MOV")});
    QVERIFY(w.show());
    QTableView* table = w.ui().fileListTableView;
    QSlider* volume = w.ui().volumeSlider;
    volume->setValue(50);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, w.rowCentre(0));
    w.movie()->load(60.0);
    w.movie()->setTime(20.0);
    const auto selected = [&] { return w.document->selectedPlaylistIndexes().value_or(QList<int>{}); };

    struct Case {
        const char* what;
        QWidget* focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        QList<int> selection;
        int volume;
        double time;
    };
    // Each case goes on from the one before it.
    const std::vector<Case> cases = {
        {"list: down", table, Qt::Key_Down, Qt::NoModifier, {1}, 50, 0.0},
        {"list: end", table, Qt::Key_End, Qt::NoModifier, {2}, 50, 0.0},
        {"list: down on the last row", table, Qt::Key_Down, Qt::NoModifier, {2}, 50, 0.0},
        {"list: home", table, Qt::Key_Home, Qt::NoModifier, {0}, 50, 0.0},
        {"list: up on the first row", table, Qt::Key_Up, Qt::NoModifier, {0}, 50, 0.0},
        {"list: ctrl+up is the volume", table, Qt::Key_Up, Qt::ControlModifier, {0}, 60, 0.0},
        {"list: ctrl+down", table, Qt::Key_Down, Qt::ControlModifier, {0}, 50, 0.0},
        {"list: right moves the movie", table, Qt::Key_Right, Qt::NoModifier, {0}, 50, 5.0},
        {"nothing focused: up is the volume", nullptr, Qt::Key_Up, Qt::NoModifier, {0}, 60, 5.0},
        {"nothing focused: down", nullptr, Qt::Key_Down, Qt::NoModifier, {0}, 50, 5.0},
        {"nothing focused: left", nullptr, Qt::Key_Left, Qt::NoModifier, {0}, 50, 0.0},
        {"volume slider: its own step", volume, Qt::Key_Up, Qt::NoModifier, {0}, 51, 0.0},
        {"date field: up is its own", w.ui().calendar, Qt::Key_Up, Qt::NoModifier, {0}, 51, 0.0},
    };
    for (const Case& c : cases) {
        FakeMovie* movie = w.movie();
        // The movie was chosen anew when the row changed: give it its time.
        if (movie->loadState() < FakeMovie::kLoadStateLoaded)
            movie->load(60.0);
        const double before = movie->currentTime().value_or(0.0);
        QVERIFY2(w.key(c.focus, c.key, c.modifiers), c.what);
        QVERIFY2(selected() == c.selection, c.what);
        QVERIFY2(volume->value() == c.volume, c.what);
        QVERIFY2(std::abs(w.document->currentVolume() - c.volume / 100.0f) < 1e-4f, c.what);
        if (c.time != 0.0 || before != 0.0)
            QVERIFY2(std::abs(w.movie()->currentTime().value_or(-1.0) - c.time) < 1e-6 || w.movie() != movie, c.what);
    }

    // Typing in the list finds a row; it never switches to full screen.
    QVERIFY(w.key(table, Qt::Key_S));
    QCOMPARE(selected(), QList<int>{2});
    QVERIFY(!w.window()->isFullScreen());
    QVERIFY(w.key(table, Qt::Key_F));
    QVERIFY(!w.window()->isFullScreen());
}

void WindowControlsTest::fullScreenByKeyAndDoubleClick()
{
    Window w;
    QVERIFY(w.show());
    QWidget* picture = w.ui().movieView;
    const auto fullScreen = [&] { return picture->window() != w.window() && picture->window()->isFullScreen(); };
    QVERIFY(w.key(nullptr, Qt::Key_F11));
    QTRY_VERIFY(fullScreen());
    QWidget* screen = picture->window();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QTest::keyClick(screen, Qt::Key_Escape);
    QTRY_COMPARE(picture->window(), w.window());

    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
    QTRY_VERIFY(fullScreen());
    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
    QTRY_COMPARE(picture->window(), w.window());
    // Out of full screen Escape is the focused control's: it changes nothing here.
    QVERIFY(w.key(w.ui().fileListTableView, Qt::Key_Escape));
    QCOMPARE(picture->window(), w.window());
}

void WindowControlsTest::clickOnThePositionSliderJumpsThere()
{
    Window w;
    w.setPlaylist({fixturePath("drive10.MOV")});
    QVERIFY(w.show());
    FakeMovie* movie = w.playFirst(900.0, 30.0);
    QSlider* slider = w.ui().movieSlider;
    QCOMPARE(slider->maximum(), 900000);
    QTRY_COMPARE(slider->value(), 30000); // the tick brings it to the movie's time

    // A click far from the knob goes to the place clicked, not a page towards it.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, pointOnSlider(*slider, 0.92));
    QVERIFY2(std::abs(movie->currentTime().value_or(0.0) - 828.0) < 15.0,
             qPrintable(QString::number(movie->currentTime().value_or(-1.0))));
    // Pressed on the bar, the knob follows the mouse from there until the button is up.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, pointOnSlider(*slider, 0.1));
    QVERIFY(std::abs(movie->currentTime().value_or(0.0) - 90.0) < 15.0);
    QTest::mouseMove(slider, pointOnSlider(*slider, 0.5));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, pointOnSlider(*slider, 0.5));
    QVERIFY2(std::abs(movie->currentTime().value_or(0.0) - 450.0) < 15.0,
             qPrintable(QString::number(movie->currentTime().value_or(-1.0))));
    // Dragging the knob itself is unchanged.
    const QPoint knob = pointOnSlider(*slider, 0.5);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, knob);
    QVERIFY(std::abs(movie->currentTime().value_or(0.0) - 450.0) < 15.0);
    QTest::mouseMove(slider, pointOnSlider(*slider, 0.25));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, pointOnSlider(*slider, 0.25));
    QVERIFY(std::abs(movie->currentTime().value_or(0.0) - 225.0) < 15.0);
}

void WindowControlsTest::transportButtonsSayWhatHappens()
{
    Window w;
    w.setPlaylist({fixturePath("drive10.MOV")});
    QVERIFY(w.show());
    FakeMovie* movie = w.playFirst(60.0, 30.0);
    QToolButton* play = w.ui().playButton;
    QToolButton* forward = w.ui().fastForwardButton;
    QToolButton* rewind = w.ui().rewindButton;
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!w.document->selectedMovieIsPlaying());

    struct Step {
        const char* what;
        QToolButton* button;
        float rate;
        bool playing, forwardOn, rewindOn;
    };
    const std::vector<Step> steps = {
        {"fast forward while paused plays fast", forward, 2.5f, true, true, false},
        {"pressed again: normal speed", forward, 1.0f, true, false, false},
        {"rewind while playing", rewind, -2.5f, true, false, true},
        {"fast forward while rewinding", forward, 2.5f, true, true, false},
        {"play while fast: pauses, both dark", play, 0.0f, false, false, false},
        {"rewind while paused plays back", rewind, -2.5f, true, false, true},
        {"rewind again: normal speed", rewind, 1.0f, true, false, false},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        QVERIFY2(movie->rate() == step.rate, step.what);
        QVERIFY2(w.document->selectedMovieIsPlaying() == step.playing, step.what);
        QVERIFY2(play->isChecked() == step.playing, step.what);
        QVERIFY2(forward->isChecked() == step.forwardOn, step.what);
        QVERIFY2(rewind->isChecked() == step.rewindOn, step.what);
    }
    QVERIFY(forward->toolTip().contains(QStringLiteral("plays"), Qt::CaseInsensitive));
    QVERIFY(rewind->toolTip().contains(QStringLiteral("plays"), Qt::CaseInsensitive));
}

void WindowControlsTest::rewindStopsAtTheStart()
{
    Window w;
    w.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    QVERIFY(w.show());
    FakeMovie* movie = w.playFirst(10.0, 4.0);
    QTest::mouseClick(w.ui().rewindButton, Qt::LeftButton);
    QCOMPARE(movie->rate(), -2.5f);
    movie->setTime(0.0); // the movie has reached its start
    QTRY_VERIFY(!w.document->selectedMovieIsPlaying());
    QCOMPARE(movie->rate(), 0.0f);
    QVERIFY(!w.ui().playButton->isChecked());
    QVERIFY(!w.ui().rewindButton->isChecked());
    QCOMPARE(w.document->selectedPlaylistIndexes(), PlaylistIndexes{QList<int>{0}}); // not the end
    // At the start there is nothing to rewind: the button stays dark and nothing plays.
    QTest::mouseClick(w.ui().rewindButton, Qt::LeftButton);
    QVERIFY(!w.ui().rewindButton->isChecked());
    QCOMPARE(movie->rate(), 0.0f);
    QVERIFY(!w.ui().playButton->isChecked());
}

void WindowControlsTest::muteGivesBackTheVolume()
{
    Window w;
    w.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    QVERIFY(w.show());
    QToolButton* mute = w.ui().muteButton;
    QSlider* volume = w.ui().volumeSlider;
    volume->setValue(70);
    // With no movie there is nothing to mute.
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(!mute->isChecked());
    QCOMPARE(volume->value(), 70);

    FakeMovie* movie = w.playFirst(60.0, 1.0);
    QCOMPARE(movie->volume(), 0.7f);
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(movie->muted() && mute->isChecked());
    QCOMPARE(volume->value(), 0);
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(!movie->muted() && !mute->isChecked());
    QCOMPARE(volume->value(), 70);
    QCOMPARE(movie->volume(), 0.7f);

    // A volume step while muted goes on from the volume before and unmutes.
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(w.key(nullptr, Qt::Key_Up, Qt::ControlModifier));
    QVERIFY(!movie->muted() && !mute->isChecked());
    QCOMPARE(volume->value(), 80);
    QCOMPARE(movie->volume(), 0.8f);
    // So does moving the slider itself.
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(w.key(volume, Qt::Key_Right));
    QVERIFY(!movie->muted() && !mute->isChecked());
    QCOMPARE(volume->value(), 1);
    QCOMPARE(movie->volume(), 0.01f);

    // The next movie starts unmuted, at the volume the slider shows.
    volume->setValue(60);
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(mute->isChecked());
    QTest::mouseClick(w.ui().fileListTableView->viewport(), Qt::LeftButton, Qt::NoModifier, w.rowCentre(1));
    QVERIFY(w.movie() != movie && !w.movie()->muted());
    QVERIFY(!mute->isChecked());
    QCOMPARE(volume->value(), 60);
    QCOMPARE(w.movie()->volume(), 0.6f);
}

void WindowControlsTest::capturesAreNumberedAndTheStatusBarSaysWhere()
{
    QDir folder(MyDocument::capturesFolder());
    for (const QString& name : folder.entryList({"capture_*"}, QDir::AllEntries | QDir::System))
        QVERIFY(folder.remove(name));
    Window w;
    QList<QUrl> opened;
    w.document->setFolderOpener([&](const QUrl& url) { opened.append(url); });
    w.setPlaylist({fixturePath("drive10.MOV")});
    QVERIFY(w.show());
    FakeMovie* movie = w.playFirst(60.0, 3.0);
    movie->frame = QImage(32, 18, QImage::Format_RGB32);
    movie->frame.fill(Qt::red);

    const QPoint buttonAt = w.ui().captureButton->mapTo(w.window(), QPoint(0, 0));
    QTest::mouseClick(w.ui().captureButton, Qt::LeftButton);
    // The frame comes back from the movie a moment later.
    auto* status = w.window()->findChild<QLabel*>(QStringLiteral("captureStatus"));
    QVERIFY(status && status->isVisible());
    const QString where = QDir::toNativeSeparators(folder.path());
    QTRY_COMPARE(status->text(), QStringLiteral("Saved capture_1.tiff in %1").arg(where));
    // The status bar was there before: nothing moved from under the mouse when it spoke.
    QCoreApplication::processEvents();
    QCOMPARE(w.ui().captureButton->mapTo(w.window(), QPoint(0, 0)), buttonAt);
    // The status bar keeps the window small enough for a 1024x600 screen.
    const QSize least = w.window()->minimumSizeHint();
    QVERIFY2(least.width() <= 1024 && least.height() <= 600,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    auto* open = w.window()->findChild<QToolButton*>(QStringLiteral("openCaptureFolderButton"));
    QVERIFY(open && open->isVisible());
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});

    // The next one never replaces the first: it takes the next free number.
    movie->frame.fill(Qt::blue);
    QTest::mouseClick(w.ui().captureButton, Qt::LeftButton);
    QTRY_COMPARE(status->text(), QStringLiteral("Saved capture_2.tiff in %1").arg(where));
    QCOMPARE(QColor(QImage(folder.filePath("capture_1.tiff")).pixel(1, 1)), QColor(Qt::red));
    QCOMPARE(QColor(QImage(folder.filePath("capture_2.tiff")).pixel(1, 1)), QColor(Qt::blue));

    // A frame that cannot be written says so, and offers no folder.
    const QString moved = folder.path() + ".moved";
    QVERIFY(QDir().rename(folder.path(), moved));
    QVERIFY(QFile(folder.path()).open(QIODevice::WriteOnly)); // a file where the folder was
    QTest::mouseClick(w.ui().captureButton, Qt::LeftButton);
    QTRY_VERIFY(status->text().startsWith(QStringLiteral("The capture could not be saved in %1").arg(where)));
    QVERIFY(!open->isVisible());
    QVERIFY(QFile::remove(folder.path()));
    QVERIFY(QDir().rename(moved, folder.path()));

    // A movie without a picture has nothing to capture.
    movie->frame = QImage();
    QTest::mouseClick(w.ui().captureButton, Qt::LeftButton);
    QTRY_COMPARE(status->text(), QStringLiteral("There is no picture to capture."));
    QCOMPARE(folder.entryList({"capture_*"}, QDir::Files, QDir::Name),
             (QStringList{"capture_1.tiff", "capture_2.tiff"}));
}

void WindowControlsTest::aSoundFileSaysThereIsNoPicture()
{
    Window w;
    w.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    QVERIFY(w.show());
    auto* note = w.window()->findChild<QLabel*>(QStringLiteral("noPictureLabel"));
    QVERIFY(note);
    QTest::mouseClick(w.ui().fileListTableView->viewport(), Qt::LeftButton, Qt::NoModifier, w.rowCentre(0));
    QVERIFY(!note->isVisible()); // not known yet
    w.movie()->tellVideo(false);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("no picture"));
    QCOMPARE(note->geometry(), w.ui().movieView->rect());
    // It does not take the double-click that means full screen.
    QVERIFY(note->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The next movie has a picture; with none open there is no word either.
    QTest::mouseClick(w.ui().fileListTableView->viewport(), Qt::LeftButton, Qt::NoModifier, w.rowCentre(1));
    w.movie()->tellVideo(true);
    QVERIFY(!note->isVisible());
    w.movie()->tellVideo(false);
    QVERIFY(note->isVisible());
    w.document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{}});
    QVERIFY(!note->isVisible());
}

void WindowControlsTest::longLocationEndsInAnEllipsis()
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QString(120, QLatin1Char('d')) + "/" + QString(60, QLatin1Char('e')));
    QVERIFY(QDir().mkpath(deep));
    const QString movie = deep + "/drive.MOV";
    QVERIFY(QFile::copy(fixturePath("short.MOV"), movie));
    Window w;
    w.setPlaylist({movie});
    QVERIFY(w.show());
    QTest::mouseClick(w.ui().fileListTableView->viewport(), Qt::LeftButton, Qt::NoModifier, w.rowCentre(0));
    auto* location = qobject_cast<tvx::views::ElidedLabel*>(w.ui().fileLocation);
    QVERIFY(location);
    QCOMPARE(location->text(), movie); // the whole path, for the tool tip and copying
    QCOMPARE(location->toolTip(), movie);
    const QString shown = location->shownText();
    QVERIFY2(shown.contains(QStringLiteral("…")), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("drive.MOV")) || shown.endsWith(QStringLiteral("MOV")));
    QVERIFY(location->fontMetrics().horizontalAdvance(shown) <= location->contentsRect().width());
    // The path never makes the panel, or the window, wider.
    QVERIFY(location->minimumSizeHint().width() < 40);
}

void WindowControlsTest::everyControlHasItsName()
{
    Window w;
    QVERIFY(w.show());
    // A screen reader reads the name through the accessibility interface.
    const auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QString();
    };
    QStringList buttonNames;
    QStringList unnamed;
    for (QWidget* widget : w.window()->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget)
                             || qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
        // Parts of other controls (a table's scroll bars, the bar drawn under the position
        // slider) are not controls of their own.
        const bool part = widget->testAttribute(Qt::WA_TransparentForMouseEvents)
                          || qobject_cast<QAbstractScrollArea*>(
                              widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr)
                          || qobject_cast<QAbstractSpinBox*>(widget->parentWidget());
        if (!control || part || !widget->isVisibleTo(w.window()))
            continue;
        const QString name = nameOf(widget);
        if (name.isEmpty())
            unnamed.append(widget->objectName());
        if (qobject_cast<QAbstractButton*>(widget))
            buttonNames.append(name);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    QStringList distinct = buttonNames;
    distinct.removeDuplicates();
    QCOMPARE(distinct.size(), buttonNames.size());

    const struct {
        QWidget* control;
        const char* name;
    } expected[] = {
        {w.ui().previousButton, "Back 5 seconds"},
        {w.ui().rewindButton, "Rewind"},
        {w.ui().playButton, "Play or pause"},
        {w.ui().fastForwardButton, "Fast forward"},
        {w.ui().nextButton, "Forward 5 seconds"},
        {w.ui().stopButton, "Stop"},
        {w.ui().addItemButton, "Add movies"},
        {w.ui().removeItemButton, "Remove the selected movies"},
        {w.ui().previousItemButton, "Previous movie"},
        {w.ui().nextItemButton, "Next movie"},
        {w.ui().movieSlider, "Position"},
        {w.ui().volumeSlider, "Volume"},
        {w.ui().fileListTableView, "Playlist"},
    };
    for (const auto& e : expected)
        QCOMPARE(nameOf(e.control), QString::fromLatin1(e.name));
}

TVX_PLAYER_TEST_MAIN(WindowControlsTest)
#include "WindowControlsTest.moc"
