// The document window's arrangement, driven as a user drives it: the panels in splitters
// that are dragged and collapsed, the View menu that hides them, the arrangement kept for
// the next window, a window that fits a 1024x600 screen, the described view classes in
// their places, and the full-screen picture with its overlay.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/EventsPanel.h"
#include "document/FullScreenMode.h"
#include "document/MyDocument.h"
#include "document/WindowLayout.h"
#include "views/FullScreenWindow.h"
#include "views/GSensorPlot.h"
#include "views/MovieFileTableView.h"
#include "views/MovieView.h"
#include "views/MyBox.h"
#include "views/MyMovieSlider.h"
#include "views/PlotGraphView.h"

#include "ui_MyDocument.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyleOptionSlider>

#include <functional>
#include <memory>

using tvx::document::DocumentController;
using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;
using tvx::document::WindowLayout;

namespace {

std::unique_ptr<MyDocument> fakeDocument()
{
    auto document = std::make_unique<MyDocument>([](const QUrl& url) { return new FakeMovie(url); });
    document->setPresentsErrorsInDialogs(false);
    return document;
}

// Presses key on window until effect holds.
bool press(QWidget* window, Qt::Key key, const std::function<bool()>& effect)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!showAndActivate(window))
            continue;
        QTest::keyClick(window, key);
        if (QTest::qWaitFor(effect, 500))
            return true;
    }
    return false;
}

// Where the widget lies on the document's window, also from a window embedded in it
// (the map's).
QRect inWindow(QWidget* widget)
{
    QWidget* top = widget->window();
    while (top->parentWidget())
        top = top->parentWidget()->window();
    return QRect(widget->mapToGlobal(QPoint(0, 0)) - top->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Drags the handle before the splitter's widget at index by dx, dy with the mouse.
void dragHandle(QSplitter* splitter, int index, QPoint by)
{
    QSplitterHandle* handle = splitter->handle(index);
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), handle->mapToGlobal(QPointF(from + by)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
}

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings().remove(QString::fromLatin1(WindowLayout::kSettingsGroup)); }
    void fitsSmallAndLargeScreens_data();
    void fitsSmallAndLargeScreens();
    void splittersAndViewMenuAreRememberedForTheNextWindow();
    void describedViewClassesAreInPlace();
    void positionSliderIsInvisibleOverItsDrawnBar();
    void fullScreenShowsThePictureWithItsOverlay();
    void mapIsComposedInAWindowOfItsOwn();
};

void WindowLayoutTest::fitsSmallAndLargeScreens_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x600") << QSize(1024, 600);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
}

