// A card opened in the window: the folder chosen from the File menu is scanned in the
// background, its drives are listed beside the playlist, and a drive chosen plays as one
// movie whose slider, instruments and keys span its clips.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/DriveSliderTimes.h"
#include "document/DriveTexts.h"
#include "document/DrivesPanel.h"
#include "document/MyDocument.h"
#include "document/PlayerCommandLine.h"
#include "drives/CardScan.h"
#include "drives/DriveReading.h"
#include "map/MapBridge.h"
#include "geo/Conversions.h"
#include "playback/MpvMovie.h"
#include "settings/PlayerSettings.h"
#include "telemetry/ReaderTable.h"
#include "views/SliderClicks.h"

#include "ui_MyDocument.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <QTreeWidget>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using tvx::document::DocumentController;
using tvx::document::MyDocument;

namespace {

QString cardDir()
{
    return QStringLiteral(TVX_CARD_DIR);
}

// The map page's own account of what it draws.
QJsonObject mapState(tvx::map::MapBridge* bridge)
{
    QVariant value;
    bridge->evaluateForTesting(QStringLiteral("tvxMapState()"), [&](const QVariant& v) { value = v; });
    (void)QTest::qWaitFor([&] { return value.isValid(); }, 15000);
    return QJsonDocument::fromJson(value.toString().toUtf8()).object();
}

// A window of its own, shown and active, whose drives play as fake movies.
struct ShownDocument {
    std::unique_ptr<MyDocument> document;
    QList<FakeMovie*> driveMovies;

    bool show()
    {
        document = std::make_unique<MyDocument>([](const QUrl& url) { return new FakeMovie(url); });
        document->setPresentsErrorsInDialogs(false);
        document->setDriveMovieFactory([this](const std::vector<QString>& paths, const std::vector<double>&) {
            auto* movie = new FakeMovie(QUrl::fromLocalFile(paths.front()));
            driveMovies.append(movie);
            return movie;
        });
        QWidget* window = document->movieWindow();
        window->resize(1280, 800);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
};

// The card's drives as the window lists them: three, with the drive texts, and no scan left.
void checkCardListed(MyDocument* document)
{
    QTreeWidget* tree = document->drivesPanel()->tree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 3, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!document->isScanning(), 30000);
    QCOMPARE(tree->topLevelItemCount(), 3);
    QVERIFY(tree->isVisible());
    QVERIFY(!document->drivesPanel()->progressBar()->isVisible());
    QCOMPARE(document->playlist().size(), 9);
    for (int d = 0; d < 3; ++d)
        QCOMPARE(tree->topLevelItem(d)->text(0), tvx::document::driveRowText(document->drives().at(size_t(d))));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 4);
}

} // namespace

class DrivesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cardOpenedFromTheMenuPlaysDrivesAsOne();
    void whatCannotBeReadIsToldWithItsReason();
    void driveMovieOfMpvSpansItsClips();
    void driveWithAClipThatIsNoFileNeverReachesThePlayer();
    void aFolderDroppedOnTheWindowListsItsDrives();
    void aFolderOnTheCommandLineListsItsDrives();
    void cancelStopsTheScanAndKeepsWhatWasRead();
    void aDriveIsOneRouteWithOneMarkerAcrossItsClips();
    void theSliderOfADriveTellsTimesOfDay();

private:
    QList<FakeMovie*> mDriveMovies;
};

