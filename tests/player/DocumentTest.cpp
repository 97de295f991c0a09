// The document's logic with a movie the test drives by hand: the selection chain on the
// fixture movies (labels, gauge, arrows, plot cursor and route), the row step and the
// advance at a movie's end, the transport, the playlist file and the edited state.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/ErrorBox.h"
#include "document/KeyedArchive.h"
#include "document/MyDocument.h"
#include "map/MapBridge.h"
#include "playback/Presentation.h"
#include "telemetry/TelemetryStore.h"
#include "views/GSensorPlot.h"
#include "views/SpeedometerGeometry.h"
#include "views/SpeedometerView.h"

#include "ui_MyDocument.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using tvx::document::DocumentController;
using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;

namespace {

// Gives a selection that has been set, even for an empty list. rows({}) is therefore not equal to
// a default PlaylistIndexes, which stands for no selection at all; whichSelectionsCountAsAChange()
// depends on the difference.
PlaylistIndexes rows(std::initializer_list<int> list)
{
    return PlaylistIndexes{QList<int>(list)};
}

// Builds the item from a local file URL. The path is not checked here, so tests can also make
// items for files that do not exist.
PlaylistItem itemFor(const QString& path)
{
    return PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path));
}

// A document whose movies are FakeMovies, so that a test sets time, duration and failures by hand.
// The document's factory holds this object's address: a Harness must stay where it was built. The
// document is declared last and so destroyed first, while the list its factory appends to still
// exists.
struct Harness {
    // One entry for each movie the factory made, in order, so the size tells how often a movie was
    // opened. The pointers turn null when their movie is deleted, which is how a test sees that an
    // old movie was released.
    QList<QPointer<FakeMovie>> movies;
    std::unique_ptr<MyDocument> document;

    Harness()
    {
        document = std::make_unique<MyDocument>([this](const QUrl& url) {
            auto* movie = new FakeMovie(url);
            movies.append(movie);
            return movie;
        });
        // Errors are then read from errorPresented() and lastPresentedError() instead of a message
        // box. Tests about the box itself switch the dialogs on again.
        document->setPresentsErrorsInDialogs(false);
    }
    // Window shortcuts only reach an active window.
    bool activate() const
    {
        return showAndActivate(document->movieWindow());
    }
    // Presses key on the window until effect holds: other tests on the same display
    // may take the focus away for a moment.
    bool press(Qt::Key key, const std::function<bool()>& effect, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The key is sent again when the effect has not come within 200 ms, so effect must be a
        // state that stays true once reached. An attempt whose activation fails sends no key but
        // still counts as one of the five.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!activate())
                continue;
            QTest::keyClick(document->movieWindow(), key, modifiers);
            if (QTest::qWaitFor(effect, 200))
                return true;
        }
        return false;
    }
    // Null when the document has no movie; tests that dereference it must have a row selected
    // first.
    FakeMovie* movie() const { return qobject_cast<FakeMovie*>(document->selectedMovie()); }
    Ui::MyDocument& ui() const { return *document->ui(); }
    // A label that is not found gives a text naming it, so the comparison fails with that name in
    // its message instead of the test crashing on a null pointer.
    QString text(const char* name) const
    {
        auto* label = document->movieWindow()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }
    // Pictures are compared by the name kept in the label's pictureName property, not by their
    // pixels. A missing label and a label without the property both give an empty string.
    QString picture(const char* name) const
    {
        auto* label = document->movieWindow()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->property("pictureName").toString() : QString();
    }
    // Replaces the whole list and, unlike addFiles(), leaves the document unedited;
    // changesMarkTheDocumentEdited() relies on that for its starting state.
    void setPlaylist(const QStringList& paths)
    {
        QList<PlaylistItem> items;
        for (const QString& path : paths)
            items.append(itemFor(path));
        document->setPlaylist(items);
    }
};

// An unset text becomes a null QString, which compares equal to an empty label. Where unset means
// that a tick leaves the label alone, test the optional before comparing.
QString q(const std::optional<std::string>& text)
{
    return text ? QString::fromStdString(*text) : QString();
}

} // namespace

// Each test builds its own Harness or DocumentController, so documents are not carried over. The
// telemetry store, the settings, the clipboard and the captures folder lie outside them and can
// be: tests that depend on these set them up first.
class DocumentTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void windowHasEveryElement();
    void setUpGivesColoursDateAndFolder();
    void somethingAtTheCapturesPathCountsAsPresent();
    void selectionChainShowsTelemetry_data();
    void selectionChainShowsTelemetry();
    void otherExtensionPlaysWithoutTelemetry();
    void displaysNeverShowTheMovieBefore();
    void everySelectionClearsEveryTelemetryDisplay_data();
    void everySelectionClearsEveryTelemetryDisplay();
    void recordsThatPassByChanceShowNoDrive();
    void newerSelectionCancelsAWaitingRoute();
    void sameSelectionOrSameUrlKeepsTheMovie();
    void whichSelectionsCountAsAChange_data();
    void whichSelectionsCountAsAChange();
    void clearingTheSelectionClosesTheMovie();
    void deletingThePlayingRowLeavesNoMovieShown();
    void loadStateGivesTheDuration();
    void failuresArePresented();
    void errorForAMissingMovieWrapsAndShowsItsPath();
    void rowStep_data();
    void rowStep();
    void multipleSelectionStepsFromTheTableEndsFromTheFirst_data();
    void multipleSelectionStepsFromTheTableEndsFromTheFirst();
    void endAdvancesToTheNextItem();
    void transportRates();
    void muteAndVolume();
    void captureWritesTheFrame();
    void fullScreenShowsTheMovie();
    void dashboardFitsAndGaugePivotsOnItsHub_data();
    void dashboardFitsAndGaugePivotsOnItsHub();
    void positionIsAnnouncedOnlyByTheTick();
    void playlistFileRoundTrip();
    void malformedPlaylistIsRejected();
    void fileCommandsHaveKeys();
    void unreadablePlaylistOnTheCommandLineIsShownOnAWindow_data();
    void unreadablePlaylistOnTheCommandLineIsShownOnAWindow();
    void changesMarkTheDocumentEdited();
    void draggingRowsMovesOrCopiesThem();
    void dropsAndPastesTakeOnlyLocalFiles();
    void closingAsksEveryEditedDocument_data();
    void closingAsksEveryEditedDocument();
};

// QTest calls this before each test function and again before each data row. The telemetry store
// is reached through free functions and outlives a document, so without the reset one test could
// read the fixes of the test before it.
void DocumentTest::init()
{
    tvx::telemetry::resetTelemetryStoreForTesting();
}

void DocumentTest::windowHasEveryElement()
{
    Harness h;
    QWidget* window = h.document->movieWindow();
    QCOMPARE(window->objectName(), QStringLiteral("movieWindow"));
    // These object names are an agreement with the form: tests and helpers find widgets by them,
    // so a renamed widget fails here by name. Only that each one is a QWidget is checked, not its
    // exact class.
    const QStringList names = {"mapView",
                               "calendar",
                               "fileListTableView",
                               "fileListBox",
                               "speedView",
                               "playButton",
                               "fastForwardButton",
                               "rewindButton",
                               "volumeSlider",
                               "durationMovie",
                               "currentTimeMovie",
                               "fileLocation",
                               "fileCreatedDate",
                               "fileDuration",
                               "fileSize",
                               "fileLocked",
                               "lblLatitudeHour",
                               "lblLatitudeMin",
                               "lblLatitudeSec",
                               "lblNSIndex",
                               "lblLongitudeHour",
                               "lblLongitudeMin",
                               "lblLongitudeSec",
                               "lblEWIndex",
                               "lblSpeed",
                               "gsXAxis",
                               "gsYAxis",
                               "gsZAxis",
                               "imgCompassMove",
                               "imgAcceleratingArrow",
                               "imgDecceleratingArrow",
                               "imgLeftArrow",
                               "imgRightArrow",
                               "hostView",
                               "scatterGraph",
                               "stopButton",
                               "nextButton",
                               "previousButton",
                               "muteButton",
                               "infoButton",
                               "captureButton",
                               "addItemButton",
                               "removeItemButton",
                               "previousItemButton",
                               "nextItemButton",
                               "loadMovieBox",
                               "compassBox",
                               "fileInfoBox",
                               "gsDataBox",
                               "movieSlider",
                               "movieView"};
    for (const QString& name : names)
        QVERIFY2(window->findChild<QWidget*>(name), qPrintable(name));
    QCOMPARE(h.document->windowTitleForDocumentDisplayName(QStringLiteral("anything")),
             QStringLiteral("anything[*] \u2014 TVX Player Ver.1.0"));
    // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it unreplaced, so
    // it has to be part of the expected text.
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] \u2014 TVX Player Ver.1.0"));
    QCOMPARE(h.document->displayName(), QStringLiteral("TVX Player Version 1.0"));
    // The transport's state is read from isChecked(), which works only on checkable buttons.
    QVERIFY(h.ui().playButton->isCheckable());
    QVERIFY(h.ui().fastForwardButton->isCheckable());
    QVERIFY(h.ui().rewindButton->isCheckable());
}

void DocumentTest::setUpGivesColoursDateAndFolder()
{
    QSettings settings;
    // Written before the document exists, so that the zero read back further down proves that
    // setting up a document resets it: 12.5 has to become 0.
    settings.setValue(QStringLiteral("Longitude"), 12.5);
    Harness h;
    // Compared as the 8-bit colours a screen shows: the style sheet, once it has polished
    // the window, holds the same colour written by name.
    QCOMPARE(h.document->movieWindow()->palette().color(QPalette::Window).rgb(),
             QColor::fromRgbF(0.2f, 0.21f, 0.23f).rgb());
    QCOMPARE(h.ui().fileListTableView->palette().color(QPalette::Base).rgb(),
             QColor::fromRgbF(0.15f, 0.15f, 0.16f).rgb());
    QCOMPARE(h.ui().calendar->date(), QDate::currentDate());
    QVERIFY(QFileInfo(MyDocument::capturesFolder()).isDir());
    QVERIFY(MyDocument::capturesFolder().endsWith(QStringLiteral("/Zoziz Urodaruv")));
    // Read through a fresh QSettings object, which shows that the value went to the application's
    // settings and not just into the document.
    QCOMPARE(QSettings().value(QStringLiteral("Longitude")).toDouble(), 0.0);
    QCOMPARE(QSettings().value(QStringLiteral("Latitude")).toDouble(), 0.0);
    QCOMPARE(h.document->playlist().size(), 0);
    QCOMPARE(h.ui().fileListTableView->model()->rowCount(), 0);
    // Set-up blanks nothing it was not asked to: the pictures are the inactive ones.
    QCOMPARE(h.picture("imgLeftArrow"), QStringLiteral("car_left.png"));
}