void WindowLayoutTest::fitsSmallAndLargeScreens()
{
    QFETCH(QSize, size);
    auto document = fakeDocument();
    QMainWindow* window = document->movieWindow();
    const QSize least = window->minimumSizeHint();
    QVERIFY2(least.width() <= 1024 && least.height() <= 600,
             qPrintable(QStringLiteral("at least %1x%2").arg(least.width()).arg(least.height())));
    window->resize(size);
    QVERIFY(showAndActivate(window));
    QTRY_COMPARE(window->size(), size);

    // Every panel and control is on the window, none lies on another, and each has room.
    Ui::MyDocument& ui = *document->ui();
    const QList<QWidget*> parts = {ui.fileListBox, ui.fileInfoBox, ui.calendar,  ui.loadMovieBox,
                                   ui.gsDataBox,   ui.mapView,     ui.compassBox, document->eventsPanel()};
    for (int i = 0; i < parts.size(); ++i) {
        QVERIFY2(parts[i]->isVisible(), qPrintable(parts[i]->objectName()));
        QVERIFY2(window->rect().contains(inWindow(parts[i])), qPrintable(parts[i]->objectName()));
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!inWindow(parts[i]).intersects(inWindow(parts[j])),
                     qPrintable(parts[i]->objectName() + QStringLiteral(" on ") + parts[j]->objectName()));
    }
    const QList<QWidget*> controls = {ui.playButton,     ui.rewindButton, ui.fastForwardButton, ui.stopButton,
                                      ui.previousButton, ui.nextButton,   ui.captureButton,     ui.infoButton,
                                      ui.muteButton,     ui.volumeSlider, ui.currentTimeMovie,  ui.durationMovie};
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        QVERIFY2(inWindow(ui.loadMovieBox).contains(inWindow(control)), qPrintable(control->objectName()));
        QVERIFY2(control->width() >= 24 && control->height() >= 14, qPrintable(control->objectName()));
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!inWindow(control).intersects(inWindow(controls[j])),
                     qPrintable(control->objectName() + QStringLiteral(" on ") + controls[j]->objectName()));
    }
    // The times are not cut.
    for (QLabel* time : {ui.currentTimeMovie, ui.durationMovie})
        QVERIFY2(time->width() >= time->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")),
                 qPrintable(time->objectName()));
    QVERIFY(ui.movieView->width() >= 240 && ui.movieView->height() >= 135);

    // Works there: a click on a playlist row chooses that movie.
    document->setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("drive10.MOV"))),
                           PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("drive10.AVI")))});
    QTableView* table = ui.fileListTableView;
    const QRect second = table->visualRect(table->model()->index(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(document->selectedPlaylistIndexes(), PlaylistIndexes{QList<int>{1}});
    QVERIFY(document->selectedMovie());
}

void WindowLayoutTest::splittersAndViewMenuAreRememberedForTheNextWindow()
{
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* first = controller.newDocument();
    QMainWindow* window = first->movieWindow();
    window->resize(1280, 720);
    QVERIFY(showAndActivate(window));
    WindowLayout* layout = first->windowLayout();
    QSplitter* main = layout->splitter(QStringLiteral("mainSplitter"));
    QVERIFY(main);
    QTRY_VERIFY(first->ui()->leftColumn->width() > 0);

    // The playlist grows by dragging the handle between it and the picture.
    const int playlistBefore = first->ui()->leftColumn->width();
    dragHandle(main, 1, QPoint(60, 0));
    QTRY_VERIFY2(std::abs(first->ui()->leftColumn->width() - (playlistBefore + 60)) <= 2,
                 qPrintable(QString::number(first->ui()->leftColumn->width())));
    // The G-sensor panel can be dragged away entirely (collapsed) ...
    QSplitter* centre = layout->splitter(QStringLiteral("centreSplitter"));
    dragHandle(centre, 1, QPoint(0, 400));
    QTRY_COMPARE(centre->sizes().at(1), 0);
    // ... and the map hidden from the View menu; the instruments then fill the column.
    QVERIFY(chooseMenuItem(window, QStringLiteral("View"), QStringLiteral("Map")));
    QTRY_VERIFY(!first->ui()->mapView->isVisible());
    QVERIFY(first->ui()->compassBox->isVisible());
    QVERIFY(!layout->isPanelVisible(QStringLiteral("map")));
    // Hiding both panels of the map column gives its room to the picture.
    const int pictureBefore = first->ui()->movieView->width();
    QVERIFY(chooseMenuItem(window, QStringLiteral("View"), QStringLiteral("Instruments")));
    QTRY_VERIFY(!first->ui()->rightColumn->isVisible());
    QTRY_VERIFY(first->ui()->movieView->width() > pictureBefore);
    QVERIFY(chooseMenuItem(window, QStringLiteral("View"), QStringLiteral("Instruments")));
    QTRY_VERIFY(first->ui()->compassBox->isVisible());
    QVERIFY2(first->ui()->compassBox->width() >= first->ui()->compassBox->minimumSizeHint().width(),
             qPrintable(QString::number(first->ui()->compassBox->width())));
    // The info button and the menu item say the same about the file information.
    QTest::mouseClick(first->ui()->infoButton, Qt::LeftButton);
    QVERIFY(!first->ui()->fileInfoBox->isVisible());
    QVERIFY(!layout->isPanelVisible(QStringLiteral("fileInfo")));
    QVERIFY(chooseMenuItem(window, QStringLiteral("View"), QStringLiteral("File Information")));
    QTRY_VERIFY(first->ui()->fileInfoBox->isVisible());
    QVERIFY(first->ui()->infoButton->isChecked());

    const QList<int> mainSizes = main->sizes();
    const QSize windowSize = window->size();
    window->close(); // the window's close button leaves the arrangement behind

    // The next window (a new run reads the same settings) opens as this one was left.
    MyDocument* second = controller.newDocument();
    QVERIFY(showAndActivate(second->movieWindow()));
    QTRY_COMPARE(second->movieWindow()->size(), windowSize);
    WindowLayout* again = second->windowLayout();
    // The playlist and the map column as they were; the picture takes what is left.
    QTRY_COMPARE(again->splitter(QStringLiteral("mainSplitter"))->sizes().at(0), mainSizes.at(0));
    QCOMPARE(again->splitter(QStringLiteral("mainSplitter"))->sizes().at(2), mainSizes.at(2));
    QCOMPARE(again->splitter(QStringLiteral("centreSplitter"))->sizes().at(1), 0);
    QVERIFY(!second->ui()->mapView->isVisible());
    QVERIFY(second->ui()->compassBox->isVisible());
    QVERIFY(second->ui()->fileInfoBox->isVisible());
    // The menu of the new window says what it shows.
    for (QAction* action : second->movieWindow()->menuBar()->findChildren<QAction*>())
        if (action->objectName() == QLatin1String("show-map"))
            QVERIFY(!action->isChecked());
}

void WindowLayoutTest::describedViewClassesAreInPlace()
{
    auto document = fakeDocument();
    Ui::MyDocument& ui = *document->ui();
    QVERIFY(qobject_cast<tvx::views::MovieFileTableView*>(ui.fileListTableView));
    QVERIFY(qobject_cast<tvx::views::MyMovieSlider*>(ui.movieSlider));
    QVERIFY(qobject_cast<tvx::views::MyBox*>(ui.hostView));
    QVERIFY(qobject_cast<tvx::views::PlotGraphView*>(ui.scatterGraph));
    QMainWindow* window = document->movieWindow();
    window->resize(1280, 720);
    document->setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("drive10.MOV")))});
    QVERIFY(showAndActivate(window));

    // The plot's own frame does not replace the document's graph once shown.
    auto* plotView = static_cast<tvx::views::PlotGraphView*>(ui.scatterGraph);
    QTRY_VERIFY(plotView->isVisible());
    plotView->repaint();
    QVERIFY(document->plot()->plotNamed(tvx::views::kXAxisPlot));
    QVERIFY(!document->plot()->plotNamed(tvx::views::kGSensorPlot));
    QCOMPARE(plotView->graphCount(), 3);

    // The playlist draws its rows, and no background or grid of its own: below the last
    // row what lies behind shows through, as in the window itself.
    QTableView* table = ui.fileListTableView;
    const QRect row = table->visualRect(table->model()->index(0, 0));
    QImage image(table->viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    table->viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int rowInk = 0;
    for (int x = row.left(); x < row.right(); ++x)
        rowInk += qAlpha(image.pixel(x, row.center().y())) > 0;
    QVERIFY2(rowInk > 20, qPrintable(QString::number(rowInk)));
    for (int y = row.bottom() + 4; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);

    // The G-sensor plot sits on the black box.
    const QImage box = ui.hostView->grab().toImage();
    QCOMPARE(box.pixelColor(1, 1), QColor(Qt::black));
}