void DrivesWindowTest::cardOpenedFromTheMenuPlaysDrivesAsOne()
{
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    document->setPresentsErrorsInDialogs(false);
    document->setDriveMovieFactory([this](const std::vector<QString>& paths, const std::vector<double>&) {
        auto* movie = new FakeMovie(QUrl::fromLocalFile(paths.front()));
        mDriveMovies.append(movie);
        return movie;
    });
    QSignalSpy errors(document, &MyDocument::errorPresented);
    QSignalSpy scanned(document, &MyDocument::folderScanFinished);
    QWidget* window = document->movieWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    // File > Open Folder… by its keys; the folder is typed into the panel.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<QFileDialog> panel;
    QTRY_VERIFY((panel = window->findChild<QFileDialog*>(QStringLiteral("openFolderPanel"))) && panel->isVisible());
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    panel->setDirectory(QFileInfo(cardDir()).path());
    QTest::keyClicks(name, QFileInfo(cardDir()).fileName());
    auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QPushButton* choose = buttons->button(QDialogButtonBox::Open);
    QVERIFY(choose && choose->isEnabled());
    QTest::mouseClick(choose, Qt::LeftButton);
    QTRY_VERIFY(!panel || !panel->isVisible());

    tvx::document::DrivesPanel* drivesPanel = document->drivesPanel();
    QTRY_VERIFY_WITH_TIMEOUT(scanned.count() == 1, 60000);
    QVERIFY(document->unreadableFiles().empty());
    QCOMPARE(errors.count(), 0);

    // Three drives once the playlist's own scan is through; the playlist is in recording
    // order, the hidden thumbnails and the backup copy left out.
    QTreeWidget* tree = drivesPanel->tree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 3, 30000);
    {
        // A longer gap in the preferences joins the town and the highway drives, 8 min 40 s
        // apart; back at the default they part again.
        auto settings = tvx::settings::loadSettings(QSettings());
        settings.driveGapSeconds = 600;
        document->applySettings(settings);
        QCOMPARE(tree->topLevelItemCount(), 2);
        settings.driveGapSeconds = 60;
        document->applySettings(settings);
        QCOMPARE(tree->topLevelItemCount(), 3);
    }
    QTRY_VERIFY(!drivesPanel->progressBar()->isVisible());
    QCOMPARE(document->drives().size(), size_t(3));
    const QList<tvx::document::PlaylistItem> playlist = document->playlist();
    QCOMPARE(playlist.size(), 9);
    QVERIFY(playlist.first().URL().toLocalFile().endsWith(QStringLiteral("/20260517_080000.MOV")));
    QVERIFY(playlist.last().URL().toLocalFile().endsWith(QStringLiteral("20260517_090020.MOV")));
    for (const auto& item : playlist)
        QVERIFY(!item.URL().toLocalFile().contains(QStringLiteral("/.thumbs/")));
    const tvx::drives::Drive town = document->drives().at(0);
    QCOMPARE(town.clips.size(), size_t(4));
    QCOMPARE(tree->topLevelItem(0)->text(0), tvx::document::driveRowText(town));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 4);

    // A drive row chosen with the mouse plays the drive as one movie.
    QTreeWidgetItem* row = tree->topLevelItem(0);
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    QTRY_COMPARE(mDriveMovies.size(), 1);
    FakeMovie* movie = mDriveMovies.last();
    QCOMPARE(document->selectedMovie(), movie);
    QCOMPARE(document->playingDrive(), 0);
    movie->load(town.durationSeconds);
    QCOMPARE(document->ui()->movieSlider->maximum(), int(std::lround(town.durationSeconds * 1000.0)));
    QLabel* clock = window->findChild<QLabel*>(QStringLiteral("driveClock"));
    QVERIFY(clock && clock->isVisible());
    // One time of day beside the slider: the drive's, not also the first clip's counted on.
    QLabel* movieClock = window->findChild<QLabel*>(QStringLiteral("driveTimeOfDay"));
    QVERIFY(movieClock && !movieClock->isVisible());
    auto* summary = window->findChild<QLabel*>(QStringLiteral("driveSummary"));
    QVERIFY(summary && summary->isVisible());
    QCOMPARE(summary->text(), tvx::document::driveSummaryText(town));
    QVERIFY(summary->text().startsWith(QStringLiteral("Drive of 4 clips")));

    // Five seconds into the second clip the speed is that clip's own fix of that second.
    const tvx::drives::DriveClip& second = town.clips.at(1);
    const QString secondPath = document->clipSummaries().at(size_t(second.clip)).path;
    const tvx::telemetry::TelemetryReading alone = tvx::telemetry::readTelemetryForPath(secondPath);
    QVERIFY(alone.fixes.size() >= 25);
    std::set<QString> speeds;
    for (int k = 0; k < 5; ++k)
        speeds.insert(
            QString::fromStdString(tvx::geo::convertKnotsToKmh(alone.fixes.at(size_t(4 * 5 + k)).speedKnots)));
    movie->setTime(second.offsetSeconds + 5.2);
    QTRY_VERIFY(document->ui()->currentTimeMovie->text() == QStringLiteral("00:00:25"));
    QTRY_VERIFY(speeds.count(document->ui()->lblSpeed->text()) == 1);
    QCOMPARE(clock->text(), tvx::document::driveClockText(town, second.offsetSeconds + 5.2));

    // Page Down goes to the start of the next clip inside the drive, Page Up back.
    QTest::keyClick(window, Qt::Key_PageDown);
    QCOMPARE(movie->currentTime().value_or(-1.0), town.clips.at(2).offsetSeconds);
    QCOMPARE(document->selectedMovie(), movie);
    QTest::keyClick(window, Qt::Key_PageUp);
    QCOMPARE(movie->currentTime().value_or(-1.0), second.offsetSeconds);

    // The end of the drive goes on to the next drive.
    movie->end();
    QTRY_COMPARE(mDriveMovies.size(), 2);
    QCOMPARE(document->playingDrive(), 1);
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1));
    mDriveMovies.last()->load(document->drives().at(1).durationSeconds);
    QCOMPARE(document->ui()->movieSlider->maximum(),
             int(std::lround(document->drives().at(1).durationSeconds * 1000.0)));

    // A clip row plays that clip alone, as its playlist row does.
    QTreeWidgetItem* clipRow = tree->topLevelItem(1)->child(0);
    tree->expandItem(tree->topLevelItem(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(clipRow).center());
    QTRY_COMPARE(document->playingDrive(), -1);
    QVERIFY(document->selectedPlaylistIndexes().has_value());
    QCOMPARE(document->selectedPlaylistIndexes()->size(), 1);
    QCOMPARE(document->playlist().at(document->selectedPlaylistIndexes()->first()).URL().toLocalFile(),
             document->clipSummaries().at(size_t(document->drives().at(1).clips.at(0).clip)).path);
    QVERIFY(!summary->isVisible());
    QVERIFY(!clock->isVisible());
    mDriveMovies.clear();
}

