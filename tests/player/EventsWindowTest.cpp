// The driving events in the window, driven as a user drives them: the events list beside
// the G-sensor plot (a click or Enter on a row moves the movie, a text where there are
// none), the next and previous event keys, the marks on the plot and a click or drag on
// it, a drive's events over the whole drive, and the units of the preferences in the
// drive's summary and rows and in the events' speeds.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/DriveTexts.h"
#include "document/DrivesPanel.h"
#include "document/EventsPanel.h"
#include "document/FullScreenMode.h"
#include "document/MyDocument.h"
#include "document/PreferencesDialog.h"
#include "document/WindowLayout.h"
#include "tools/make-fixture/FixtureSet.h"
#include "views/GSensorPlot.h"

#include "ui_MyDocument.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <qcustomplot.h>

#include <functional>
#include <memory>

using tvx::document::DocumentController;
using tvx::document::EventsPanel;
using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;
using tvx::events::EventKind;

namespace {

PlaylistItem item(const QString& fixture)
{
    return PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath(fixture)));
}

// A document of fake movies with the incident, a drive without events and a movie
// without telemetry, the first chosen and loaded (20 s), its window shown.
struct Harness {
    std::unique_ptr<MyDocument> document;
    FakeMovie* movie = nullptr;

    bool open()
    {
        document = std::make_unique<MyDocument>([this](const QUrl& url) { return movie = new FakeMovie(url); });
        document->setPresentsErrorsInDialogs(false);
        document->movieWindow()->resize(1400, 860);
        document->setPlaylist({item("incident.MOV"), item("drive10.MOV"), item("no-telemetry.MOV")});
        document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{0}});
        if (!movie)
            return false;
        movie->load(20.0);
        return showAndActivate(document->movieWindow());
    }
    EventsPanel& panel() const { return *document->eventsPanel(); }
    QTreeWidget& list() const { return *document->eventsPanel()->list(); }
    tvx::views::GSensorPlot& plot() const { return *document->plot(); }
    QCustomPlot& host() const { return *document->plot()->hostView(); }
    double time() const { return movie->currentTime().value_or(-1.0); }
    QPoint atSecond(double seconds) const
    {
        return QPoint(int(std::lround(host().xAxis->coordToPixel(seconds))), host().height() / 2);
    }
    void pause()
    {
        if (document->selectedMovieIsPlaying())
            QTest::mouseClick(document->ui()->playButton, Qt::LeftButton);
    }
};

QPoint rowCentre(QTreeWidget& list, int row)
{
    list.scrollToItem(list.topLevelItem(row));
    return list.visualItemRect(list.topLevelItem(row)).center();
}

void moveMouse(QWidget* widget, QPoint to)
{
    // QTest's mouseMove does not carry the pressed button; a drag needs it.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(widget, &move);
}

// A drive of three consecutive 20 s clips: town driving, then two of the incident drive
// (a hard brake from 5 s and a knock at 9 s, the same again from 24 s). The town clip ends
// at about 26 km/h and the incident starts at 50: no manoeuvre, only the join of two clips.
bool writeIncidentDrive(const QString& dir)
{
    tvx::fixture::FixtureOptions town;
    town.durationSeconds = 20;
    town.fps = 2;
    town.frameSize = QSize(96, 54);
    town.startTime = QDateTime(QDate(2026, 5, 17), QTime(8, 0, 0), Qt::UTC);
    tvx::fixture::FixtureOptions first = town;
    first.drive = tvx::fixture::DriveKind::Incident;
    first.startTime = town.startTime.addSecs(20);
    tvx::fixture::FixtureOptions second = first;
    second.driveOffsetSeconds = 20;
    second.startTime = town.startTime.addSecs(40);
    QString error;
    return tvx::fixture::writeMovie(dir + QStringLiteral("/20260517_080000.MOV"), town, nullptr, &error)
           && tvx::fixture::writeMovie(dir + QStringLiteral("/20260517_080020.MOV"), first, nullptr, &error)
           && tvx::fixture::writeMovie(dir + QStringLiteral("/20260517_080040.MOV"), second, nullptr, &error);
}