void WindowLayoutTest::positionSliderIsInvisibleOverItsDrawnBar()
{
    auto document = fakeDocument();
    Ui::MyDocument& ui = *document->ui();
    document->setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("drive10.MOV")))});
    document->movieWindow()->resize(1280, 720);
    QVERIFY(showAndActivate(document->movieWindow()));
    document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{0}});
    auto* movie = qobject_cast<FakeMovie*>(document->selectedMovie());
    QVERIFY(movie);
    movie->load(10.0);
    auto* track = document->movieWindow()->findChild<QSlider*>(QStringLiteral("movieSliderTrack"));
    QVERIFY(track);
    QCOMPARE(inWindow(track), inWindow(ui.movieSlider));
    QCOMPARE(track->maximum(), ui.movieSlider->maximum());

    // Dragging the invisible knob moves the movie and the drawn bar with it.
    QStyleOptionSlider option;
    option.initFrom(ui.movieSlider);
    option.orientation = Qt::Horizontal;
    option.minimum = ui.movieSlider->minimum();
    option.maximum = ui.movieSlider->maximum();
    option.sliderPosition = ui.movieSlider->sliderPosition();
    option.sliderValue = ui.movieSlider->value();
    const QRect handle =
        ui.movieSlider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, ui.movieSlider);
    const QPoint from = handle.center();
    const QPoint to(ui.movieSlider->width() / 2, from.y());
    QTest::mousePress(ui.movieSlider, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), ui.movieSlider->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(ui.movieSlider, &move);
    QTest::mouseRelease(ui.movieSlider, Qt::LeftButton, {}, to);
    QVERIFY2(movie->currentTime().value_or(0.0) > 3.0, qPrintable(QString::number(movie->currentTime().value_or(0.0))));
    QCOMPARE(track->value(), ui.movieSlider->value());
    // The tick moves both.
    movie->setTime(8.0);
    document->checkMovieTime();
    QCOMPARE(ui.movieSlider->value(), 8000);
    QCOMPARE(track->value(), 8000);
}