void DrivesWindowTest::whatCannotBeReadIsToldWithItsReason()
{
    // A FIFO named as a movie beside the card: the scan lists it with the reason and the
    // rest of the card still joins.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.MOV"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    MyDocument document([](const QUrl& url) { return new FakeMovie(url); });
    document.setPresentsErrorsInDialogs(false);
    QSignalSpy errors(&document, &MyDocument::errorPresented);
    QSignalSpy scanned(&document, &MyDocument::folderScanFinished);
    document.openFolders({cardDir() + QStringLiteral("/DCIM/Movie"), fifo});
    QTRY_VERIFY_WITH_TIMEOUT(scanned.count() == 1, 60000);
    QCOMPARE(document.playlist().size(), 9);
    QCOMPARE(document.unreadableFiles().size(), size_t(1));
    QCOMPARE(document.unreadableFiles().front().path, fifo);
    QCOMPARE(errors.count(), 1);
    const QString told = errors.first().first().toString();
    QVERIFY(told.contains(QStringLiteral("could not be read")));
    QVERIFY(told.contains(fifo + QStringLiteral(": ") + document.unreadableFiles().front().reason));
}

void DrivesWindowTest::driveMovieOfMpvSpansItsClips()
{
    // mpv's edit list of two clips of 20 s is one movie of 40 s: the file-only protocol
    // list still lets mpv's own edit lists through.
    const std::vector<QString> clips{cardDir() + QStringLiteral("/DCIM/Movie/20260517_081000.MOV"),
                                     cardDir() + QStringLiteral("/DCIM/Movie/20260517_081020.MOV")};
    tvx::playback::MpvMovie movie(clips, {20.0, 20.0}, tvx::playback::MpvMovie::Output::Hidden);
    QSignalSpy failed(&movie, &tvx::playback::Movie::openFailed);
    QTRY_VERIFY_WITH_TIMEOUT(movie.loadState() >= tvx::playback::Movie::kLoadStateLoaded || !failed.isEmpty(), 20000);
    QVERIFY(failed.isEmpty());
    QVERIFY(movie.duration());
    QVERIFY(std::abs(*movie.duration() - 40.0) < 0.5);
    movie.setCurrentTime(30.0);
    QTRY_VERIFY_WITH_TIMEOUT(movie.currentTime() && std::abs(*movie.currentTime() - 30.0) < 1.0, 20000);
}

void DrivesWindowTest::driveWithAClipThatIsNoFileNeverReachesThePlayer()
{
    // One clip of the drive is a folder, one a relative path: neither plays, and nor does
    // the drive.
    const QString good = cardDir() + QStringLiteral("/DCIM/Movie/20260517_081000.MOV");
    const std::vector<std::vector<QString>> cases{
        {good, cardDir() + QStringLiteral("/DCIM")},
        {good, QStringLiteral("DCIM/Movie/20260517_081020.MOV")},
        {good, cardDir() + QStringLiteral("/DCIM/Movie/missing.MOV")},
    };
    for (const std::vector<QString>& clips : cases) {
        tvx::playback::MpvMovie movie(clips, {20.0, 20.0}, tvx::playback::MpvMovie::Output::Hidden);
        QSignalSpy failed(&movie, &tvx::playback::Movie::openFailed);
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 10000);
        QVERIFY2(movie.loadState() < tvx::playback::Movie::kLoadStateLoaded, qPrintable(clips.back()));
    }
}