void DocumentTest::somethingAtTheCapturesPathCountsAsPresent()
{
    const QString folder = MyDocument::capturesFolder();
    // Clears what earlier tests left at this path. The parent is then made again, because a plain
    // file can be created only in a folder that exists.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    {
        // The block closes the file before the document is set up and looks at the path.
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    {
        // This document lives only inside the block, so that the one made after the file is
        // removed runs its own set-up and can create the folder.
        Harness h;
        QVERIFY(QFileInfo(folder).isFile());
        // Captures then fail quietly.
        h.setPlaylist({fixturePath("drive10.MOV")});
        h.document->setSelectedPlaylistIndexes(rows({0}));
        // The movie needs a picture to hand over, or the capture would stop for lack of a frame
        // and not because of the file in the folder's place.
        h.movie()->frame = QImage(8, 8, QImage::Format_RGB32);
        h.document->captureMovie();
        // The frame is answered through the event loop, so the path is checked only after the
        // answer has come. The file must still be a file then.
        QTRY_COMPARE(h.movie()->framesAnswered, 1);
        QVERIFY(QFileInfo(folder).isFile());
    }
    // Takes the obstacle away, both for the last check here and for later tests that write
    // captures.
    QVERIFY(QFile::remove(folder));
    Harness again;
    QVERIFY(QFileInfo(folder).isDir());
}

// The MOV and AVI rows differ in having G-sensor samples. The two rows from China use the same
// file and differ only in the datum of the map's tiles, which alone decides whether the marker is
// shifted.
void DocumentTest::selectionChainShowsTelemetry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("withSamples");
    QTest::addColumn<QString>("latitudeHour");
    QTest::addColumn<QString>("longitudeHour");
    QTest::addColumn<bool>("gcj02Tiles"); // the map's tiles are drawn in GCJ-02
    QTest::addColumn<bool>("shifted");    // the map shows the drive in the region's datum
    QTest::newRow("mov") << "drive10.MOV" << true << "35"
                         << "139" << false << false;
    QTest::newRow("avi") << "drive10.AVI" << false << "35"
                         << "139" << false << false;
    QTest::newRow("mov in China, GCJ-02 tiles") << "china.MOV" << true << "31"
                                                << "121" << true << true;
    // OpenStreetMap draws China in WGS-84: the recorded positions sit on its roads.
    QTest::newRow("mov in China, WGS-84 tiles") << "china.MOV" << true << "31"
                                                << "121" << false << false;
}

void DocumentTest::selectionChainShowsTelemetry()
{
    QFETCH(QString, file);
    QFETCH(bool, withSamples);
    QFETCH(QString, latitudeHour);
    QFETCH(QString, longitudeHour);
    QFETCH(bool, gcj02Tiles);
    QFETCH(bool, shifted);
    const QString path = fixturePath(file);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    Harness h;
    // Applied before the window is shown and before a row is selected, so the route and marker are
    // made with these tiles in force. The address is this machine's own, so no outside server is
    // asked for tiles.
    if (gcj02Tiles) {
        tvx::settings::PlayerSettings gcj02 = h.document->playerSettings();
        gcj02.tiles = {QString::fromLatin1(tvx::settings::kCustomTiles),
                       QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"), QStringLiteral("test tiles"), 18,
                       tvx::settings::TileDatum::Gcj02};
        h.document->applySettings(gcj02);
    }
    h.document->movieWindow()->show();
    h.setPlaylist({path});
    // Attached before the selection, so that a route sent early is counted as well. The check
    // further down therefore looks at the count first and waits only if it is still zero.
    QSignalSpy routes(h.document->mapBridge(), &tvx::map::MapBridge::routeSent);

    // Selects through the table, as a user would, and then expects the document's own selection to
    // have followed. Other tests go the opposite way, through the property.
    h.ui().fileListTableView->selectRow(0);
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({0}));
    QCOMPARE(h.text("fileLocation"), path);
    QVERIFY(h.text("fileSize").endsWith(QStringLiteral(" KB")));
    // No tick has run yet, so the displays must hold their blank texts although the telemetry has
    // already been read.
    QCOMPARE(h.text("lblLatitudeHour"), QStringLiteral("---"));
    QCOMPARE(h.text("lblSpeed"), QStringLiteral("---"));
    QCOMPARE(h.text("gsXAxis"), QStringLiteral("-----"));
    QVERIFY(h.movie());
    QCOMPARE(h.movie()->url(), QUrl::fromLocalFile(path));
    QVERIFY(h.document->hasCheckMovieTimeTimer());
    QVERIFY(h.document->selectedMovieIsPlaying());
    QCOMPARE(h.movie()->rate(), 1.0f);
    QVERIFY(h.movie()->autoplayed);
    QCOMPARE(h.document->lastReading().outcome, tvx::telemetry::ReadingOutcome::Telemetry);
    // Kept in a local list, which the route count and every tick's input below are computed from.
    const tvx::telemetry::GpsInfoList fixes = h.document->lastReading().fixes;
    QCOMPARE(int(fixes.size()), 50);

    // Only now is the duration known: both the transport's label and the file panel have to take
    // it from the same load.
    h.movie()->load(10.0);
    QCOMPARE(h.text("durationMovie"), QStringLiteral("00:00:10"));
    QCOMPARE(h.text("fileDuration"), QStringLiteral("00:00:10"));
    QCOMPARE(h.document->selectedMovieDuration(), 10.0);

    // The route reaches the page: every valid fix after the first is a point of the line.
    QVERIFY(routes.count() > 0 || routes.wait(8000));
    // Status 'A' marks a valid fix. The line leaves out the first of them, so 50 valid fixes would
    // give a route of 49 points.
    const int valid = int(std::count_if(fixes.begin(), fixes.end(), [](const auto& f) { return f.status == 'A'; }));
    QVariant length;
    // The page answers later, through the callback. An invalid QVariant means that no answer has
    // come, so the length is compared only after it turns valid.
    h.document->mapBridge()->evaluateForTesting(QStringLiteral("route.length"),
                                                [&](const QVariant& value) { length = value; });
    QTRY_VERIFY_WITH_TIMEOUT(length.isValid(), 8000);
    QCOMPARE(length.toInt(), valid - 1);

    // Ticks at known times: the window shows what the tick model computes for them.
    tvx::telemetry::GSensorListPtr samples = tvx::telemetry::gGSensorList();
    // One tick of the window at t, and what the tick model says it shows (with the
    // counter the model leaves).
    const auto tickAt = [&](double t) {
        // The window's counter is copied before the window ticks, so the model and the window
        // start from the same value. The model advances the copy; afterwards the window's own
        // counter must equal it. Ticking the window first would compare two different ticks.
        tvx::playback::TIME_UPDATECOUNT state = h.document->myUpdateCount();
        tvx::playback::TickInput input;
        input.hasMovie = true;
        input.currentTime = t;
        input.duration = 10.0;
        input.mSelectedMovieIsPlaying = true;
        input.fixes = &fixes;
        input.samples = samples.get();
        // The model is told to shift only for GCJ-02 tiles, the same condition the window gets
        // from its settings.
        input.shiftMarkerForMap = gcj02Tiles;
        const tvx::playback::PresentedFrame expected =
            tvx::playback::present(tvx::playback::updateSelectedMovieCurrentTime(state, input));
        // The fake movie does not run by itself: its time is set, and then the tick that a timer
        // would otherwise bring is called directly.
        h.movie()->setTime(t);
        h.document->updateSelectedMovieCurrentTime();
        return std::pair{state, expected};
    };
    // Not every tick refreshes every display, so the times go in steps of 0.2 s with gaps between
    // the groups. The counter and the current time are compared at each; the other displays only
    // where the model sets a value.
    for (double t : {1.2, 1.4, 3.4, 3.6, 3.8, 4.0, 4.2, 6.6, 6.8}) {
        const auto [state, expected] = tickAt(t);
        const QString at = QStringLiteral(" at %1 s").arg(t);
        QCOMPARE(h.document->myUpdateCount().updateCount, state.updateCount);
        QCOMPARE(h.document->selectedMovieCurrentTime(), t);
        QCOMPARE(h.text("currentTimeMovie"), q(expected.currentTimeMovie));
        // The seconds of latitude stand for the whole group: speed and compass are dereferenced
        // below without a check of their own, so the model must set them together with this text.
        if (expected.lblLatitudeSec) {
            QVERIFY2(h.text("lblLatitudeSec") == q(expected.lblLatitudeSec), qPrintable(at));
            QVERIFY2(h.text("lblLongitudeMin") == q(expected.lblLongitudeMin), qPrintable(at));
            QVERIFY2(h.text("lblSpeed") == q(expected.lblSpeed), qPrintable(at));
            // The gauge holds the clamped speed while the label shows the text the model made, so
            // the two are compared with different values.
            QCOMPARE(h.ui().speedView->speed(), tvx::views::clampGaugeSpeed(*expected.speed));
            QCOMPARE(h.ui().imgCompassMove->property("compassDegrees").toDouble(), *expected.compassDegrees);
        }
        if (expected.imgLeftArrow)
            QCOMPARE(h.picture("imgLeftArrow"), q(expected.imgLeftArrow));
        if (expected.imgAcceleratingArrow)
            QCOMPARE(h.picture("imgAcceleratingArrow"), q(expected.imgAcceleratingArrow));
        if (expected.gsXAxis)
            QCOMPARE(h.text("gsXAxis"), q(expected.gsXAxis));
        if (expected.plotCursor)
            QCOMPARE(h.document->plot()->timeCursor(), double(*expected.plotCursor));
    }
    // The labels show the drive as recorded.
    QCOMPARE(h.text("lblNSIndex"), QStringLiteral("N"));
    QCOMPARE(h.text("lblEWIndex"), QStringLiteral("E"));
    QCOMPARE(h.text("lblLatitudeHour"), latitudeHour);
    QCOMPARE(h.text("lblLongitudeHour"), longitudeHour);
    QVERIFY(h.text("lblSpeed") != QStringLiteral("---"));
    // The last ticks were at 6.6 and 6.8 s, yet the cursor stands at 6.0, not at the exact movie
    // time.
    QCOMPARE(h.document->plot()->timeCursor(), 6.0);
    // One comparison for both kinds of file: with samples the axis must have left its dashes,
    // without them it must still show them.
    QCOMPARE(h.text("gsXAxis") != QStringLiteral("-----"), withSamples);

    // Ten ticks of two seconds hold a marker refresh.
    std::optional<tvx::playback::PresentedFrame> lastMarker;
    // Runs from 7.0 to 8.8 s. The last frame that set a marker is kept, since that is the one
    // still standing on the page afterwards.
    for (int i = 0; i < 10; ++i) {
        const auto expected = tickAt(7.0 + 0.2 * i).second;
        if (expected.marker == tvx::playback::MarkerAction::RemoveAndSet)
            lastMarker = expected;
    }
    // The marker reaches the page where the tick put it: moved into the region's datum
    // in China, at the recorded place elsewhere.
    QVERIFY(lastMarker && lastMarker->fixIndex);
    QVariant markerText;
    // The page returns both coordinates in one string, such as "35.1,139.2", which is split at the
    // comma below. The answer comes through the callback, so the test waits for a valid value.
    h.document->mapBridge()->evaluateForTesting(
        QStringLiteral("marker.getPosition().lat() + ',' + marker.getPosition().lng()"),
        [&](const QVariant& value) { markerText = value; });
    QTRY_VERIFY_WITH_TIMEOUT(markerText.isValid(), 8000);
    const QStringList onPage = markerText.toString().split(QLatin1Char(','));
    QCOMPARE(onPage.size(), 2);
    // A tolerance of 1e-5 degrees is about one metre of latitude, enough for the way through text
    // and back.
    QVERIFY(std::abs(onPage[0].toDouble() - lastMarker->markerLatitude) < 1e-5);
    QVERIFY(std::abs(onPage[1].toDouble() - lastMarker->markerLongitude) < 1e-5);
    const auto& recorded = fixes.at(*lastMarker->fixIndex);
    // The recorded values are divided by 100 to give the page's scale. The division is done in
    // float: near 139 neighbouring floats lie about 1.5e-5 apart, so a division in double could
    // already differ by up to 7.6e-6.
    const double moved = std::hypot(onPage[0].toDouble() - double(recorded.latitude / 100.0f),
                                    onPage[1].toDouble() - double(recorded.longitude / 100.0f));
    // A shifted marker must lie more than 1e-3 degrees away, roughly a hundred metres; an
    // unshifted one less than 1e-5. A distance between the two fails either way.
    QVERIFY2(shifted ? moved > 1e-3 : moved < 1e-5, qPrintable(QString::number(moved)));
}