// Ctrl+, then fill on the dialog, and OK; true once the dialog has gone.
bool choosePreferences(QWidget* window, const std::function<bool(tvx::document::PreferencesDialog&)>& fill)
{
    // A dialog closed before may linger until it is deleted: only a shown one counts.
    QPointer<tvx::document::PreferencesDialog> dialog;
    const auto shown = [&] {
        for (auto* candidate : window->findChildren<tvx::document::PreferencesDialog*>())
            if (candidate->isVisible())
                dialog = candidate;
        return !dialog.isNull();
    };
    for (int attempt = 0; attempt < 5 && !dialog; ++attempt) {
        if (!showAndActivate(window))
            continue;
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        if (QTest::qWaitFor(shown, 1000))
            break;
    }
    if (!dialog || !fill(*dialog))
        return false;
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 2000);
}

// The speed and distance units chosen by keys: the first or the last of each choice.
bool choosePreferredUnits(QWidget* window, int speedIndex, int distanceIndex)
{
    return choosePreferences(window, [&](tvx::document::PreferencesDialog& dialog) {
        auto* speed = dialog.findChild<QComboBox*>(QStringLiteral("speedUnit"));
        auto* distance = dialog.findChild<QComboBox*>(QStringLiteral("distanceUnit"));
        if (!speed || !distance)
            return false;
        speed->setFocus();
        QTest::keyClick(speed, speedIndex ? Qt::Key_End : Qt::Key_Home);
        distance->setFocus();
        QTest::keyClick(distance, distanceIndex ? Qt::Key_End : Qt::Key_Home);
        return true;
    });
}

// The impact threshold typed into its field.
bool chooseImpactThreshold(QWidget* window, const QString& g)
{
    return choosePreferences(window, [&](tvx::document::PreferencesDialog& dialog) {
        auto* impact = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("impactG"));
        if (!impact)
            return false;
        impact->setFocus();
        impact->selectAll();
        QTest::keyClicks(impact, g);
        return true;
    });
}

} // namespace

class EventsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QSettings().clear();
        QSettings().setValue(QStringLiteral("MapTileURL"), QString());
        QSettings().setValue(QStringLiteral("Map/TilePreset"), QStringLiteral("none"));
    }
    void aRowChosenMovesTheMovieAndAnEmptyListSaysWhy();
    void keysGoToTheNextAndPreviousEvent();
    void thePlotMarksTheEventsAndAClickOrDragMovesThere();
    void aDrivesEventsSpanTheDriveAndTheUnitsFollowThePreferences();
    void theCardsDriveSummaryTakesTheUnitsAtOnce();
};

void EventsWindowTest::aRowChosenMovesTheMovieAndAnEmptyListSaysWhy()
{
    Harness h;
    QVERIFY(h.open());
    QVERIFY(h.panel().isVisible());
    QTreeWidget& list = h.list();
    QVERIFY(list.isVisible());
    QVERIFY(!h.panel().emptyLabel()->isVisible());
    QCOMPARE(list.topLevelItemCount(), 2);
    QCOMPARE(list.topLevelItem(0)->text(1), QStringLiteral("Harsh braking"));
    QCOMPARE(list.topLevelItem(1)->text(1), QStringLiteral("Impact"));
    QVERIFY(list.topLevelItem(0)->text(2).endsWith(QStringLiteral(" g")));
    QVERIFY(list.topLevelItem(1)->text(3).endsWith(QStringLiteral(" km/h")));
    const double brake = h.document->drivingEvents().at(0).movieSeconds;
    QCOMPARE(h.document->drivingEvents().at(1).movieSeconds, 9.0);

    // A click on the impact moves the movie to it; the time of day beside the slider
    // then says what its row says.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    QCOMPARE(h.time(), 9.0);
    auto* clock = h.document->movieWindow()->findChild<QLabel*>(QStringLiteral("driveTimeOfDay"));
    QVERIFY(clock);
    QTRY_COMPARE(clock->text(), list.topLevelItem(1)->text(0));
    QTRY_COMPARE(h.plot().timeCursor(), 9.0);

    // Up and Enter choose the brake by keys; Up alone moves the row, not the movie.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(h.time(), 9.0);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(h.time(), brake);

    // A movie without events, and one without telemetry, say so instead of a list.
    QTableView* table = h.document->ui()->fileListTableView;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    QCOMPARE(h.document->selectedPlaylistIndexes(), PlaylistIndexes{QList<int>{1}});
    QVERIFY(!list.isVisible());
    QVERIFY(h.panel().emptyLabel()->isVisible());
    QCOMPARE(h.panel().emptyLabel()->text(), QStringLiteral("No driving events"));
    QVERIFY(h.plot().eventMarks().empty());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(2, 0)).center());
    QCOMPARE(h.panel().emptyLabel()->text(), QStringLiteral("No telemetry"));

}