void DrivesWindowTest::aFolderDroppedOnTheWindowListsItsDrives()
{
    ShownDocument shown;
    QVERIFY(shown.show());
    MyDocument* document = shown.document.get();
    QSignalSpy errors(document, &MyDocument::errorPresented);
    QWidget* window = document->movieWindow();
    // Dropped from a file manager on the picture, the card folder is scanned, not added.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(cardDir())});
    const QPoint at = document->ui()->movieView->mapTo(window, document->ui()->movieView->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(document->isScanning());
    QVERIFY(document->drivesPanel()->progressBar()->isVisible());
    checkCardListed(document);
    QCOMPARE(errors.count(), 0);
    for (const auto& item : document->playlist())
        QVERIFY(!QFileInfo(item.URL().toLocalFile()).isDir());
}

void DrivesWindowTest::aFolderOnTheCommandLineListsItsDrives()
{
    // What main() opens for `tvx-player CARD`: a window whose playlist is the card's clips,
    // its drives listed, the first clip chosen and the playlist not counted as edited.
    const tvx::document::PlayerCommandLine line = tvx::document::parsePlayerCommandLine({"tvx-player", cardDir()});
    QVERIFY(line.errors.isEmpty());
    DocumentController controller;
    controller.setExitHandler([](int) {});
    const QList<MyDocument*> opened = controller.openArguments(line.files);
    QCOMPARE(opened.size(), 1);
    MyDocument* document = opened.first();
    document->setPresentsErrorsInDialogs(false);
    QWidget* window = document->movieWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isVisible());
    checkCardListed(document);
    QTRY_VERIFY(document->selectedPlaylistIndexes() && document->selectedPlaylistIndexes()->size() == 1);
    QCOMPARE(document->selectedPlaylistIndexes()->first(), 0);
    QVERIFY(document->playlist().first().URL().toLocalFile().endsWith(QStringLiteral("/20260517_080000.MOV")));
    QVERIFY(!document->isDocumentEdited());
}