void DocumentTest::otherExtensionPlaysWithoutTelemetry()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("drive.mp4"));
    // The same bytes under another extension: the telemetry is in the file, so only the name can
    // be the reason that no reader takes it.
    QVERIFY(QFile::copy(fixturePath("drive10.MOV"), copy));
    Harness h;
    h.setPlaylist({copy});
    QSignalSpy routes(h.document->mapBridge(), &tvx::map::MapBridge::routeSent);
    h.document->setSelectedPlaylistIndexes(rows({0}));
    QVERIFY(h.movie());
    QCOMPARE(h.movie()->rate(), 1.0f);
    QCOMPARE(h.document->lastReading().reader, std::string("none"));
    // No list at all is stored, which differs from a list without entries.
    QVERIFY(!tvx::telemetry::gGPSInfoList());
    h.movie()->load(10.0);
    h.movie()->setTime(3.4);
    // Ticked twice, as a single tick need not refresh every display. The time label must move on
    // while the speed keeps its dashes.
    h.document->updateSelectedMovieCurrentTime();
    h.document->updateSelectedMovieCurrentTime();
    QCOMPARE(h.text("currentTimeMovie"), QStringLiteral("00:00:03"));
    QCOMPARE(h.text("lblSpeed"), QStringLiteral("---"));
    // A route is sent some time after the selection, so its absence can be claimed only after
    // waiting.
    QTest::qWait(700);
    QCOMPARE(routes.count(), 0);
}

void DocumentTest::displaysNeverShowTheMovieBefore()
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("drive.mkv"));
    QVERIFY(QFile::copy(fixturePath("drive10.MOV"), other));
    Harness h;
    // Each row has less telemetry than the one before: fixes and samples, then fixes only, then
    // none. Whatever a selection failed to clear would therefore stay visible, as the new movie
    // brings nothing to overwrite it.
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI"), other});
    // Each selection opens a new fake movie that has no duration yet, so the load is repeated for
    // every row.
    auto tickAt = [&](double t) {
        h.movie()->load(10.0);
        h.movie()->setTime(t);
        h.document->updateSelectedMovieCurrentTime();
        h.document->updateSelectedMovieCurrentTime();
    };
    h.document->setSelectedPlaylistIndexes(rows({0}));
    tickAt(3.4);
    // Shows that the samples really were on display, without which the dashes expected for the AVI
    // would prove nothing.
    QVERIFY(h.text("gsXAxis") != QStringLiteral("-----"));
    QCOMPARE(h.document->numberOfRecordsForPlot(QStringLiteral("X Axis Plot")), 10u);
    // The AVI has fixes but no samples: the MOV's samples are not shown for it.
    h.document->setSelectedPlaylistIndexes(rows({1}));
    tickAt(3.4);
    QVERIFY(h.text("lblSpeed") != QStringLiteral("---"));
    QCOMPARE(h.text("gsXAxis"), QStringLiteral("-----"));
    QCOMPARE(h.document->numberOfRecordsForPlot(QStringLiteral("X Axis Plot")), 0u);
    // A file of another type plays with no telemetry at all.
    h.document->setSelectedPlaylistIndexes(rows({2}));
    // Another time than before, so that the label reading five seconds proves that this movie's
    // ticks ran.
    tickAt(5.4);
    QCOMPARE(h.text("currentTimeMovie"), QStringLiteral("00:00:05"));
    QCOMPARE(h.text("lblSpeed"), QStringLiteral("---"));
    QCOMPARE(h.text("lblLatitudeSec"), QStringLiteral("--.--"));
    QCOMPARE(h.text("gsXAxis"), QStringLiteral("-----"));
}

void DocumentTest::everySelectionClearsEveryTelemetryDisplay_data()
{
    // Only a file name: the test itself creates, copies or leaves out the files that are not
    // fixtures. hasRoute says whether the new row may bring a line of its own to the map.
    QTest::addColumn<QString>("next"); // what is chosen after the drive
    QTest::addColumn<bool>("hasRoute");
    QTest::newRow("a file of another type") << "drive.mp4" << false;
    QTest::newRow("a missing file") << "gone.MOV" << false;
    QTest::newRow("a folder") << "folder.MOV" << false;
    QTest::newRow("not a movie") << "not-a-movie.MOV" << false;
    QTest::newRow("a MOV without telemetry") << "no-telemetry.MOV" << false;
    QTest::newRow("another drive") << "drive10.AVI" << true;
}

// After a drive whose arrows were lit and whose marker stood on the map, choosing any
// other row with the mouse leaves nothing of that drive on screen, whatever reads it.
void DocumentTest::everySelectionClearsEveryTelemetryDisplay()
{
    QFETCH(QString, next);
    QFETCH(bool, hasRoute);
    QTemporaryDir dir;
    // Holds for the names that exist as fixtures. The three handled below lie in the temporary
    // folder: a copy under another extension, a path where nothing is created, and a folder that
    // bears a movie's name.
    QString other = fixturePath(next);
    if (next == QLatin1String("drive.mp4")) {
        other = dir.filePath(next);
        QVERIFY(QFile::copy(fixturePath("drive10.MOV"), other));
    } else if (next == QLatin1String("gone.MOV")) {
        other = dir.filePath(next);
    } else if (next == QLatin1String("folder.MOV")) {
        other = dir.filePath(next);
        QVERIFY(QDir().mkdir(other));
    }
    Harness h;
    h.setPlaylist({fixturePath("demo.MOV"), other});
    QVERIFY(h.activate());
    tvx::map::MapBridge* bridge = h.document->mapBridge();
    QSignalSpy routes(bridge, &tvx::map::MapBridge::routeSent);
    const auto mapState = [&] {
        QVariant value;
        // The answer is awaited in the event loop for up to 8 seconds. Without one the result is
        // an empty object, whose flags all read false; that is why the test first requires flags
        // that are true.
        bridge->evaluateForTesting(QStringLiteral("tvxMapState()"), [&](const QVariant& v) { value = v; });
        (void)QTest::qWaitFor([&] { return value.isValid(); }, 8000);
        return QJsonDocument::fromJson(value.toString().toUtf8()).object();
    };
    const QStringList arrows = {"imgLeftArrow", "imgRightArrow", "imgAcceleratingArrow", "imgDecceleratingArrow"};
    // Counts the pictures whose name ends in _active.png, each comparison adding 0 or 1.
    const auto litArrows = [&] {
        int lit = 0;
        for (const QString& name : arrows)
            lit += h.picture(qPrintable(name)).endsWith(QStringLiteral("_active.png"));
        return lit;
    };

    QTableView* table = h.ui().fileListTableView;
    // A real click at the middle of the row's first cell, so the way through the table and its
    // selection is tested too. visualRect() is in the viewport's coordinates, which is why the
    // click goes there.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({0}));
    QVERIFY(routes.count() > 0 || routes.wait(8000));
    // Long enough for the ticks below, which may go up to 21.8 s.
    h.movie()->load(60.0);
    // The demo drive turns and brakes in its fifteenth second.
    for (int tick = 0; tick < 40 && !(litArrows() > 0 && mapState().value("markerOnMap").toBool()); ++tick) {
        h.movie()->setTime(14.0 + 0.2 * tick);
        h.document->updateSelectedMovieCurrentTime();
    }
    // From here to the next click the test makes sure that each kind of display really shows the
    // drive; only then does finding it cleared mean something.
    QVERIFY(litArrows() > 0);
    QJsonObject before = mapState();
    QVERIFY(before.value("markerOnMap").toBool());
    QVERIFY(before.value("lineOnMap").toBool());
    QVERIFY(h.ui().imgCompassMove->property("compassDegrees").toDouble() != 0.0);
    QCOMPARE(h.text("lblNSIndex"), QStringLiteral("N"));

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({1}));
    // Read straight after the click with no tick in between: the selection itself has to clear the
    // displays, not the next movie's first refresh.
    QCOMPARE(litArrows(), 0);
    QCOMPARE(h.picture("imgLeftArrow"), QStringLiteral("car_left.png"));
    QCOMPARE(h.picture("imgDecceleratingArrow"), QStringLiteral("car_down_2.png"));
    QCOMPARE(h.ui().imgCompassMove->property("compassDegrees").toDouble(), 0.0);
    QCOMPARE(h.text("lblNSIndex"), QStringLiteral("-"));
    QCOMPARE(h.text("lblEWIndex"), QStringLiteral("-"));
    QCOMPARE(h.text("lblLatitudeHour"), QStringLiteral("---"));
    QCOMPARE(h.text("lblSpeed"), QStringLiteral("---"));
    QCOMPARE(h.ui().speedView->speed(), 0.0f);
    // The page is asked before a new route could come: neither the old line nor the marker.
    const QJsonObject after = mapState();
    // The marker must be gone for every row. The line is not checked where the new file is a
    // drive, since its own route may legitimately be there.
    QVERIFY(!after.value("markerOnMap").toBool());
    if (!hasRoute)
        QVERIFY(!after.value("lineOnMap").toBool());
}

