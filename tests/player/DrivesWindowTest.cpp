// A card opened in the window: the folder chosen from the File menu is scanned in the
// background, its drives are listed beside the playlist, and a drive chosen plays as one
// movie whose slider, instruments and keys span its clips.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/DriveTexts.h"
#include "document/DrivesPanel.h"
#include "document/MyDocument.h"
#include "geo/Conversions.h"
#include "playback/MpvMovie.h"
#include "settings/PlayerSettings.h"
#include "telemetry/ReaderTable.h"

#include "ui_MyDocument.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QTreeWidget>
#include <sys/stat.h>

#include <set>

using tvx::document::DocumentController;
using tvx::document::MyDocument;

namespace {

QString cardDir()
{
    return QStringLiteral(TVX_CARD_DIR);
}

} // namespace

class DrivesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cardOpenedFromTheMenuPlaysDrivesAsOne();
    void whatCannotBeReadIsToldWithItsReason();
    void driveMovieOfMpvSpansItsClips();
    void driveWithAClipThatIsNoFileNeverReachesThePlayer();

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

TVX_PLAYER_TEST_MAIN(DrivesWindowTest)
#include "DrivesWindowTest.moc"