void DrivesWindowTest::cancelStopsTheScanAndKeepsWhatWasRead()
{
    // The card read one file at a time, without the cache, stopping after the third as a
    // slow card would: the bar, the time left and Cancel are seen meanwhile.
    std::atomic_int scans{0};
    std::atomic_bool gotCancel{false};
    constexpr int kHeldAfter = 3;
    auto held = [&](const QStringList& roots, const tvx::drives::CardScanOptions& options,
                    const std::atomic_bool& cancel, const tvx::drives::ScanProgress& progress) {
        tvx::drives::CardScanOptions one = options;
        one.threads = 1;
        one.cachePath.clear();
        const bool holds = scans.fetch_add(1) == 0; // the folder's scan, not the playlist's after it
        return tvx::drives::scanCard(roots, one, cancel, [&, holds](int done, int total) {
            if (holds && done >= kHeldAfter && done < total) {
                // Long enough after the last progress for this one to be told.
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
                progress(done, total);
                while (!cancel.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                gotCancel = true;
                return;
            }
            progress(done, total);
        });
    };
    ShownDocument shown;
    QVERIFY(shown.show());
    MyDocument* document = shown.document.get();
    document->setCardScanFunction(held);
    QSignalSpy errors(document, &MyDocument::errorPresented);
    QSignalSpy scanned(document, &MyDocument::folderScanFinished);
    tvx::document::DrivesPanel* panel = document->drivesPanel();
    QElapsedTimer sinceStart;
    sinceStart.start();
    document->openFolders({cardDir()});

    QTRY_COMPARE_WITH_TIMEOUT(panel->progressBar()->value(), kHeldAfter, 30000);
    QVERIFY(panel->progressBar()->isVisible());
    const int total = panel->progressBar()->maximum();
    QVERIFY(total > kHeldAfter);
    QCOMPARE(panel->progressBar()->text(), QStringLiteral("%1 of %2").arg(kHeldAfter).arg(total));
    // The time left: the time the three took, for each file still to read, and never more
    // than this test has waited so far would give.
    const double waited = sinceStart.elapsed() / 1000.0;
    QLabel* left = panel->progressLabel();
    QVERIFY(left->isVisible());
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("^(\\d+):(\\d\\d) left$")).match(left->text());
    QVERIFY2(told.hasMatch(), qPrintable(left->text()));
    const int seconds = told.captured(1).toInt() * 60 + told.captured(2).toInt();
    QVERIFY2(seconds <= std::lround(waited / kHeldAfter * (total - kHeldAfter)) + 1, qPrintable(left->text()));
    QVERIFY(seconds >= 0);
    QVERIFY(document->playlist().isEmpty());

    QPushButton* cancel = panel->cancelButton();
    QVERIFY(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(scanned.count(), 1, 30000);
    QVERIFY(gotCancel);
    // The files read before Cancel join the playlist (a copy of one of them once) and make
    // its drives; the cancelled scan is told as no error.
    QTRY_VERIFY_WITH_TIMEOUT(!document->isScanning(), 30000);
    QVERIFY(!panel->progressBar()->isVisible());
    QCOMPARE(errors.count(), 0);
    QVERIFY(document->unreadableFiles().empty());
    const qsizetype rows = document->playlist().size();
    QVERIFY2(rows >= 1 && rows <= kHeldAfter, qPrintable(QString::number(rows)));
    QVERIFY(panel->tree()->topLevelItemCount() >= 1);
    int listed = 0;
    for (const tvx::drives::Drive& drive : document->drives())
        listed += int(drive.clips.size());
    QCOMPARE(listed, int(rows));
    // Opened again, the rest of the card is read and joins after them.
    document->setCardScanFunction({});
    document->openFolders({cardDir()});
    checkCardListed(document);
}

void DrivesWindowTest::aDriveIsOneRouteWithOneMarkerAcrossItsClips()
{
    ShownDocument shown;
    QVERIFY(shown.show());
    MyDocument* document = shown.document.get();
    tvx::map::MapBridge* bridge = document->mapBridge();
    QSignalSpy routes(bridge, &tvx::map::MapBridge::routeSent);
    QSignalSpy scanned(document, &MyDocument::folderScanFinished);
    document->openFolders({cardDir()});
    QTRY_VERIFY_WITH_TIMEOUT(scanned.count() == 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!document->isScanning(), 30000);
    QTreeWidget* tree = document->drivesPanel()->tree();
    QCOMPARE(tree->topLevelItemCount(), 3);

    const tvx::drives::Drive town = document->drives().at(0);
    std::vector<tvx::telemetry::ReadingPtr> clips;
    for (const tvx::drives::DriveClip& clip : town.clips)
        clips.push_back(std::make_shared<const tvx::telemetry::TelemetryReading>(
            tvx::telemetry::readTelemetryForPath(document->clipSummaries().at(size_t(clip.clip)).path)));
    const tvx::telemetry::TelemetryReading whole = tvx::drives::driveReading(town, clips);
    // The route script centres the map on the first valid fix and draws the line through
    // the ones after it.
    int points = -1;
    for (const auto& fix : whole.fixes)
        points += fix.status == 'A';
    int firstClipPoints = -1;
    for (const auto& fix : clips.front()->fixes)
        firstClipPoints += fix.status == 'A';
    QVERIFY(points > firstClipPoints);

    // Chosen with the mouse: the picture starts at once, the readings follow.
    QTreeWidgetItem* row = tree->topLevelItem(0);
    const int routesBefore = routes.count();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    QCOMPARE(shown.driveMovies.size(), 1);
    FakeMovie* movie = shown.driveMovies.last();
    QCOMPARE(document->selectedMovie(), movie);
    movie->load(town.durationSeconds);
    QTRY_VERIFY_WITH_TIMEOUT(routes.count() > routesBefore, 20000);
    QTRY_COMPARE(document->reading()->fixes.size(), whole.fixes.size());

    // In every clip the same one line of the whole drive, and one marker on the fix shown.
    const int routesOfTheDrive = routes.count();
    QSet<QString> markerPlaces;
    for (size_t c = 0; c < town.clips.size(); ++c) {
        // Two seconds of ticks as playing makes them: the marker moves every fifth one.
        for (int tick = 0; tick < 10; ++tick) {
            movie->setTime(town.clips[c].offsetSeconds + 3.0 + 0.2 * tick);
            document->updateSelectedMovieCurrentTime();
        }
        QJsonObject state;
        QTRY_VERIFY_WITH_TIMEOUT((state = mapState(bridge)).value("markerOnMap").toBool(), 20000);
        QCOMPARE(state.value("routeLength").toInt(), points);
        QVERIFY(state.value("lineOnMap").toBool());
        QCOMPARE(state.value("linePoints").toInt(), points);
        QCOMPARE(state.value("drawnMarkers").toInt(), 1);
        // On the map the line and the marker, nothing else: no line per clip.
        QVERIFY2(state.value("overlays").toInt() == 2, QJsonDocument(state).toJson().constData());
        QCOMPARE(routes.count(), routesOfTheDrive);
        QCOMPARE(document->selectedMovie(), movie);
        markerPlaces.insert(QString::fromUtf8(QJsonDocument(state.value("marker").toArray()).toJson()));
    }
    // The one marker went along the route from clip to clip.
    QCOMPARE(markerPlaces.size(), qsizetype(town.clips.size()));

    // The drive playing, chosen again with the mouse (a click, a double-click), plays on
    // from where it is: same movie, same time, no new route.
    const double now = movie->currentTime().value_or(-1.0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    QCOMPARE(shown.driveMovies.size(), 1);
    QCOMPARE(document->selectedMovie(), movie);
    QCOMPARE(movie->currentTime().value_or(-1.0), now);
    QCOMPARE(document->playingDrive(), 0);
    QTest::qWait(tvx::map::MapBridge::kRouteDelayMs + 100);
    QCOMPARE(routes.count(), routesOfTheDrive);
}

void DrivesWindowTest::theSliderOfADriveTellsTimesOfDay()
{
    ShownDocument shown;
    QVERIFY(shown.show());
    MyDocument* document = shown.document.get();
    QSignalSpy scanned(document, &MyDocument::folderScanFinished);
    document->openFolders({cardDir()});
    QTRY_VERIFY_WITH_TIMEOUT(scanned.count() == 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!document->isScanning(), 30000);
    QTreeWidget* tree = document->drivesPanel()->tree();
    QCOMPARE(tree->topLevelItemCount(), 3);
    const tvx::drives::Drive town = document->drives().at(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QCOMPARE(shown.driveMovies.size(), 1);
    FakeMovie* movie = shown.driveMovies.last();
    movie->load(town.durationSeconds);
    QSlider* slider = document->ui()->movieSlider;
    QTRY_COMPARE(slider->maximum(), int(std::lround(town.durationSeconds * 1000.0)));
    QVERIFY(slider->isVisible() && slider->width() > 100);
    const auto tipFor = [&](const QPoint& at) {
        return tvx::document::driveSliderText(town, tvx::views::sliderValueAt(*slider, at) / 1000.0);
    };

    // The pointer resting on the bar is told the time of day under it, and which clip
    // that is; moved on along the bar, the tip follows.
    const int y = slider->height() / 2;
    const QPoint early(slider->width() / 8, y);
    const QPoint late(slider->width() * 7 / 8, y);
    QTest::mouseMove(slider, early);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
    QCOMPARE(QToolTip::text(), tipFor(early));
    QVERIFY2(QToolTip::text().startsWith(tvx::document::driveClockText(town, 0.0).left(3)), qPrintable(QToolTip::text()));
    QVERIFY(QToolTip::text().endsWith(QStringLiteral("(clip 1 of 4)")));
    QTest::mouseMove(slider, late);
    QTRY_COMPARE(QToolTip::text(), tipFor(late));
    QVERIFY(QToolTip::text().endsWith(QStringLiteral("(clip 4 of 4)")));
    QVERIFY(tipFor(early) < tipFor(late)); // "HH:mm:ss" in order within one morning

    // Dragging the knob tells the time of day the knob has reached.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    option.state |= QStyle::State_Horizontal;
    const QRect knob = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, knob.center());
    QTest::mouseMove(slider, QPoint(slider->width() / 2, knob.center().y()));
    QTRY_VERIFY(slider->sliderPosition() > 0);
    QTRY_COMPARE(QToolTip::text(), tvx::document::driveSliderText(town, slider->sliderPosition() / 1000.0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, knob.center().y()));

    // A clip played alone keeps the slider it always had: no time of day on it.
    tree->expandItem(tree->topLevelItem(1));
    QTreeWidgetItem* clipRow = tree->topLevelItem(1)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(clipRow).center());
    QTRY_COMPARE(document->playingDrive(), -1);
    auto* times = slider->findChild<tvx::document::DriveSliderTimes*>();
    QVERIFY(times);
    QVERIFY(!times->textAt(early.x()));
    QToolTip::hideText();
}

TVX_PLAYER_TEST_MAIN(DrivesWindowTest)
#include "DrivesWindowTest.moc"