// An ordinary camera's movie whose data holds records that pass their check by chance,
// chosen with the mouse after a drive: the window shows no telemetry and no route.
void DocumentTest::recordsThatPassByChanceShowNoDrive()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("chance-records.MOV")});
    h.document->movieWindow()->resize(1280, 800);
    h.document->movieWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.document->movieWindow()));
    QSignalSpy routes(h.document->mapBridge(), &tvx::map::MapBridge::routeSent);
    QTableView* table = h.ui().fileListTableView;
    // Goes through the table like a user's click. The row has to be visible in the viewport, so
    // the window is given a size and exposed first.
    const auto clickRow = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 0)).center());
    };
    const auto tickAt = [&](double t) {
        h.movie()->load(5.0);
        h.movie()->setTime(t);
        h.document->updateSelectedMovieCurrentTime();
        h.document->updateSelectedMovieCurrentTime();
    };

    // The real drive comes first and has to fill the displays, so that the dashes checked
    // afterwards are the result of the second selection and not of a window that was blank all
    // along.
    clickRow(0);
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({0}));
    tickAt(3.4);
    QVERIFY(h.text("lblSpeed") != QStringLiteral("---"));
    QVERIFY(h.text("gsXAxis") != QStringLiteral("-----"));
    QVERIFY(routes.wait(3000));

    clickRow(1);
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({1}));
    // Several seconds are tried, because a stray record could belong to just one of them. The
    // shown text and the time go into the message, to tell which one got through.
    for (const double t : {1.2, 2.4, 3.4, 4.6}) {
        tickAt(t);
        const QString at = QStringLiteral(" at %1 s").arg(t);
        QVERIFY2(h.text("lblSpeed") == QStringLiteral("---"), qPrintable(h.text("lblSpeed") + at));
        QVERIFY2(h.text("lblLatitudeHour") == QStringLiteral("---"), qPrintable(h.text("lblLatitudeHour") + at));
        QVERIFY2(h.text("lblLongitudeHour") == QStringLiteral("---"), qPrintable(h.text("lblLongitudeHour") + at));
        QVERIFY2(h.text("lblLatitudeSec") == QStringLiteral("--.--"), qPrintable(h.text("lblLatitudeSec") + at));
        QVERIFY2(h.text("gsXAxis") == QStringLiteral("-----"), qPrintable(h.text("gsXAxis") + at));
    }
    // The last tick was at 4.6 s and shows as 4: the running time drops the fraction. It also
    // proves that the ticks reached this movie.
    QCOMPARE(h.text("currentTimeMovie"), QStringLiteral("00:00:04"));
    QCOMPARE(h.document->numberOfRecordsForPlot(QStringLiteral("X Axis Plot")), 0u);
    // No line reaches the reloaded page.
    QTest::qWait(900);
    // The one route counted is that of the first drive; the second selection must not have added
    // another.
    QCOMPARE(routes.count(), 1);
    QVariant length;
    // A page loaded anew may not have defined route yet. typeof can ask about an undeclared name
    // without an error, so both that case and an empty line give 0.
    h.document->mapBridge()->evaluateForTesting(QStringLiteral("typeof route === 'undefined' ? 0 : route.length"),
                                                [&](const QVariant& value) { length = value; });
    QTRY_VERIFY_WITH_TIMEOUT(length.isValid(), 8000);
    QCOMPARE(length.toInt(), 0);
    QCOMPARE(h.document->lastReading().outcome, tvx::telemetry::ReadingOutcome::NoTelemetry);
}

void DocumentTest::newerSelectionCancelsAWaitingRoute()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("no-telemetry.MOV"), fixturePath("drive10.AVI")});
    QSignalSpy routes(h.document->mapBridge(), &tvx::map::MapBridge::routeSent);
    h.document->setSelectedPlaylistIndexes(rows({0}));
    // The selection only queues the route. It is still waiting here because the event loop has not
    // run since.
    QVERIFY(h.document->mapBridge()->hasPendingRoute());
    h.document->setSelectedPlaylistIndexes(rows({1})); // its reading sends no route
    QVERIFY(!h.document->mapBridge()->hasPendingRoute());
    // Waits well past the selection, so that a cancelled route that was sent after all would be
    // counted.
    QTest::qWait(900);
    QCOMPARE(routes.count(), 0);
    // The route of the selection that stays is sent.
    h.document->setSelectedPlaylistIndexes(rows({2}));
    // Also shows that cancelling did not stop the bridge from sending: the next drive's route
    // comes, and it is the only one.
    QVERIFY(routes.wait(3000));
    QCOMPARE(routes.count(), 1);
}

void DocumentTest::sameSelectionOrSameUrlKeepsTheMovie()
{
    Harness h;
    const QString path = fixturePath("drive10.MOV");
    // The first two rows hold the same file, so moving between them changes the selection but not
    // the URL.
    h.setPlaylist({path, path, fixturePath("drive10.AVI")});
    QSignalSpy selections(h.document.get(), &MyDocument::selectedPlaylistIndexesChanged);
    h.document->setSelectedPlaylistIndexes(rows({0}));
    FakeMovie* first = h.movie();
    QVERIFY(first);
    h.document->setSelectedPlaylistIndexes(rows({0}));
    // The repeated selection is not announced again: the count stays at the one from the first
    // call.
    QCOMPARE(selections.count(), 1);
    // A second row with the first unchanged, and another row with the same file.
    h.document->setSelectedPlaylistIndexes(rows({0, 2}));
    // The movie follows the first index of the selection. Adding row 2 behind row 0 leaves that
    // index as it was.
    QCOMPARE(h.movie(), first);
    h.document->setSelectedPlaylistIndexes(rows({1}));
    QCOMPARE(h.movie(), first);
    // Three accepted selections so far, but the factory was asked once.
    QCOMPARE(h.movies.size(), 1);
    h.document->setSelectedPlaylistIndexes(rows({2}));
    QVERIFY(h.movie() != first);
    QCOMPARE(h.movie()->url(), QUrl::fromLocalFile(fixturePath("drive10.AVI")));
    QTRY_VERIFY(!h.movies.first()); // the old movie is released
    // The table follows a selection made through the property, and the earlier rows do not stay
    // marked beside the new one.
    QCOMPARE(h.ui().fileListTableView->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(h.ui().fileListTableView->selectionModel()->selectedRows().first().row(), 2);
}

void DocumentTest::whichSelectionsCountAsAChange_data()
{
    // When it is false the before column is not used and the document keeps the unset selection it
    // started with.
    QTest::addColumn<bool>("setBefore"); // false: no selection has arrived yet
    QTest::addColumn<PlaylistIndexes>("before");
    QTest::addColumn<PlaylistIndexes>("after");
    QTest::addColumn<bool>("change");
    // Left unset, so it is not the same as rows({}). The rows below treat going from one to the
    // other as a change in both directions.
    const PlaylistIndexes none;
    QTest::newRow("none over none") << false << none << none << false;
    QTest::newRow("a first selection, even empty") << false << none << rows({}) << true;
    QTest::newRow("none over empty") << true << rows({}) << none << true;
    QTest::newRow("empty over empty") << true << rows({}) << rows({}) << false;
    QTest::newRow("the same row again") << true << rows({1}) << rows({1}) << false;
    // Order and repetition do not count: {1, 0, 0} and {0, 1} name the same rows, so nothing may
    // be announced.
    QTest::newRow("the same rows, reordered and repeated") << true << rows({0, 1}) << rows({1, 0, 0}) << false;
    QTest::newRow("none over a row") << true << rows({1}) << none << true;
    QTest::newRow("a second row beside the first") << true << rows({0}) << rows({0, 1}) << true;
}

void DocumentTest::whichSelectionsCountAsAChange()
{
    QFETCH(bool, setBefore);
    QFETCH(PlaylistIndexes, before);
    QFETCH(PlaylistIndexes, after);
    QFETCH(bool, change);
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    if (setBefore)
        h.document->setSelectedPlaylistIndexes(before);
    // Marks that a selection change overwrites: the file information and the cleared displays.
    h.ui().fileLocation->setText(QStringLiteral("mark"));
    // These texts survive only if the selection code does not touch the labels. Together with the
    // signal they show that a refused change has no effect and an accepted one runs the whole
    // chain.
    h.ui().lblSpeed->setText(QStringLiteral("mark"));
    // Created after the first selection, so only the second one is counted.
    QSignalSpy selections(h.document.get(), &MyDocument::selectedPlaylistIndexesChanged);
    h.document->setSelectedPlaylistIndexes(after);
    QCOMPARE(selections.count(), change ? 1 : 0);
    QCOMPARE(h.text("fileLocation") != QStringLiteral("mark"), change);
    QCOMPARE(h.text("lblSpeed") != QStringLiteral("mark"), change);
}

void DocumentTest::clearingTheSelectionClosesTheMovie()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV")});
    h.document->setSelectedPlaylistIndexes(rows({0}));
    // Set before the load, because the frame rate is expected in the panel as soon as the movie
    // has loaded.
    h.movie()->fps = 10.0;
    h.movie()->load(10.0);
    QCOMPARE(h.text("durationMovie"), QStringLiteral("00:00:10"));
    QCOMPARE(h.text("fileFrameRate"), QStringLiteral("10 fps"));
    // Paused first, so that the play state after the clearing shows that it was set.
    h.ui().playButton->click();
    QVERIFY(!h.document->selectedMovieIsPlaying());
    // An empty selection, not an unset one: this is what remains when the user deselects
    // everything.
    h.document->setSelectedPlaylistIndexes(rows({}));
    QVERIFY(!h.document->selectedMovie());
    QVERIFY(!h.document->hasCheckMovieTimeTimer());
    QCOMPARE(h.document->selectedMovieDuration(), 0.0);
    // No movie, no movie's times.
    QCOMPARE(h.text("durationMovie"), QStringLiteral("00:00:00"));
    QCOMPARE(h.text("currentTimeMovie"), QStringLiteral("00:00:00"));
    QCOMPARE(h.text("fileLocation"), QStringLiteral("---"));
    QCOMPARE(h.text("fileDuration"), QStringLiteral("---"));
    // The panel names no file any more, so no frame rate either.
    QCOMPARE(h.text("fileFrameRate"), QStringLiteral("---"));
    // The test paused the movie above, so true here means that clearing the selection set the
    // state again. The button must still be dark, because there is no movie.
    QVERIFY(h.document->selectedMovieIsPlaying());
    // The play state is kept for the next movie, but nothing is shown playing.
    QVERIFY(!h.ui().playButton->isChecked());
}

void DocumentTest::deletingThePlayingRowLeavesNoMovieShown()
{
    Harness h;
    h.setPlaylist({fixturePath("demo.MOV")});
    QVERIFY(h.activate());
    QTableView* table = h.ui().fileListTableView;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    h.movie()->fps = 25.0;
    h.movie()->load(60.0);
    // Counts the lit arrows; endsWith() adds 0 or 1 for each.
    const auto lit = [&] {
        int count = 0;
        for (const char* name : {"imgLeftArrow", "imgRightArrow", "imgAcceleratingArrow", "imgDecceleratingArrow"})
            count += h.picture(name).endsWith(QStringLiteral("_active.png"));
        return count;
    };
    // The demo drive turns and brakes in its fifteenth second.
    for (int tick = 0; tick < 40 && lit() == 0; ++tick) {
        h.movie()->setTime(14.0 + 0.2 * tick);
        h.document->updateSelectedMovieCurrentTime();
    }
    QVERIFY(lit() > 0);
    QCOMPARE(h.text("durationMovie"), QStringLiteral("00:01:00"));
    QCOMPARE(h.text("fileFrameRate"), QStringLiteral("25 fps"));
    QVERIFY(h.text("currentTimeMovie").startsWith(QStringLiteral("00:00:1")));
    QVERIFY(h.ui().playButton->isChecked());

    // Goes through the window's Delete key. The list has one row, so a repeated press has nothing
    // more to remove.
    QVERIFY(h.press(Qt::Key_Delete, [&] { return h.document->playlist().isEmpty(); }));
    QVERIFY(!h.document->selectedMovie());
    QCOMPARE(h.text("durationMovie"), QStringLiteral("00:00:00"));
    QCOMPARE(h.text("currentTimeMovie"), QStringLiteral("00:00:00"));
    QCOMPARE(h.text("fileDuration"), QStringLiteral("---"));
    QCOMPARE(h.text("fileFrameRate"), QStringLiteral("---"));
    QVERIFY(!h.ui().playButton->isChecked());
    QCOMPARE(lit(), 0);
    // The slider's range was the old movie's length; at 0 it cannot be moved to a position that no
    // movie has.
    QCOMPARE(h.ui().movieSlider->maximum(), 0);
    // Play with nothing to play shows nothing playing either.
    QTest::mouseClick(h.ui().playButton, Qt::LeftButton);
    QVERIFY(!h.ui().playButton->isChecked());
}