void WindowLayoutTest::fullScreenShowsThePictureWithItsOverlay()
{
    // A real movie: its picture must go on being drawn in the window it moves to.
    DocumentController controller;
    controller.setExitHandler([](int) {});
    QPointer<MyDocument> document = controller.newDocument();
    document->setPresentsErrorsInDialogs(false);
    Ui::MyDocument& ui = *document->ui();
    QMainWindow* window = document->movieWindow();
    document->addFiles({fixturePath("drive10.MOV")});
    QVERIFY(showAndActivate(window));
    document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{0}});
    QVERIFY(document->selectedMovieIsPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(ui.movieView->framesDrawn() > 2, 10000);

    QVERIFY(chooseMenuItem(window, QStringLiteral("Playback"), QStringLiteral("Full Screen")));
    tvx::document::FullScreenMode* mode = document->fullScreenMode();
    QTRY_VERIFY(mode->isActive());
    tvx::views::FullScreenWindow* screen = mode->window();
    QVERIFY(screen);
    QTRY_VERIFY(screen->isFullScreen());
    QCOMPARE(ui.movieView->window(), screen);
    QVERIFY(ui.movieView->isVisible());
    // The picture fills the screen; the overlay lies over it, inside it.
    QTRY_COMPARE(ui.movieView->size(), screen->size());
    QWidget* overlay = mode->overlay().window();
    QTRY_VERIFY(overlay->isVisible());
    QVERIFY(screen->geometry().contains(overlay->frameGeometry()));
    const int framesBefore = ui.movieView->framesDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(ui.movieView->framesDrawn() > framesBefore + 2, 10000);

    // The overlay's button pauses and plays.
    QAbstractButton* playPause = mode->overlay().playPauseButton();
    QTest::mouseClick(playPause, Qt::LeftButton);
    QVERIFY(!document->selectedMovieIsPlaying());
    QCOMPARE(document->selectedMovie()->rate(), 0.0f);
    QTest::mouseClick(playPause, Qt::LeftButton);
    QVERIFY(document->selectedMovieIsPlaying());

    // Escape in the full-screen window hands the picture back to the document window.
    QVERIFY(press(screen, Qt::Key_Escape, [&] { return !mode->isActive(); }));
    QVERIFY(!screen->isVisible());
    QVERIFY(!overlay->isVisible());
    QCOMPARE(ui.movieView->window(), window);
    QVERIFY(inWindow(ui.loadMovieBox).contains(inWindow(ui.movieView)));
    QVERIFY(ui.movieView->isVisible());
    QVERIFY(ui.fileListBox->isVisible() && ui.mapView->isVisible());
    // The picture is back above the slider, where it was, and still drawn there.
    QVERIFY(inWindow(ui.movieView).bottom() < inWindow(ui.movieSlider).top());
    const int framesBack = ui.movieView->framesDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(ui.movieView->framesDrawn() > framesBack + 2, 10000);

    // And a second time, from the key of the document window.
    QVERIFY(press(window, Qt::Key_F11, [&] { return mode->isActive(); }));
    QTRY_COMPARE(ui.movieView->window(), screen);
    // Closing the document while full screen leaves no window behind.
    const QPointer<QWidget> leftover = screen;
    const QPointer<QWidget> leftoverOverlay = overlay;
    delete document.data();
    QVERIFY(leftover.isNull());
    QVERIFY(leftoverOverlay.isNull());
}

void WindowLayoutTest::mapIsComposedInAWindowOfItsOwn()
{
    // The web engine's view draws through OpenGL: in a window of its own, embedded in its
    // place, the rest of the document's window stays on the raster path.
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    QMainWindow* window = document->movieWindow();
    window->resize(1280, 720);
    QVERIFY(showAndActivate(window));
    Ui::MyDocument& ui = *document->ui();
    auto* place = window->findChild<QWidget*>(QStringLiteral("mapViewPlace"));
    QVERIFY(place);
    QVERIFY(ui.mapView->window() != window);
    QTRY_VERIFY(ui.mapView->isVisible());
    QTRY_COMPARE(inWindow(ui.mapView), inWindow(place));
    QVERIFY(inWindow(place).width() > 150 && inWindow(place).height() > 100);
    // Hidden and shown from the View menu, its place goes and comes with it.
    QVERIFY(chooseMenuItem(window, QStringLiteral("View"), QStringLiteral("Map")));
    QTRY_VERIFY(!place->isVisible());
    QVERIFY(!ui.mapView->isVisible());
    QVERIFY(chooseMenuItem(window, QStringLiteral("View"), QStringLiteral("Map")));
    QTRY_VERIFY(place->isVisible());
    QTRY_VERIFY(ui.mapView->isVisible());
    QTRY_COMPARE(inWindow(ui.mapView), inWindow(place));
}

TVX_PLAYER_TEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