void EventsWindowTest::keysGoToTheNextAndPreviousEvent()
{
    Harness h;
    QVERIFY(h.open());
    h.pause();
    QWidget* window = h.document->movieWindow();
    const double brake = h.document->drivingEvents().at(0).movieSeconds;
    QCOMPARE(h.time(), 0.0);

    // The keys are the window's wherever the focus is: in the playlist, in the list itself.
    h.document->ui()->fileListTableView->setFocus();
    QTest::keyClick(window, Qt::Key_E);
    QCOMPARE(h.time(), brake);
    QCOMPARE(h.list().currentItem(), h.list().topLevelItem(0));
    h.list().setFocus();
    QTest::keyClick(window, Qt::Key_E);
    QCOMPARE(h.time(), 9.0);
    QCOMPARE(h.list().currentItem(), h.list().topLevelItem(1));
    QTest::keyClick(window, Qt::Key_E); // no event after the last: the movie stays
    QCOMPARE(h.time(), 9.0);
    QTest::keyClick(window, Qt::Key_E, Qt::ShiftModifier);
    QCOMPARE(h.time(), brake);
    QTest::keyClick(window, Qt::Key_E, Qt::ShiftModifier);
    QCOMPARE(h.time(), brake);
    // Paused, the displays show the moment moved to: the impact's sample.
    QTest::keyClick(window, Qt::Key_E);
    QTRY_COMPARE(h.plot().timeCursor(), 9.0);
    QCOMPARE(h.document->ui()->gsYAxis->text(), QStringLiteral("1.53"));

    // Full screen, the keys go on working in the picture's own window.
    h.document->toggleFullscreen();
    QVERIFY(h.document->fullScreenMode()->isActive());
    QWidget* screen = h.document->fullScreenMode()->window();
    QVERIFY(showAndActivate(screen));
    QTest::keyClick(screen, Qt::Key_E, Qt::ShiftModifier);
    QCOMPARE(h.time(), brake);
    QTest::keyClick(screen, Qt::Key_E);
    QCOMPARE(h.time(), 9.0);
    h.document->toggleFullscreen();
    QVERIFY(!h.document->fullScreenMode()->isActive());

    // The Playback menu names the keys.
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* withMenus = controller.newDocument();
    QStringList texts;
    for (QAction* action : withMenus->movieWindow()->menuBar()->actions())
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Playback"))
            for (QAction* entry : action->menu()->actions())
                texts.append(entry->text());
    QVERIFY2(texts.contains(QStringLiteral("Next Event\tE")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.contains(QStringLiteral("Previous Event\tShift+E")));
}

void EventsWindowTest::thePlotMarksTheEventsAndAClickOrDragMovesThere()
{
    Harness h;
    QVERIFY(h.open());
    QCustomPlot& host = h.host();
    QTRY_VERIFY(host.isVisible() && host.width() > 100);

    // A mark per event, drawn by kind: the brake's amber triangle, the impact's white star.
    const std::vector<tvx::events::DrivingEvent>& marked = h.plot().eventMarks();
    QCOMPARE(marked.size(), size_t(2));
    QCOMPARE(marked.at(0).kind, EventKind::HarshBraking);
    QCOMPARE(marked.at(1).kind, EventKind::Impact);
    host.replot();
    const QImage drawn = host.grab().toImage();
    const auto colourAt = [&](const tvx::events::DrivingEvent& event) {
        const QPointF at = h.plot().eventMarkCentre(event) * drawn.devicePixelRatio();
        return drawn.pixelColor(at.toPoint());
    };
    const QColor brake = colourAt(marked.at(0));
    QVERIFY2(brake.red() > 200 && brake.green() > 100 && brake.blue() < 80, qPrintable(brake.name()));
    const QColor impact = colourAt(marked.at(1));
    QVERIFY2(impact.red() > 200 && impact.green() > 200 && impact.blue() > 200, qPrintable(impact.name()));

    // The cursor walks with the movie on its own layer: the plot is not drawn again. (The
    // first numbers beside the plot take another width than their placeholders, and the
    // plot's new size is drawn once.)
    h.movie->setTime(1.3);
    QTRY_COMPARE(h.plot().timeCursor(), 1.0);
    QTest::qWait(2 * MyDocument::kTickIntervalMs);
    QSignalSpy replots(&host, &QCustomPlot::afterReplot);
    for (int second = 2; second <= 4; ++second) {
        h.movie->setTime(second + 0.3);
        QTRY_COMPARE(h.plot().timeCursor(), double(second));
    }
    QCOMPARE(replots.count(), 0);

    // A click moves the movie to the second under the pointer.
    QTest::mouseClick(&host, Qt::LeftButton, {}, h.atSecond(12.2));
    QCOMPARE(h.time(), 12.0);
    QCOMPARE(h.plot().timeCursor(), 12.0);

    // A drag scrubs: the movie follows the pointer while the button is down, the tick
    // does not pull the cursor back, and the release leaves the movie there.
    h.pause();
    QTest::mousePress(&host, Qt::LeftButton, {}, h.atSecond(3.0));
    QCOMPARE(h.time(), 3.0);
    moveMouse(&host, h.atSecond(8.0));
    QCOMPARE(h.time(), 8.0);
    QCOMPARE(h.plot().timeCursor(), 8.0);
    moveMouse(&host, h.atSecond(15.0));
    QCOMPARE(h.time(), 15.0);
    QTest::qWait(3 * MyDocument::kTickIntervalMs);
    QCOMPARE(h.plot().timeCursor(), 15.0);
    QTest::mouseRelease(&host, Qt::LeftButton, {}, h.atSecond(15.0));
    QCOMPARE(h.time(), 15.0);
    QVERIFY(!h.plot().isChoosing());
    QTest::qWait(3 * MyDocument::kTickIntervalMs);
    QCOMPARE(h.plot().timeCursor(), 15.0);
    QCOMPARE(h.time(), 15.0);
    QCOMPARE(replots.count(), 0);
    // Past the end of the plot the pointer holds the last second.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(host.width() - 2, host.height() / 2));
    QCOMPARE(h.time(), 20.0);
}

void EventsWindowTest::aDrivesEventsSpanTheDriveAndTheUnitsFollowThePreferences()
{
    QTemporaryDir card;
    QVERIFY(card.isValid());
    QVERIFY(writeIncidentDrive(card.path()));

    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    document->setPresentsErrorsInDialogs(false);
    FakeMovie* movie = nullptr;
    document->setDriveMovieFactory([&movie](const std::vector<QString>& paths, const std::vector<double>&) {
        return movie = new FakeMovie(QUrl::fromLocalFile(paths.front()));
    });
    QWidget* window = document->movieWindow();
    QVERIFY(showAndActivate(window));
    QSignalSpy scanned(document, &MyDocument::folderScanFinished);
    document->openFolders({card.path()});
    QTRY_VERIFY_WITH_TIMEOUT(scanned.count() == 1, 60000);
    QTreeWidget* drives = document->drivesPanel()->tree();
    QTRY_COMPARE_WITH_TIMEOUT(drives->topLevelItemCount(), 1, 30000);
    QTRY_VERIFY(!document->isScanning());

    // The drive chosen plays as one; its events lie on its timeline, in the second clip.
    QTest::mouseClick(drives->viewport(), Qt::LeftButton, {},
                      drives->visualItemRect(drives->topLevelItem(0)).center());
    QTRY_VERIFY(movie);
    const tvx::drives::Drive drive = document->drives().at(0);
    movie->load(drive.durationSeconds);
    QTreeWidget& list = *document->eventsPanel()->list();
    // The drive's readings come in the background.
    QTRY_COMPARE(list.topLevelItemCount(), 4);
    const std::vector<tvx::events::DrivingEvent> found = document->drivingEvents();
    QStringList kinds;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        kinds.append(list.topLevelItem(row)->text(1));
    QCOMPARE(kinds, QStringList({"Harsh braking", "Impact", "Harsh braking", "Impact"}));
    QVERIFY(found.at(0).movieSeconds > 24.0 && found.at(0).movieSeconds < 28.0);
    QCOMPARE(found.at(1).movieSeconds, 29.0);
    QVERIFY(found.at(2).movieSeconds > 48.0 && found.at(2).movieSeconds < 52.0);
    QCOMPARE(found.at(3).movieSeconds, 53.0);
    QCOMPARE(list.topLevelItem(3)->text(0), tvx::document::driveClockText(drive, 53.0));
    QCOMPARE(list.topLevelItem(0)->text(3).right(4), QStringLiteral("km/h"));
    QCOMPARE(document->plot()->eventMarks().size(), size_t(4));

    // A click on the last clip's impact moves the drive there; the drive's clock agrees
    // with the row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 3));
    QCOMPARE(movie->currentTime().value_or(-1.0), 53.0);
    QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("driveClock"))->text(), list.topLevelItem(3)->text(0));
    // Shift+E goes back across the drive's timeline, E on again.
    QVERIFY(showAndActivate(window));
    QTest::keyClick(window, Qt::Key_E, Qt::ShiftModifier);
    QCOMPARE(movie->currentTime().value_or(-1.0), found.at(2).movieSeconds);
    QTest::keyClick(window, Qt::Key_E, Qt::ShiftModifier);
    QCOMPARE(movie->currentTime().value_or(-1.0), 29.0);
    QTest::keyClick(window, Qt::Key_E);
    QCOMPARE(movie->currentTime().value_or(-1.0), found.at(2).movieSeconds);

    // mph and miles from the preferences: the summary, the drive's row and the events'
    // speeds change at once.
    auto* summary = window->findChild<QLabel*>(QStringLiteral("driveSummary"));
    QVERIFY(summary && summary->isVisible());
    QCOMPARE(summary->text(), tvx::document::driveSummaryText(drive));
    const QString speedBefore = list.topLevelItem(0)->text(3);
    QVERIFY(choosePreferredUnits(window, 1, 1));
    tvx::playback::Units miles;
    miles.speed = tvx::playback::SpeedUnit::MilesPerHour;
    miles.distance = tvx::playback::DistanceUnit::Miles;
    QCOMPARE(summary->text(), tvx::document::driveSummaryText(drive, miles));
    QVERIFY2(summary->text().contains(QStringLiteral(" mi\n")) && summary->text().contains(QStringLiteral(" mph")),
             qPrintable(summary->text()));
    QCOMPARE(drives->topLevelItem(0)->text(0), tvx::document::driveRowText(drive, miles));
    QVERIFY(list.topLevelItem(0)->text(3).endsWith(QStringLiteral(" mph")));
    QVERIFY(list.topLevelItem(0)->text(3) != speedBefore);
    QCOMPARE(document->playingDrive(), 0); // the drive plays on
    QVERIFY(choosePreferredUnits(window, 0, 0));
    QCOMPARE(summary->text(), tvx::document::driveSummaryText(drive));
    QCOMPARE(list.topLevelItem(0)->text(3), speedBefore);

    // Above the knocks' 1.75 g an impact is no longer one: the knocks from behind count as
    // the harsh acceleration they are, in the list and on the plot, at once.
    const auto rowKinds = [&list] {
        QStringList texts;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            texts.append(list.topLevelItem(row)->text(1));
        return texts;
    };
    QVERIFY(chooseImpactThreshold(window, QStringLiteral("2.00")));
    QCOMPARE(document->playerSettings().thresholds.impactG, 2.0);
    QCOMPARE(rowKinds(), QStringList({"Harsh braking", "Harsh acceleration", "Harsh braking", "Harsh acceleration"}));
    QCOMPARE(document->plot()->eventMarks().at(1).kind, EventKind::HarshAcceleration);
    QVERIFY(chooseImpactThreshold(window, QStringLiteral("1.50")));
    QCOMPARE(rowKinds(), kinds);
    QCOMPARE(document->plot()->eventMarks().at(1).kind, EventKind::Impact);
}