void DocumentTest::loadStateGivesTheDuration()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV")});
    h.document->setSelectedPlaylistIndexes(rows({0}));
    // With this second argument the load does not count: the duration stays 0. The same call with
    // the default argument below, and with 100000 after it, is accepted.
    h.movie()->load(3725.4, 1500);
    QCOMPARE(h.document->selectedMovieDuration(), 0.0);
    h.movie()->load(3903.2);
    QCOMPARE(h.text("durationMovie"), QStringLiteral("01:05:03"));
    QCOMPARE(h.document->selectedMovieDuration(), 3903.2);
    // The slider counts milliseconds, so 3903.2 s gives 3903200. The label cuts to whole seconds:
    // 3903 is one hour, five minutes and three seconds.
    QCOMPARE(h.ui().movieSlider->maximum(), 3903200);
    // 59.6 s is shown as a full minute, so a duration is rounded to the nearest second, unlike the
    // running time, which drops its fraction.
    h.movie()->load(59.6, 100000);
    QCOMPARE(h.text("fileDuration"), QStringLiteral("00:01:00"));
}

void DocumentTest::failuresArePresented()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    QSignalSpy errors(h.document.get(), &MyDocument::errorPresented);
    h.document->setSelectedPlaylistIndexes(rows({0}));
    // Failing while loading: the error is shown, the movie stays.
    h.movie()->failLoading(QStringLiteral("The movie broke off."));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("The movie broke off."));
    QVERIFY(h.document->selectedMovie());
    QVERIFY(h.document->hasCheckMovieTimeTimer());
    // Failing to open: the error is shown and there is no movie.
    h.document->setSelectedPlaylistIndexes(rows({1}));
    // The test sends the signal in the movie's place. The document drops the movie while handling
    // it, so h.movie() must not be used afterwards.
    emit h.movie()->openFailed(QStringLiteral("Not a movie."));
    QCOMPARE(errors.count(), 2);
    QCOMPARE(h.document->lastPresentedError(), QStringLiteral("Not a movie."));
    QVERIFY(!h.document->selectedMovie());
    QVERIFY(!h.document->hasCheckMovieTimeTimer());
    // The file's information and its telemetry stay shown.
    QCOMPARE(h.text("fileLocation"), fixturePath("drive10.AVI"));
    // Failing to play does not undo the reading: the fixes found in the file are still in the
    // store.
    QCOMPARE(int(tvx::telemetry::gGPSInfoList()->size()), 50);

    // An item that names no local file is never opened.
    h.document->addItems({PlaylistItem::playlistItemWithURL(QUrl(QStringLiteral("https://example.invalid/a.mov")))});
    // Taken before the selection, so that an equal number afterwards proves that the factory was
    // not called for this address.
    const int made = int(h.movies.size());
    h.document->setSelectedPlaylistIndexes(rows({2}));
    QCOMPARE(errors.count(), 3);
    QVERIFY(h.document->lastPresentedError().contains(QStringLiteral("example.invalid")));
    QCOMPARE(int(h.movies.size()), made);
    QVERIFY(!h.document->selectedMovie());

    // With dialogs on, the error is a window-modal message box with that text.
    h.document->setPresentsErrorsInDialogs(true);
    h.document->movieWindow()->show();
    // Row 0 is chosen from a state without a movie, so a new one is opened and can fail in turn.
    h.document->setSelectedPlaylistIndexes(rows({0}));
    emit h.movie()->openFailed(QStringLiteral("Still not a movie."));
    // The box is found as a child of the window, which is also what makes its modality apply to
    // that window alone.
    auto* box = h.document->movieWindow()->findChild<QMessageBox*>();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Still not a movie."));
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    box->accept();
}

void DocumentTest::errorForAMissingMovieWrapsAndShowsItsPath()
{
    QTemporaryDir dir;
    // The path mixes what makes wrapping hard: runs of 70 and 150 characters without a space, and
    // between them a folder name with spaces where lines can break anyway. Nothing exists there,
    // so selecting the row reports it missing.
    const QString path = dir.filePath(QString(70, QLatin1Char('f')) + QStringLiteral("/recordings of the summer/")
                                      + QString(150, QLatin1Char('x')) + QStringLiteral(".MOV"));
    const QString message = QStringLiteral("The movie file \"%1\" does not exist.").arg(path);
    Harness h;
    h.document->setPresentsErrorsInDialogs(true);
    h.setPlaylist({path});
    QWidget* window = h.document->movieWindow();
    window->resize(window->minimumSizeHint()); // as narrow as the window goes
    QVERIFY(h.activate());
    QTableView* table = h.ui().fileListTableView;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    QMessageBox* box = nullptr;
    // Looks again until the box exists and is visible; sizes are measured below, and they are
    // final only once it has been laid out. The pointer is assigned inside the condition so that
    // the last look is the one kept.
    QTRY_VERIFY((box = window->findChild<QMessageBox*>()) != nullptr && box->isVisible());
    // The name Qt itself gives the text label of a QMessageBox; there is no public accessor for
    // that label.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    // The whole path, in lines that fit: the box is no wider than the window, and the text
    // has every line it needs at that width.
    QString shown = label->text();
    // The zero-width spaces that allow line breaks are invisible, so they are taken out before the
    // text is compared with the plain message.
    shown.remove(QChar(0x200B));
    QCOMPARE(shown, message);
    QVERIFY2(box->width() <= window->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(box->width()).arg(window->width())));
    QVERIFY(label->wordWrap());
    // Asks for the height the wrapped text needs at the label's actual width. A smaller label
    // would cut off the end of the path.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    box->accept();

    // Where the marks go: only into runs too long to wrap, after each slash and every 32
    // characters, never inside a character.
    const QChar mark(0x200B);
    // No run here is long enough to need help, so the text must come back unchanged, without marks
    // after its slash.
    QCOMPARE(tvx::document::withBreakOpportunities(QStringLiteral("The file \"a/b.MOV\" is gone.")),
             QStringLiteral("The file \"a/b.MOV\" is gone."));
    const QString longPath = QStringLiteral("/media/card/DCIM/") + QString(40, QLatin1Char('x'));
    // The count begins anew after each slash: the 40 letters behind DCIM/ are split into 32 and 8.
    // The short words on both sides of the path get no marks.
    QCOMPARE(tvx::document::withBreakOpportunities(QStringLiteral("at ") + longPath + QStringLiteral(" now")),
             QStringLiteral("at /") + mark + QStringLiteral("media/") + mark + QStringLiteral("card/") + mark
                 + QStringLiteral("DCIM/") + mark + QString(32, QLatin1Char('x')) + mark + QString(8, QLatin1Char('x'))
                 + QStringLiteral(" now"));
    // The car is one character but two UTF-16 units, at positions 31 and 32. A mark after 32 units
    // would fall between them and break it.
    const QString wide = QString(31, QLatin1Char('y')) + QString::fromUtf8("\U0001F697") + QStringLiteral("zz");
    const QString marked = tvx::document::withBreakOpportunities(wide);
    QCOMPARE(QString(marked).remove(mark), wide);
    // One unit later than the usual 32, because the mark is moved behind the second half of the
    // pair.
    QCOMPARE(marked.indexOf(mark), 33); // after the pair, not between its halves
}

// The ends do not wrap around. With no row selected the two directions differ: next starts at the
// first row, while previous does nothing.
void DocumentTest::rowStep_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected"); // -1: none
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("expected"); // -1: nothing selected afterwards
    QTest::newRow("next from the first") << 3 << 0 << true << 1;
    QTest::newRow("next on the last does nothing") << 3 << 2 << true << 2;
    QTest::newRow("next with none selected") << 3 << -1 << true << 0;
    QTest::newRow("next on an empty list") << 0 << -1 << true << -1;
    QTest::newRow("previous from the last") << 3 << 2 << false << 1;
    QTest::newRow("previous on the first does nothing") << 3 << 0 << false << 0;
    QTest::newRow("previous with none selected") << 3 << -1 << false << -1;
}

void DocumentTest::rowStep()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(bool, next);
    QFETCH(int, expected);
    Harness h;
    QStringList paths;
    // Neighbouring rows hold different files. With the same file in all of them the document would
    // keep its movie, and its URL would not tell whether the step was taken.
    for (int i = 0; i < count; ++i)
        paths.append(fixturePath(i % 2 ? "drive10.AVI" : "drive10.MOV"));
    h.setPlaylist(paths);
    if (selected >= 0)
        h.ui().fileListTableView->selectRow(selected);
    if (next)
        h.document->nextPlayList();
    else
        h.document->previousPlayList();
    const PlaylistIndexes now = h.document->selectedPlaylistIndexes();
    if (expected < 0) {
        // Both forms of having no row are accepted, since the list may have been left unset or set
        // to empty.
        QVERIFY(!now || now->isEmpty());
        QVERIFY(!h.document->selectedMovie());
    } else {
        QCOMPARE(now, rows({expected}));
        QCOMPARE(h.movie()->url(), QUrl::fromLocalFile(paths.at(expected)));
    }
}

// The row step starts from the table's own selected row, the last one chosen; the end of
// a movie advances from the first index of the selection.
void DocumentTest::multipleSelectionStepsFromTheTableEndsFromTheFirst_data()
{
    // The sequence matters for the table, whose current row is the last one chosen. The document
    // reports the same rows in ascending order.
    QTest::addColumn<QList<int>>("chosen"); // in the order the rows were chosen
    QTest::addColumn<bool>("byProperty");   // set through the property, or clicked in the table
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");
    // The last row given is 2, so the table stands there and next goes to 3. Counting from the
    // first index would give 1.
    QTest::newRow("next after the property chose 0 and 2") << QList<int>{0, 2} << true << QStringLiteral("next") << 3;
    QTest::newRow("previous after the property chose 1 and 3")
        << QList<int>{1, 3} << true << QStringLiteral("previous") << 2;
    // The same rows as in the line above, but a movie's end counts from the first index: 1 leads
    // to 2, where counting from row 3 would lead to 4.
    QTest::newRow("end after the property chose 1 and 3") << QList<int>{1, 3} << true << QStringLiteral("end") << 2;
    // The table stands on row 0, the last one clicked, so next goes to 1. Counting from the
    // highest row would give 3.
    QTest::newRow("next after clicking 2, then 0") << QList<int>{2, 0} << false << QStringLiteral("next") << 1;
    QTest::newRow("next after clicking 0, then 2") << QList<int>{0, 2} << false << QStringLiteral("next") << 3;
    // The selection reads {0, 2} whatever the order of the clicks, so the end advances from 0 to
    // 1.
    QTest::newRow("end after clicking 2, then 0") << QList<int>{2, 0} << false << QStringLiteral("end") << 1;
}

void DocumentTest::multipleSelectionStepsFromTheTableEndsFromTheFirst()
{
    QFETCH(QList<int>, chosen);
    QFETCH(bool, byProperty);
    QFETCH(QString, action);
    QFETCH(int, expected);
    Harness h;
    // Five rows leave room for a step in either direction from every starting row used, so the
    // edge of the list does not decide a result.
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI"), fixturePath("drive10.MOV"),
                   fixturePath("drive10.AVI"), fixturePath("drive10.MOV")});
    if (byProperty) {
        h.document->setSelectedPlaylistIndexes(PlaylistIndexes{chosen});
    } else {
        QItemSelectionModel* selection = h.ui().fileListTableView->selectionModel();
        const QAbstractItemModel* model = h.ui().fileListTableView->model();
        // Works like a click followed by Ctrl+clicks: the first replaces the selection, later ones
        // add to it, and each moves the current row, where the step begins.
        for (int i = 0; i < chosen.size(); ++i)
            selection->setCurrentIndex(model->index(chosen.at(i), 0),
                                       (i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
                                           | QItemSelectionModel::Rows);
    }
    QList<int> sorted = chosen;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(h.document->selectedPlaylistIndexes(), PlaylistIndexes{sorted});
    if (action == QLatin1String("next"))
        h.document->nextPlayList();
    else if (action == QLatin1String("previous"))
        h.document->previousPlayList();
    else
        h.movie()->end();
    // After the step exactly one row is selected; the rest of the earlier selection must be gone
    // from the document and from the table.
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({expected}));
    QCOMPARE(h.ui().fileListTableView->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(h.ui().fileListTableView->selectionModel()->selectedRows().first().row(), expected);
}

void DocumentTest::endAdvancesToTheNextItem()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    h.ui().fileListTableView->selectRow(0);
    FakeMovie* first = h.movie();
    // Stands for the movie playing to its end, with no button involved: the advance has to come
    // from the document.
    first->end();
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({1}));
    QCOMPARE(h.ui().fileListTableView->selectionModel()->selectedRows().first().row(), 1);
    QVERIFY(h.movie() != first);
    // The play state carries over, so the next movie starts by itself at normal speed.
    QVERIFY(h.document->selectedMovieIsPlaying());
    QVERIFY(h.ui().playButton->isChecked());
    QCOMPARE(h.movie()->rate(), 1.0f);
    // The last one ends: it stays selected, paused at its end.
    FakeMovie* last = h.movie();
    last->end();
    // The list does not start over. Keeping the same movie object also means that the last picture
    // can stay in view instead of the file being opened again.
    QCOMPARE(h.document->selectedPlaylistIndexes(), rows({1}));
    QCOMPARE(h.movie(), last);
    QVERIFY(!h.document->selectedMovieIsPlaying());
    QVERIFY(!h.ui().playButton->isChecked());
    QCOMPARE(last->rate(), 0.0f);
}

void DocumentTest::transportRates()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV")});
    h.document->setSelectedPlaylistIndexes(rows({0}));
    FakeMovie* movie = h.movie();
    movie->setTime(30.0); // away from the start, where there is something to rewind
    QToolButton* play = h.ui().playButton;
    QToolButton* forward = h.ui().fastForwardButton;
    QToolButton* rewind = h.ui().rewindButton;
    QVERIFY(play->isChecked());

    // One click and the state expected right after it.
    struct Step {
        QToolButton* button;
        float rate;
        bool playing;
        bool forwardOn;
        bool rewindOn;
    };
    // The steps build on each other: each starts from the state the one before left behind. A step
    // inserted or removed therefore changes what all later ones must expect.
    const std::vector<Step> steps = {
        {forward, 2.5f, true, true, false},  // fast forward while playing
        {forward, 1.0f, true, false, false}, // again: the button goes dark and the rate with it
        {forward, 2.5f, true, true, false},  {rewind, -2.5f, true, false, true}, // rewind switches fast forward off
        {play, 0.0f, false, false, false},  // play button while rewinding pauses, both off
        {forward, 2.5f, true, true, false}, // from paused fast forward plays fast
        {play, 0.0f, false, false, false},   {rewind, -2.5f, true, false, true}, // and rewind plays backwards
        {play, 0.0f, false, false, false},   {play, 1.0f, true, false, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        step.button->click();
        // The step's number, so that a failure inside the loop tells which click it was.
        const QByteArray where = QByteArray("step ") + QByteArray::number(int(i));
        QVERIFY2(movie->rate() == step.rate, where);
        QVERIFY2(h.document->selectedMovieIsPlaying() == step.playing, where);
        QVERIFY2(play->isChecked() == step.playing, where);
        QVERIFY2(forward->isChecked() == step.forwardOn, where);
        QVERIFY2(rewind->isChecked() == step.rewindOn, where);
    }
    // The property drives the button too.
    h.document->setSelectedMovieIsPlaying(false);
    QVERIFY(!play->isChecked());
    // Space toggles, so it works only from the paused state set above. press() stops as soon as
    // the movie plays, before another press could pause it again.
    QVERIFY(h.press(Qt::Key_Space, [&] { return h.document->selectedMovieIsPlaying(); }));
    QCOMPARE(movie->rate(), 1.0f);
}

void DocumentTest::muteAndVolume()
{
    Harness h;
    // With no movie the mute control changes nothing.
    h.ui().volumeSlider->setValue(30);
    h.document->toggleVolumeMuted();
    QCOMPARE(h.ui().volumeSlider->value(), 30);
    QVERIFY(!h.ui().muteButton->isChecked());

    h.setPlaylist({fixturePath("drive10.MOV")});
    h.document->setSelectedPlaylistIndexes(rows({0}));
    FakeMovie* movie = h.movie();
    h.ui().volumeSlider->setValue(40);
    // The slider runs in hundredths: 40 is a volume of 0.4.
    QCOMPARE(h.document->currentVolume(), 0.4f);
    QCOMPARE(movie->volume(), 0.4f);
    h.ui().muteButton->click();
    QVERIFY(movie->muted());
    // The slider drops to 0 only for show. If that change were taken as a new volume, the movie's
    // 0.4 would be lost and unmuting would have nothing to return to.
    QCOMPARE(h.ui().volumeSlider->value(), 0);
    QCOMPARE(movie->volume(), 0.4f); // muting leaves the movie's volume alone
    h.ui().muteButton->click();
    QVERIFY(!movie->muted());
    QCOMPARE(h.ui().volumeSlider->value(), 40); // the volume from before the mute
    QCOMPARE(movie->volume(), 0.4f);
    // Ctrl+Down is the volume's whatever has the focus.
    QVERIFY(h.press(
        Qt::Key_Down, [&] { return h.ui().volumeSlider->value() != 40; }, Qt::ControlModifier));
    // One press takes ten steps off the slider, from 40 to 30, and unlike the drop at muting this
    // change does reach the movie.
    QCOMPARE(h.ui().volumeSlider->value(), 30);
    QCOMPARE(movie->volume(), 0.3f);

    // The next movie starts unmuted: the mute control must not go on saying otherwise.
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    // Muted again on the first movie, so that the mark on the button would stay behind if the new
    // movie did not reset it.
    h.ui().muteButton->click();
    QVERIFY(h.ui().muteButton->isChecked());
    h.document->setSelectedPlaylistIndexes(rows({1}));
    QVERIFY(h.movie() != movie && !h.movie()->muted());
    QVERIFY(!h.ui().muteButton->isChecked());
}

void DocumentTest::captureWritesTheFrame()
{
    Harness h;
    QDir folder(MyDocument::capturesFolder());
    // Removes captures left by other tests or earlier runs, since the expected numbers begin at 1.
    for (const QString& name : folder.entryList({"capture_*.tiff"}, QDir::Files))
        folder.remove(name);
    // Only asks for the next free path and creates nothing: the same name is used by the first
    // capture further down.
    const QString file = h.document->capturePath();
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("capture_1.tiff"));
    h.document->captureMovie();
    QVERIFY(!QFile::exists(file)); // no movie, nothing written

    h.setPlaylist({fixturePath("drive10.MOV")});
    h.document->setSelectedPlaylistIndexes(rows({0}));
    h.movie()->frame = QImage(320, 180, QImage::Format_RGB32);
    h.movie()->frame.fill(Qt::red);
    h.ui().captureButton->click();
    // The frame comes through the event loop. The file may be looked at only after the movie has
    // answered, and the same wait is needed for the second capture.
    QTRY_COMPARE(h.movie()->framesAnswered, 1);
    QCOMPARE(h.document->lastCapturePath(), file);
    QImageReader first(file);
    // The reader's own finding about the file, so the frame was written in the format its
    // extension promises.
    QCOMPARE(first.format(), QByteArray("tiff"));
    QCOMPARE(first.read().size(), QSize(320, 180));
    // The second capture takes the next number: the first one is kept.
    h.movie()->frame = QImage(64, 36, QImage::Format_RGB32);
    // Another colour and another size than the first frame, so the two files cannot be taken for
    // each other.
    h.movie()->frame.fill(Qt::blue);
    h.document->captureMovie();
    QTRY_COMPARE(h.movie()->framesAnswered, 2);
    const QImage second(MyDocument::capturesFolder() + "/capture_2.tiff");
    QCOMPARE(second.size(), QSize(64, 36));
    QCOMPARE(QColor(second.pixel(3, 3)), QColor(Qt::blue));
    // Checks the first file once more: it still has its own size, so the second capture did not
    // overwrite it.
    QCOMPARE(QImage(file).size(), QSize(320, 180));
    QCOMPARE(QDir(MyDocument::capturesFolder()).entryList({"*.tiff"}, QDir::Files, QDir::Name),
             (QStringList{"capture_1.tiff", "capture_2.tiff"}));
}

void DocumentTest::fullScreenShowsTheMovie()
{
    // The picture moves into a full-screen window of its own; the document window keeps
    // its panels and gets the picture back when Escape ends the mode.
    Harness h;
    QVERIFY(h.activate());
    QWidget* window = h.document->movieWindow();
    h.document->toggleFullscreen();
    // window() gives the top-level window that holds the picture at the moment, so comparing it
    // with the document's window tells where the picture is.
    QWidget* screen = h.ui().movieView->window();
    QVERIFY(screen != window);
    QTRY_VERIFY(screen->isFullScreen());
    QVERIFY(h.ui().movieView->isVisible());
    QVERIFY(h.ui().fileListBox->isVisible());
    bool back = false;
    // Harness::press() sends keys to the document's window, but Escape has to reach the
    // full-screen one, so the retries are written out here. The loop ends once the picture is back
    // in its old window.
    for (int attempt = 0; attempt < 5 && !back; ++attempt) {
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen, 1000))
            continue;
        QTest::keyClick(screen, Qt::Key_Escape);
        back = QTest::qWaitFor([&] { return h.ui().movieView->window() == window; }, 500);
    }
    QVERIFY(back);
    // The full-screen window must be hidden, not merely emptied, or it would go on covering the
    // document.
    QVERIFY(!screen->isVisible());
    QVERIFY(h.ui().movieView->isVisible());
    QVERIFY(h.ui().mapView->isVisible());
}