void EventsWindowTest::theCardsDriveSummaryTakesTheUnitsAtOnce()
{
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    document->setPresentsErrorsInDialogs(false);
    document->setDriveMovieFactory([](const std::vector<QString>& paths, const std::vector<double>&) {
        return new FakeMovie(QUrl::fromLocalFile(paths.front()));
    });
    QWidget* window = document->movieWindow();
    QVERIFY(showAndActivate(window));
    QSignalSpy scanned(document, &MyDocument::folderScanFinished);
    document->openFolders({QStringLiteral(TVX_CARD_DIR)});
    QTRY_VERIFY_WITH_TIMEOUT(scanned.count() == 1, 60000);
    QTreeWidget* drives = document->drivesPanel()->tree();
    QTRY_COMPARE_WITH_TIMEOUT(drives->topLevelItemCount(), 3, 30000);
    QTRY_VERIFY(!document->isScanning());
    drives->topLevelItem(1)->setExpanded(true);

    // The town drive: its 740 m and 55 km/h in miles and mph.
    QTest::mouseClick(drives->viewport(), Qt::LeftButton, {},
                      drives->visualItemRect(drives->topLevelItem(0)).center());
    QTRY_COMPARE(document->playingDrive(), 0);
    QTRY_VERIFY(!document->isReadingDrive());
    auto* summary = window->findChild<QLabel*>(QStringLiteral("driveSummary"));
    QVERIFY(summary->text().contains(QStringLiteral("Distance: 740 m")));
    QVERIFY(summary->text().contains(QStringLiteral("Top speed: 55 km/h")));
    QVERIFY(drives->topLevelItem(0)->text(0).endsWith(QStringLiteral("740 m  55 km/h")));
    // The town drive has nothing harsh in it.
    QCOMPARE(document->eventsPanel()->emptyLabel()->text(), QStringLiteral("No driving events"));

    QVERIFY(choosePreferredUnits(window, 1, 1));
    QVERIFY2(summary->text().contains(QStringLiteral("Distance: 0.46 mi")), qPrintable(summary->text()));
    QVERIFY(summary->text().contains(QStringLiteral("Top speed: 34 mph")));
    QVERIFY2(drives->topLevelItem(0)->text(0).endsWith(QStringLiteral("0.46 mi  34 mph")),
             qPrintable(drives->topLevelItem(0)->text(0)));
    // Every drive's row changed, and an open drive stays open.
    for (int i = 0; i < drives->topLevelItemCount(); ++i)
        QVERIFY2(drives->topLevelItem(i)->text(0).endsWith(QStringLiteral(" mph")),
                 qPrintable(drives->topLevelItem(i)->text(0)));
    QVERIFY(drives->topLevelItem(1)->isExpanded());
    QCOMPARE(drives->currentItem(), drives->topLevelItem(0));

    // View > Events hides the list, the plot beside it stays; again shows it.
    auto* main = qobject_cast<QMainWindow*>(window);
    QVERIFY(chooseMenuItem(main, QStringLiteral("View"), QStringLiteral("Events")));
    QTRY_VERIFY(!document->eventsPanel()->isVisible());
    QVERIFY(document->ui()->gsDataBox->isVisible());
    QVERIFY(!document->windowLayout()->isPanelVisible(QStringLiteral("events")));
    QVERIFY(chooseMenuItem(main, QStringLiteral("View"), QStringLiteral("Events")));
    QTRY_VERIFY(document->eventsPanel()->isVisible());
    QVERIFY(document->eventsPanel()->width() > 100);
}

TVX_PLAYER_TEST_MAIN(EventsWindowTest)
#include "EventsWindowTest.moc"