void DocumentTest::dashboardFitsAndGaugePivotsOnItsHub_data()
{
    QTest::addColumn<QSize>("size");
    // A size of zero is raised by Qt to the window's minimum, so this row tests the narrowest
    // layout there is.
    QTest::newRow("smallest") << QSize(0, 0);
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("larger") << QSize(1600, 1000);
}

void DocumentTest::dashboardFitsAndGaugePivotsOnItsHub()
{
    QFETCH(QSize, size);
    Harness h;
    QWidget* window = h.document->movieWindow();
    // The smallest layout has to fit a screen of 1280 by 800; a widget that grows beyond it fails
    // here with the size it caused.
    QVERIFY2(
        window->minimumSizeHint().width() <= 1280 && window->minimumSizeHint().height() <= 800,
        qPrintable(
            QStringLiteral("%1x%2").arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height())));
    window->resize(size);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The window system may apply the size later, and the geometry below is worth checking only
    // once it has. The size asked for is a lower bound, since the minimum may be larger.
    QTRY_VERIFY(window->width() >= size.width());

    // The gauge paints its white hub at a fixed place; the needle turns about the dial
    // centre, which follows the gauge's size. The two must coincide.
    QWidget* gauge = h.ui().speedView;
    // Computed from the gauge's actual size in this layout, with its own top left corner as the
    // origin. The pivot has to lie within one pixel of the painted hub at 114, 13, so a change to
    // the gauge's size must keep that.
    const auto g = tvx::views::gaugeGeometry({0.0, 0.0, double(gauge->width()), double(gauge->height())});
    QVERIFY2(
        std::abs(g.cx - 114.0) <= 1.0 && std::abs(g.cy - 13.0) <= 1.0,
        qPrintable(
            QStringLiteral("pivot at %1,%2 for %3x%4").arg(g.cx).arg(g.cy).arg(gauge->width()).arg(gauge->height())));

    // Nothing in the drive box lies on anything else, and the box lies inside the window.
    const QList<QWidget*> instruments = {h.ui().speedView,
                                         h.ui().lblSpeed,
                                         h.ui().imgCompassMove,
                                         h.ui().imgLeftArrow,
                                         h.ui().imgRightArrow,
                                         h.ui().imgAcceleratingArrow,
                                         h.ui().imgDecceleratingArrow};
    // The instruments need not share a parent, so their positions are turned into window
    // coordinates before they are compared.
    const auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    const auto where = [&](QWidget* w) {
        const QRect r = inWindow(w);
        return QStringLiteral("%1 at %2,%3 %4x%5")
            .arg(w->objectName())
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    for (int i = 0; i < instruments.size(); ++i) {
        QVERIFY2(window->rect().contains(inWindow(instruments[i])), qPrintable(where(instruments[i])));
        // Starts behind i, so each pair is compared once and no widget with itself. Widgets that
        // only touch do not intersect.
        for (int j = i + 1; j < instruments.size(); ++j)
            QVERIFY2(!inWindow(instruments[i]).intersects(inWindow(instruments[j])),
                     qPrintable(where(instruments[i]) + QStringLiteral(" on ") + where(instruments[j])));
    }
    for (QWidget* column : {h.ui().leftColumn, h.ui().centreColumn, h.ui().rightColumn})
        QVERIFY2(window->rect().contains(inWindow(column)), qPrintable(column->objectName()));
}

void DocumentTest::positionIsAnnouncedOnlyByTheTick()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV")});
    h.document->setSelectedPlaylistIndexes(rows({0}));
    FakeMovie* movie = h.movie();
    movie->load(10.0);
    QSignalSpy announced(h.document.get(), &MyDocument::selectedMovieCurrentTimeChanged);
    // Moves the movie but must not announce the new time: the announcement waits for the tick, so
    // there is a single place it comes from.
    h.document->setSelectedMovieCurrentTime(4.5);
    QCOMPARE(movie->currentTime(), 4.5);
    QCOMPARE(announced.count(), 0);
    const int seeks = movie->seeks;
    // Equal to the movie's present time. Passing it on would make the movie seek to where it
    // already is.
    h.document->setSelectedMovieCurrentTime(4.5);
    QCOMPARE(movie->seeks, seeks); // the same value does not move the movie
    // Stands for playback moving on. It is not counted as a seek, so the counter compared below
    // shows only the seeks the document asks for.
    movie->setTime(6.25);
    h.document->updateSelectedMovieCurrentTime();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toDouble(), 6.25);
    // The tick moves the slider to 6250 ms, and the slider reports that like a user's move. The
    // seek count checked next proves that the report is not sent back to the movie.
    QCOMPARE(h.ui().movieSlider->value(), 6250);
    QCOMPARE(movie->seeks, seeks); // following the movie does not seek it
    // Moving the slider moves the movie.
    h.ui().movieSlider->setValue(2000);
    QCOMPARE(movie->currentTime(), 2.0);
    QVERIFY(h.press(Qt::Key_Right, [&] { return movie->currentTime() != 2.0; }));
    // The Right key goes five seconds forward, from 2.0 to 7.0.
    QCOMPARE(movie->currentTime(), 7.0);
}

void DocumentTest::playlistFileRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trip.tvxplaylist"));
    // Includes what a saved list has to survive: a file that does not exist, a name with a space
    // and an umlaut, and the same movie twice.
    const QStringList paths = {fixturePath("drive10.MOV"), dir.filePath("gone/Süd fahrt.AVI"),
                               fixturePath("drive10.MOV")};
    {
        Harness h;
        h.document->addFiles(paths);
        QVERIFY(h.document->isDocumentEdited());
        QString error;
        QVERIFY2(h.document->writeToFile(file, &error), qPrintable(error));
        // Writing the file clears the edited mark and gives the document its path, so a later
        // close has nothing to ask about.
        QVERIFY(!h.document->isDocumentEdited());
        QCOMPARE(h.document->filePath(), file);
    }
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The header of a binary property list, so the format is checked and not only that our own
    // reader can read it back.
    QCOMPARE(saved.read(8), QByteArray("bplist00"));
    saved.close();
    Harness h;
    QString error;
    QVERIFY2(h.document->readFromFile(file, &error), qPrintable(error));
    QCOMPARE(h.document->playlist().size(), 3);
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(h.document->playlist().at(i).URL(), QUrl::fromLocalFile(paths.at(i)));
    // The row of a missing file is kept and shows its name; opening a playlist does not sort out
    // what is gone.
    QCOMPARE(h.ui().fileListTableView->model()->index(1, 0).data().toString(), QStringLiteral("Süd fahrt.AVI"));
    // Saved again unchanged, the same list in the same order.
    const QString again = dir.filePath(QStringLiteral("again.tvxplaylist"));
    // The error argument may be left out.
    QVERIFY(h.document->writeToFile(again));
    QFile reread(again);
    QVERIFY(reread.open(QIODevice::ReadOnly));
    // The lists are compared after decoding, not byte by byte, so the encoding may differ as long
    // as the items and their order are the same.
    QCOMPARE(tvx::document::KeyedArchive::unarchivePlaylist(reread.readAll()).items, h.document->playlist());
    // A playlist given to the controller opens as its document.
    DocumentController controller;
    const auto opened = controller.openArguments({file});
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first()->playlist().size(), 3);
    // Opening a playlist selects nothing, so no movie starts by itself.
    QVERIFY(!opened.first()->selectedMovie());
}

void DocumentTest::malformedPlaylistIsRejected()
{
    QTemporaryDir dir;
    // Three ways to be wrong: text without the header, no bytes at all, and the right header with
    // a body that breaks off. The length 11 is the eight bytes of the header and three more.
    const QList<QPair<QString, QByteArray>> files = {
        {"text.tvxplaylist", "not a playlist at all"},
        {"empty.tvxplaylist", QByteArray()},
        {"cut.tvxplaylist", QByteArray("bplist00\x01\x02\x03", 11)},
    };
    for (const auto& [name, bytes] : files) {
        QFile out(dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        Harness h;
        // The document already has a row, so that the check after the failed read can show that
        // the old list was kept.
        h.setPlaylist({fixturePath("drive10.MOV")});
        QString error;
        QVERIFY2(!h.document->readFromFile(dir.filePath(name), &error), qPrintable(name));
        QCOMPARE(error, QStringLiteral("The file is not a TVX Player playlist."));
        QCOMPARE(h.document->playlist().size(), 1);
        DocumentController controller;
        QVERIFY(!controller.openDocument(dir.filePath(name), &error));
        // A failed open must not leave an empty document behind in the controller.
        QCOMPARE(controller.documents().size(), 0);
    }
}

void DocumentTest::fileCommandsHaveKeys()
{
    // The platform's standard keys are empty for some commands outside a desktop
    // environment; every file command must still be reachable from the keyboard.
    DocumentController controller;
    MyDocument* document = controller.newDocument();
    QVERIFY(document);
    QMenu* file = nullptr;
    // The menu is found by its text, in which the ampersand marks the letter for the keyboard and
    // has to be part of the comparison.
    for (QAction* action : document->movieWindow()->menuBar()->actions())
        if (action->menu() && action->text() == QStringLiteral("&File"))
            file = action->menu();
    QVERIFY(file);
    // A submenu (Export) is opened from the keyboard through its letter, not a shortcut.
    for (QAction* action : file->actions())
        if (!action->isSeparator() && !action->menu())
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
}

void DocumentTest::unreadablePlaylistOnTheCommandLineIsShownOnAWindow_data()
{
    // Null and empty byte arrays differ here: null means that the file is not created, while an
    // empty one would create a file without content.
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("not a playlist") << QByteArray("garbage\n")
                                    << QStringLiteral("The file is not a TVX Player playlist.");
    // A mistyped playlist name is not a movie to add to a new playlist.
    QTest::newRow("missing") << QByteArray()
                             << QStringLiteral(
                                    "The file \"bad.tvxplaylist\" could not be opened: No such file or directory.");
}

void DocumentTest::unreadablePlaylistOnTheCommandLineIsShownOnAWindow()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.tvxplaylist"));
    if (!content.isNull()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    DocumentController controller;
    // Without a document the controller might end the process; the handler keeps that from
    // reaching the test.
    controller.setExitHandler([](int) {});
    // As main() does: nothing opened, so an empty document comes after.
    QVERIFY(controller.openArguments({path}).isEmpty());
    // The failure happened before there was any window. The message has to wait and then appear on
    // the first document made afterwards.
    MyDocument* document = controller.newDocument();
    // A box of its own would lie behind that window: it belongs on the window, modal to it.
    QMessageBox* box = nullptr;
    // The box may come only once the event loop runs, so the test looks repeatedly among the
    // window's children.
    QTRY_VERIFY((box = document->movieWindow()->findChild<QMessageBox*>()) != nullptr);
    QCOMPARE(box->text(), message);
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    box->close();
}

void DocumentTest::changesMarkTheDocumentEdited()
{
    Harness h;
    h.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI")});
    // Filling the list through setPlaylist() is not an edit, which gives a known start for the
    // changes below.
    QVERIFY(!h.document->isDocumentEdited());
    h.ui().fileListTableView->selectRow(1);
    Harness other;
    // The clipboard belongs to the whole display: another program may write to it between
    // the copy and the paste, so try again a few times.
    for (int attempt = 0; attempt < 5 && other.document->playlist().isEmpty(); ++attempt) {
        h.document->copy();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        // The format is missing when another program took the clipboard after the copy; pasting
        // then would test someone else's data, so the round starts over.
        if (!copied->hasFormat(QString::fromLatin1(PlaylistItem::kPasteboardType)))
            continue;
        // The copy also carries plain text for other programs: the file's name, with white space
        // at its ends left open.
        QCOMPARE(copied->text().trimmed(), QStringLiteral("drive10.AVI"));
        other.document->paste();
    }
    QCOMPARE(other.document->playlist().size(), 1);
    QCOMPARE(other.document->playlist().first().URL(), QUrl::fromLocalFile(fixturePath("drive10.AVI")));
    QVERIFY(other.document->isDocumentEdited());

    // Deleting the row before the playing one keeps the same movie playing.
    h.document->setDocumentEdited(false);
    FakeMovie* playing = h.movie();
    QVERIFY(playing);
    // Only the selection moves to row 0. That makes its movie the document's movie, so the row
    // deleted next is the playing one and none is left afterwards.
    h.ui().fileListTableView->selectionModel()->select(h.ui().fileListTableView->model()->index(0, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(h.movie()->url(), QUrl::fromLocalFile(fixturePath("drive10.MOV")));
    h.document->deleteSelectedRows();
    QVERIFY(h.document->isDocumentEdited());
    QCOMPARE(h.document->playlist().size(), 1);
    QVERIFY(!h.document->selectedMovie());

    // Files dropped from a file manager are appended.
    h.document->setDocumentEdited(false);
    QMimeData drop;
    drop.setUrls(
        {QUrl::fromLocalFile(fixturePath("drive10.MOV")), QUrl(QStringLiteral("https://example.invalid/x.mov"))});
    // Row and column -1 with no parent is how Qt describes a drop on no particular row, so the
    // file is appended. The web address beside it is passed over: one row is added, not two.
    QVERIFY(h.ui().fileListTableView->model()->dropMimeData(&drop, Qt::CopyAction, -1, -1, {}));
    QCOMPARE(h.document->playlist().size(), 2);
    QCOMPARE(h.document->playlist().last().URL(), QUrl::fromLocalFile(fixturePath("drive10.MOV")));
    QVERIFY(h.document->isDocumentEdited());
}

void DocumentTest::draggingRowsMovesOrCopiesThem()
{
    Harness h;
    const QString a = fixturePath("drive10.MOV"), b = fixturePath("drive10.AVI"), c = fixturePath("short.MOV");
    h.setPlaylist({a, b, c});
    QAbstractItemModel* model = h.ui().fileListTableView->model();
    // What the table does for a move within itself: drop the rows' data, then remove them.
    std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(0, 0)}));
    // Dropped behind the last row, which gives a, b, c, a for a moment. Removing row 0 then leaves
    // b, c, a. The drop has to insert a copy and leave the removal to the caller, or the row would
    // be lost.
    QVERIFY(model->dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {}));
    QVERIFY(model->removeRows(0, 1));
    QCOMPARE(h.document->playlist(), (QList<PlaylistItem>{itemFor(b), itemFor(c), itemFor(a)}));
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("drive10.MOV"));
    QVERIFY(h.document->isDocumentEdited());

    // Rows dropped in from another window are copied, whatever action the drag proposed.
    Harness other;
    other.setPlaylist({c});
    // The list now reads b, c, a, so these rows are b and c. mimeData() hands its object to the
    // caller, which is why it is held in a unique_ptr.
    std::unique_ptr<QMimeData> foreign(model->mimeData({model->index(0, 0), model->index(1, 0)}));
    QWidget* viewport = other.ui().fileListTableView->viewport();
    other.document->movieWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(other.document->movieWindow()));
    // Qt hands a drop to the widget that accepted the drag when it entered.
    QDragEnterEvent enter(QPoint(5, viewport->height() - 5), Qt::CopyAction | Qt::MoveAction, foreign.get(),
                          Qt::LeftButton, Qt::NoModifier);
    // Must be sent before the drop, which would otherwise have no widget that accepted it.
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, viewport->height() - 5), Qt::CopyAction | Qt::MoveAction, foreign.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The point lies near the bottom, below the one row, so b and c are appended behind it in
    // their order.
    QCOMPARE(other.document->playlist(), (QList<PlaylistItem>{itemFor(c), itemFor(b), itemFor(c)}));
    // The drag allowed a move as well. Reporting a copy tells the source to keep its rows, and the
    // last check confirms that it still has three.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(h.document->playlist().size(), 3);
}

void DocumentTest::dropsAndPastesTakeOnlyLocalFiles()
{
    const QString movie = fixturePath("drive10.MOV");
    const QString notes = fixturePath("drive10.MOV.json"); // a file that is there, and no movie
    // Both odd addresses have the scheme file, so isLocalFile() alone would accept them although
    // what follows names no file. Of the four only the second may be taken.
    const QList<QUrl> urls = {QUrl(QStringLiteral("file:http://127.0.0.1:18080/drive.MOV")), QUrl::fromLocalFile(movie),
                              QUrl::fromLocalFile(notes), QUrl(QStringLiteral("file:av://lavfi:testsrc"))};
    const auto mime = [&] {
        // Made anew each time, since the clipboard takes ownership of what it is given, while a
        // drop's data is released by the test.
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    };
    Harness h;
    QVERIFY(h.activate());
    // Dropped on the picture, on the playlist, and pasted: only the file joins each time.
    const auto dropOn = [&](QWidget* target) {
        std::unique_ptr<QMimeData> data(mime());
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // The enter event comes first, as in a real drag: Qt passes the drop only to a widget that
        // accepted it.
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    dropOn(h.document->movieWindow());
    QCOMPARE(h.document->playlist(), QList<PlaylistItem>{itemFor(movie)});
    dropOn(h.ui().fileListTableView->viewport());
    QCOMPARE(h.document->playlist(), (QList<PlaylistItem>{itemFor(movie), itemFor(movie)}));
    // The clipboard belongs to the whole display: another program may take it in between.
    for (int attempt = 0; attempt < 5 && h.document->playlist().size() < 3; ++attempt) {
        QApplication::clipboard()->setMimeData(mime());
        if (h.activate())
            QTest::keyClick(h.document->movieWindow(), Qt::Key_V, Qt::ControlModifier);
        (void)QTest::qWaitFor([&] { return h.document->playlist().size() > 2; }, 200);
    }
    QCOMPARE(h.document->playlist(), (QList<PlaylistItem>{itemFor(movie), itemFor(movie), itemFor(movie)}));
}

void DocumentTest::closingAsksEveryEditedDocument_data()
{
    // Closing a window asks about its own playlist only and closes only it; Quit asks
    // about every edited one before anything closes.
    QTest::addColumn<bool>("quitting");
    // The answers are stored as int and turned back into SaveAnswer when the question is asked.
    QTest::addColumn<int>("firstAnswer");  // for the document being closed (the first asked)
    QTest::addColumn<int>("secondAnswer"); // for the other edited one
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("documentsLeft");
    QTest::addColumn<bool>("exits");
    using A = DocumentController::SaveAnswer;
    // Of three documents one closes after one question. The other two stay, so the process must
    // not end.
    QTest::newRow("close: discard") << false << int(A::Discard) << int(A::Discard) << 1 << 2 << false;
    QTest::newRow("close: cancel") << false << int(A::Cancel) << int(A::Discard) << 1 << 3 << false;
    QTest::newRow("quit: discard both") << true << int(A::Discard) << int(A::Discard) << 2 << 0 << true;
    QTest::newRow("quit: cancel the first") << true << int(A::Cancel) << int(A::Discard) << 1 << 3 << false;
    // The first document was already answered with discard, but cancelling at the second question
    // keeps all three open. Nothing may close before every answer is in.
    QTest::newRow("quit: cancel the other") << true << int(A::Discard) << int(A::Cancel) << 2 << 3 << false;
}

void DocumentTest::closingAsksEveryEditedDocument()
{
    QFETCH(bool, quitting);
    QFETCH(int, firstAnswer);
    QFETCH(int, secondAnswer);
    QFETCH(int, questions);
    QFETCH(int, documentsLeft);
    QFETCH(bool, exits);
    DocumentController controller;
    // A list and not a single number, so that a missing call and a second call both show.
    QList<int> exitStatus;
    controller.setExitHandler([&](int status) { exitStatus.append(status); });
    // QPointer, because a closed document is deleted later; the test can then see that it has gone
    // instead of holding a dangling address.
    QPointer<MyDocument> closing = controller.newDocument();
    // Stays unedited, so it must not be asked about; the number of questions would show it.
    QPointer<MyDocument> clean = controller.newDocument();
    QPointer<MyDocument> other = controller.newDocument();
    closing->addFiles({fixturePath("drive10.MOV")});
    other->addFiles({fixturePath("drive10.AVI")});
    // Gives the document a running movie, so that closing it has something to release.
    closing->setSelectedPlaylistIndexes(rows({0}));
    QList<MyDocument*> asked;
    // Replaces the question to the user. It notes which document was asked about, and the first
    // call gets the first answer, every later one the second.
    controller.setSaveQuestion([&](MyDocument& document) {
        asked.append(&document);
        return DocumentController::SaveAnswer(asked.size() == 1 ? firstAnswer : secondAnswer);
    });
    if (quitting)
        controller.quit();
    else
        closing->movieWindow()->close(); // the window's close button
    QCOMPARE(asked.size(), questions);
    // When quitting the order counts as well: the first document made is asked about first.
    QCOMPARE(asked.first(), closing.data());
    QCOMPARE(controller.documents().size(), documentsLeft);
    QCOMPARE(exitStatus, exits ? QList<int>{0} : QList<int>{});
    const bool closed = !controller.documents().contains(closing.data());
    // A cancelled close leaves the window visible. Closed documents can still be asked here, as
    // they are deleted only once the event loop runs again.
    QCOMPARE(closing->movieWindow()->isVisible(), !closed);
    if (closed) {
        QVERIFY(!closing->selectedMovie());
        // Set to empty, not unset. This has to be read before the wait below, during which the
        // document is deleted.
        QCOMPARE(closing->selectedPlaylistIndexes(), rows({}));
        QTRY_VERIFY(closing.isNull()); // and goes, once the event loop is back
    }
    // Reached by the one row that closes a single window. Here the remaining two are closed by
    // hand.
    if (!quitting && closed) {
        QVERIFY(clean->movieWindow()->isVisible());
        QVERIFY(other->movieWindow()->isVisible());
        // The others close the same way; the last one ends the process.
        clean->movieWindow()->close();
        // The unedited document closed without a question, and one document is still open, so no
        // exit has been asked for yet.
        QVERIFY(exitStatus.isEmpty());
        other->movieWindow()->close();
        // The second question was for the other edited document; the row answers it with discard,
        // so this last close goes through and ends the process with status 0.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(exitStatus, QList<int>{0});
        QVERIFY(controller.documents().isEmpty());
    }
}

TVX_PLAYER_TEST_MAIN(DocumentTest)
#include "DocumentTest.moc"
