// File > Export driven as a user drives it on the shown window: the keys and menu items,
// Qt's own save dialog typed into, the clip's I and O marks on the position slider, the
// clip dialog and its progress bar. What is written is read back by the tools a user
// would hand it to: exiv2 for the frame's position, ffprobe for the clip.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "tests/FileSizeLimit.h"

#include "document/DocumentExports.h"
#include "document/DriveTexts.h"
#include "document/DrivesPanel.h"
#include "document/MyDocument.h"
#include "export/FrameMetadata.h"
#include "settings/PlayerSettings.h"
#include "tools/tvx-telemetry/Cli.h"
#include "tools/tvx-telemetry/CsvWriter.h"
#include "tools/tvx-telemetry/GeoJsonWriter.h"
#include "tools/tvx-telemetry/GpxWriter.h"
#include "tools/tvx-telemetry/KmlWriter.h"
#include "tools/tvx-telemetry/SubtitleWriter.h"
#include "views/MyMovieSlider.h"

#include "ui_MyDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using tvx::document::DocumentExports;
using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;
using tvx::exporting::ClipExportResult;

namespace {

// A document on fake movies whose window has the File > Export menu the controller gives it.
struct Window {
    QList<QPointer<FakeMovie>> movies;
    std::unique_ptr<MyDocument> document;
    QImage frame;

    Window()
    {
        frame = QImage(320, 180, QImage::Format_RGB32);
        frame.fill(QColor(40, 90, 160));
        document = std::make_unique<MyDocument>([this](const QUrl& url) {
            auto* movie = new FakeMovie(url);
            movie->frame = frame;
            movies.append(movie);
            return movie;
        });
        document->setDriveMovieFactory([this](const std::vector<QString>& paths, const std::vector<double>&) {
            auto* movie = new FakeMovie(QUrl::fromLocalFile(paths.front()));
            movie->frame = frame;
            movies.append(movie);
            return movie;
        });
        document->setPresentsErrorsInDialogs(false);
        QMenu* file = document->movieWindow()->menuBar()->addMenu(QStringLiteral("&File"));
        document->exports()->addMenu(*file);
    }
    QWidget* window() const { return document->movieWindow(); }
    DocumentExports& exports() const { return *document->exports(); }
    FakeMovie* movie() const { return qobject_cast<FakeMovie*>(document->selectedMovie()); }
    bool show() const { return showAndActivate(window()); }
    // Opens the movie, loaded with its length, and lets the tick show the fix of `at`.
    FakeMovie* open(const QString& path, double duration, double at)
    {
        document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{}});
        document->setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path))});
        document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{0}});
        FakeMovie* fake = movie();
        fake->load(duration);
        moveTo(at);
        return fake;
    }
    // Opens the card and plays the drive that starts with firstClip, chosen with the mouse
    // in the drives list, loaded with the drive's length; its index.
    int playDrive(const QString& firstClip)
    {
        if (document->drives().empty()) {
            QSignalSpy scanned(document.get(), &MyDocument::folderScanFinished);
            document->openFolders({QStringLiteral(TVX_CARD_DIR)});
            if (!scanned.wait(60000))
                return -1;
            // The drives come from the playlist's own scan, which follows.
            if (!QTest::qWaitFor([&] { return document->drives().size() == 3 && !document->isScanning(); }, 60000))
                return -1;
        }
        for (int d = 0; d < int(document->drives().size()); ++d) {
            const tvx::drives::Drive& drive = document->drives().at(size_t(d));
            const QString first = document->clipSummaries().at(size_t(drive.clips.front().clip)).path;
            if (QFileInfo(first).fileName() != firstClip)
                continue;
            QTreeWidget* tree = document->drivesPanel()->tree();
            QTreeWidgetItem* row = tree->topLevelItem(d);
            tree->scrollToItem(row);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
            if (!QTest::qWaitFor([&] { return document->playingDrive() == d && movie(); }, 10000))
                return -1;
            movie()->load(drive.durationSeconds);
            // The drive's reading spans its clips: five fixes a second of the drive.
            if (!QTest::qWaitFor(
                    [&] { return document->reading()->fixes.size() >= size_t(drive.durationSeconds * 5) - 10; }, 10000))
                return -1;
            return d;
        }
        return -1;
    }
    void moveTo(double seconds) const
    {
        movie()->setTime(seconds);
        document->setSelectedMovieIsPlaying(true);
        document->updateSelectedMovieCurrentTime();
        document->setSelectedMovieIsPlaying(false);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // A dialog just closed hands the activation back to the window a moment later.
        QVERIFY(show());
        if (QWidget* had = QApplication::focusWidget())
            had->clearFocus();
        QTest::keyClick(window(), Qt::Key(key), modifiers);
    }
    // Clicks the item of File > Export with the mouse.
    bool clickExportItem(const QString& item) const
    {
        QMenuBar* bar = document->movieWindow()->menuBar();
        QAction* fileAction = bar->actions().first();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileAction).center());
        QMenu* file = fileAction->menu();
        if (!QTest::qWaitFor([&] { return file->isVisible(); }, 5000))
            return false;
        QMenu* exportMenu = file->findChild<QMenu*>(QStringLiteral("exportMenu"));
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(exportMenu->menuAction()).center());
        if (!QTest::qWaitFor([&] { return exportMenu->isVisible(); }, 5000))
            return false;
        for (QAction* action : exportMenu->actions())
            if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == item) {
                QTest::mouseClick(exportMenu, Qt::LeftButton, {}, exportMenu->actionGeometry(action).center());
                return true;
            }
        return false;
    }
    template <typename T>
    T* waitFor(const QString& name) const
    {
        // One closed a moment ago may still wait for its deletion.
        T* found = nullptr;
        // The answer is whether one was found, which the caller checks.
        (void)QTest::qWaitFor(
            [&] {
                for (T* candidate : window()->findChildren<T*>(name))
                    if (candidate->isVisible())
                        found = candidate;
                return found != nullptr;
            },
            10000);
        return found;
    }
    QFileDialog* fileDialog() const { return waitFor<QFileDialog>(QStringLiteral("exportFileDialog")); }
    // Types a name into the open save dialog (empty: keeps the one it offers) and presses Return.
    bool saveAs(const QString& path, const QString& filter = {}) const
    {
        QFileDialog* dialog = fileDialog();
        if (!dialog)
            return false;
        if (!filter.isEmpty()) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setCurrentIndex(types->findText(filter));
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Set whole: typed, the completer's popup of the folder's names takes some keys.
        if (!path.isEmpty())
            name->setText(path);
        // A question the dialog asks (replace a file?) is refused, so the test fails instead of waiting.
        QTimer::singleShot(5000, dialog, [dialog] {
            for (QMessageBox* box : dialog->findChildren<QMessageBox*>())
                box->reject();
        });
        QTest::keyClick(name, Qt::Key_Return);
        QPointer<QFileDialog> closing = dialog;
        return QTest::qWaitFor([&] { return !closing || !closing->isVisible(); }, 10000);
    }
    // The warning box, closed; its text.
    QString warning() const
    {
        auto* box = waitFor<QMessageBox>(QStringLiteral("exportMessage"));
        if (!box)
            return {};
        const QString text = box->text();
        box->accept();
        return text;
    }
};

QString exiv2Tags(const QString& path)
{
    QProcess read;
    read.start(QStringLiteral("exiv2"), {QStringLiteral("-Pkv"), path});
    read.waitForFinished(60000);
    return QString::fromUtf8(read.readAllStandardOutput());
}

double exifDegrees(const QString& tags, const char* key)
{
    const auto m = QRegularExpression(QStringLiteral("^Exif\\.GPSInfo\\.%1 +(.*)$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption)
                       .match(tags);
    double degrees = 0.0;
    double unit = 1.0;
    for (const QString& r : m.captured(1).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        degrees += r.section(QLatin1Char('/'), 0, 0).toDouble() / r.section(QLatin1Char('/'), 1, 1).toDouble() / unit;
        unit *= 60.0;
    }
    return degrees;
}

QJsonObject ffprobe(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    probe.waitForFinished(60000);
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The fixture movie under a folder of the test's own, so that what is saved beside it
// (subtitles, clips) reaches no other test.
QString movieIn(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile::link(fixturePath(name), path);
    return path;
}

QStringList codecNames(const QJsonObject& probe)
{
    QStringList codecs;
    for (const QJsonValue& s : probe[QStringLiteral("streams")].toArray())
        codecs << s[QStringLiteral("codec_name")].toString();
    return codecs;
}

double durationOf(const QJsonObject& probe)
{
    return probe[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
}

// The clip dialog, opened from the menu, its target typed in (a name of the test's own).
QDialog* openClipDialog(Window& w, const QString& target)
{
    if (!w.clickExportItem(QStringLiteral("Clip…")))
        return nullptr;
    auto* dialog = w.waitFor<QDialog>(QStringLiteral("exportClipDialog"));
    if (!dialog)
        return nullptr;
    auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("clipPathEdit"));
    path->selectAll();
    QTest::keyClicks(path, target);
    return dialog;
}

void clickExport(QDialog* dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("clipExportButton")), Qt::LeftButton);
}

// What tvx-telemetry drives prints for the card, in one of its formats.
QString drivesCommand(const QString& format)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    tvx::tools::runTelemetryCli(
        {QStringLiteral("drives"), QStringLiteral("--format"), format, QStringLiteral(TVX_CARD_DIR)}, outStream,
        errStream);
    return out;
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A real movie of another camera (no telemetry of this kind), when its folder is beside
// the project or named by TVX_OTHER_CAMERAS_DIR; empty otherwise.
QString otherCameraMovie()
{
    const QString folder =
        qEnvironmentVariableIsEmpty("TVX_OTHER_CAMERAS_DIR")
            ? QDir(QStringLiteral(TVX_SOURCE_DIR_PATH)).filePath(QStringLiteral("../shared/samples/other-cameras"))
            : qEnvironmentVariable("TVX_OTHER_CAMERAS_DIR");
    const QString movie = QDir(folder).filePath(QStringLiteral("action-camera.mp4"));
    return QFileInfo::exists(movie) ? movie : QString();
}

ClipExportResult waitForClip(Window& w)
{
    QSignalSpy finished(&w.exports(), &DocumentExports::clipExportFinished);
    // Encoding runs on another thread; the wait ends as soon as it reports.
    if (!w.exports().clipExportRunning() || !finished.wait(240000))
        return {};
    return finished.first().first().value<ClipExportResult>();
}

} // namespace

class ExportsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qRegisterMetaType<ClipExportResult>();
        QSettings store;
        tvx::settings::saveSettings(store, tvx::settings::PlayerSettings{});
        DocumentExports::setUsesNativeDialogs(false);
    }

    // Ctrl+E saves the frame at its own size with the fix on screen, which exiv2 reads
    // back; a movie without telemetry still gives its frame, without a position; the
    // capture button writes its numbered file with the same position.
    void frameCarriesThePositionShown()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        w.open(fixturePath(QStringLiteral("demo.MOV")), 60.0, 12.0);
        const std::optional<tvx::exporting::FramePosition> shown = w.document->currentFramePosition();
        QVERIFY(shown);

        w.key(Qt::Key_E, Qt::ControlModifier);
        const QString jpeg = dir.filePath(QStringLiteral("moment.jpg"));
        QVERIFY(w.saveAs(jpeg));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(jpeg); }, 10000));
        QCOMPARE(QImage(jpeg).size(), w.frame.size());
        const QString tags = exiv2Tags(jpeg);
        QVERIFY2(std::abs(exifDegrees(tags, "GPSLatitude") - std::abs(shown->latitude)) < 1e-5, qPrintable(tags));
        QVERIFY(std::abs(exifDegrees(tags, "GPSLongitude") - std::abs(shown->longitude)) < 1e-5);
        QTRY_COMPARE(w.exports().lastMessage(), QStringLiteral("Saved moment.jpg with its position"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("moment.jpg")});

        // A name without a suffix takes the chosen type's.
        w.key(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w.saveAs(dir.filePath(QStringLiteral("plain")), QStringLiteral("TIFF picture (*.tiff *.tif)")));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("plain.tiff"))); }, 10000));

        QTest::mouseClick(w.document->ui()->captureButton, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !w.document->lastCapturePath().isEmpty(); }, 10000));
        const QString captureTags = exiv2Tags(w.document->lastCapturePath());
        QVERIFY2(std::abs(exifDegrees(captureTags, "GPSLatitude") - std::abs(shown->latitude)) < 1e-5,
                 qPrintable(captureTags));

        w.open(fixturePath(QStringLiteral("no-telemetry.MOV")), 5.0, 2.0);
        QVERIFY(!w.document->currentFramePosition());
        QVERIFY(w.clickExportItem(QStringLiteral("Frame…")));
        const QString png = dir.filePath(QStringLiteral("no-position.png"));
        QVERIFY(w.saveAs(png));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(png); }, 10000));
        QVERIFY(!exiv2Tags(png).contains(QStringLiteral("GPSLatitude")));
        QTRY_COMPARE(w.exports().lastMessage(), QStringLiteral("Saved no-position.png (no position at this moment)"));

        // Written in the background, a frame that cannot be saved still says why.
        w.key(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w.saveAs(QStringLiteral("/proc/frame.png")));
        const QString refused = w.warning();
        QVERIFY2(refused.startsWith(QStringLiteral("The frame could not be saved as /proc/frame.png: "))
                     && refused.size() > 50,
                 qPrintable(refused));
    }

    // Route… writes the same bytes as tvx-telemetry's writers, in the format the name
    // or the chosen type asks for; a movie without positions has nothing to export.
    void routeInEachFormat()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        const QString movie = movieIn(dir, QStringLiteral("drive10.MOV"));
        w.open(movie, 10.0, 3.0);
        const tvx::tools::FileReadings readings{{QStringLiteral("drive10.MOV"), *w.document->reading()}};
        struct Case {
            QString typed;
            QString filter;
            QString written;
            std::string bytes;
        };
        const std::vector<Case> cases = {
            {QStringLiteral("route.gpx"), {}, QStringLiteral("route.gpx"), tvx::tools::gpxDocument(readings)},
            {QStringLiteral("route.geojson"),
             {},
             QStringLiteral("route.geojson"),
             tvx::tools::geoJsonDocument(readings)},
            {QStringLiteral("earth"), QStringLiteral("KML for Google Earth (*.kml)"), QStringLiteral("earth.kml"),
             tvx::tools::kmlDocument(readings)},
            {QStringLiteral("table.csv"),
             {},
             QStringLiteral("table.csv"),
             tvx::tools::csvHeader() + tvx::tools::csvRows(readings.front())},
        };
        // Files are written in the background; each one says when it is through.
        QSignalSpy written(&w.exports(), &DocumentExports::exportWritten);
        for (const Case& c : cases) {
            QVERIFY(w.clickExportItem(QStringLiteral("Route…")));
            QVERIFY2(w.saveAs(dir.filePath(c.typed), c.filter), qPrintable(c.typed));
            QTRY_COMPARE_WITH_TIMEOUT(written.size(), int(&c - cases.data()) + 1, 30000);
            QFile file(dir.filePath(c.written));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(c.written));
            QCOMPARE(file.readAll(), QByteArray::fromStdString(c.bytes));
            QCOMPARE(w.exports().lastMessage(), QStringLiteral("Saved the route in %1").arg(c.written));
        }
        // A folder that takes no file: the reason, and nothing left there.
        QVERIFY(w.clickExportItem(QStringLiteral("Route…")));
        QVERIFY(w.saveAs(QStringLiteral("/proc/route.gpx")));
        const QString refused = w.warning();
        QVERIFY2(refused.startsWith(QStringLiteral("The route could not be saved as /proc/route.gpx: "))
                     && refused.size() > 50,
                 qPrintable(refused));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/route.gpx")));

        // Fixtures without positions, and a real movie of another camera where one is at hand.
        QStringList without = {fixturePath(QStringLiteral("no-telemetry.MOV")),
                               fixturePath(QStringLiteral("no-fix.MOV"))};
        if (const QString other = otherCameraMovie(); !other.isEmpty())
            without << other;
        for (const QString& path : std::as_const(without)) {
            w.open(path, 5.0, 2.0);
            for (const char* item : {"Route…", "Subtitles…"}) {
                QVERIFY(w.clickExportItem(QString::fromUtf8(item)));
                QCOMPARE(w.warning(), QStringLiteral("Nothing to export: %1 has no positions in its telemetry.")
                                          .arg(QFileInfo(path).fileName()));
                for (QFileDialog* dialog : w.window()->findChildren<QFileDialog*>())
                    QVERIFY(!dialog->isVisible());
            }
        }
    }

    // Subtitles… offers the movie's own name beside it, where mpv finds the track, in
    // the unit of the settings.
    void subtitlesBesideTheMovie()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        const QString movie = movieIn(dir, QStringLiteral("drive10.MOV"));
        w.open(movie, 10.0, 3.0);
        QSignalSpy written(&w.exports(), &DocumentExports::exportWritten);
        QVERIFY(w.clickExportItem(QStringLiteral("Subtitles…")));
        QVERIFY(w.saveAs({}));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, 30000);
        QFile srt(dir.filePath(QStringLiteral("drive10.srt")));
        QVERIFY(srt.open(QIODevice::ReadOnly));
        QCOMPARE(srt.readAll(),
                 QByteArray::fromStdString(tvx::tools::subtitleDocument(
                     w.document->reading()->fixes, tvx::tools::SubtitleFormat::Srt, tvx::tools::SpeedUnit::Kmh)));

        QSettings store;
        tvx::settings::PlayerSettings miles = tvx::settings::loadSettings(store);
        miles.units.speed = tvx::settings::SpeedUnit::MilesPerHour;
        tvx::settings::saveSettings(store, miles);
        // The dialog offers the file just written again; typed over, Qt's own dialog still
        // asks to replace it.
        QVERIFY(srt.remove());
        QVERIFY(w.clickExportItem(QStringLiteral("Subtitles…")));
        QVERIFY(w.saveAs(QStringLiteral("drive10"), QStringLiteral("Advanced SubStation subtitles (*.ass)")));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, 30000);
        QFile ass(dir.filePath(QStringLiteral("drive10.ass")));
        QVERIFY(ass.open(QIODevice::ReadOnly));
        const QByteArray text = ass.readAll();
        QVERIFY(text.startsWith("[Script Info]"));
        QVERIFY(text.contains(" mph ") && !text.contains("km/h"));
        tvx::settings::saveSettings(store, tvx::settings::PlayerSettings{});
    }

    // I and O mark the clip on the slider; Clip… writes that stretch with its subtitle
    // track and says where the cut really starts. ffprobe reads the result.
    void clipBetweenTheMarks()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        const QString movie = movieIn(dir, QStringLiteral("demo.MOV"));
        w.open(movie, 60.0, 10.3);
        auto* slider = qobject_cast<tvx::views::MyMovieSlider*>(w.document->ui()->movieSlider);

        // Without marks there is nothing to cut.
        QVERIFY(w.clickExportItem(QStringLiteral("Clip…")));
        QVERIFY(w.warning().startsWith(QStringLiteral("Mark where the clip starts with I")));

        w.key(Qt::Key_I);
        w.moveTo(20.3);
        w.key(Qt::Key_O);
        QCOMPARE(w.exports().markedIn(), std::optional<double>(10.3));
        QCOMPARE(w.exports().markedOut(), std::optional<double>(20.3));
        QCOMPARE(slider->markIn(), std::optional<int>(10300));
        QCOMPARE(slider->markOut(), std::optional<int>(20300));
        // An out before the in starts the clip afresh.
        w.moveTo(5.0);
        w.key(Qt::Key_O);
        QCOMPARE(w.exports().markedIn(), std::nullopt);
        w.moveTo(10.3);
        w.key(Qt::Key_I);
        w.moveTo(20.3);
        w.key(Qt::Key_O);

        QVERIFY(w.clickExportItem(QStringLiteral("Clip…")));
        auto* dialog = w.waitFor<QDialog>(QStringLiteral("exportClipDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("clipRangeLabel"))->text(),
                 QStringLiteral("From 00:00:10 to 00:00:20 (10.0 s)"));
        auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("clipPathEdit"));
        QCOMPARE(path->text(), dir.filePath(QStringLiteral("demo_clip_1.mp4")));
        path->selectAll();
        QTest::keyClicks(path, dir.filePath(QStringLiteral("cut")));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("clipExportButton")), Qt::LeftButton);
        QVERIFY(w.exports().clipExportRunning());
        QVERIFY(w.window()->findChild<QProgressDialog*>(QStringLiteral("clipExportProgress")));
        const ClipExportResult r = waitForClip(w);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QString cut = dir.filePath(QStringLiteral("cut.mp4"));
        const QJsonObject probe = ffprobe(cut);
        const double duration = probe[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
        QVERIFY2(std::abs(duration - (10.0 + r.leadInSeconds)) < 0.3, qPrintable(QString::number(duration)));
        QStringList streams;
        for (const QJsonValue& s : probe[QStringLiteral("streams")].toArray())
            streams << s[QStringLiteral("codec_type")].toString();
        QVERIFY2(streams.contains(QStringLiteral("video")) && streams.contains(QStringLiteral("audio"))
                     && streams.contains(QStringLiteral("subtitle")),
                 qPrintable(streams.join(QLatin1Char(','))));
        const QString said = w.exports().lastMessage();
        if (r.leadInSeconds > 0.05)
            QVERIFY2(said.contains(QStringLiteral("before the mark, at the key frame before it")), qPrintable(said));
        else
            QVERIFY2(said.startsWith(QStringLiteral("Saved cut.mp4 (")), qPrintable(said));
        for (QProgressDialog* progress : w.window()->findChildren<QProgressDialog*>())
            QVERIFY(!progress->isVisible());

        // A new movie has marks of its own.
        w.open(fixturePath(QStringLiteral("drive10.MOV")), 10.0, 2.0);
        QCOMPARE(w.exports().markedIn(), std::nullopt);
        QCOMPARE(slider->markIn(), std::nullopt);
    }

    // Cancel on the progress bar, or the window going while the clip is encoded, leaves
    // no file in the folder.
    void cancelLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString movie = movieIn(dir, QStringLiteral("demo.MOV"));
        for (const bool closeInstead : {false, true}) {
            Window w;
            QVERIFY(w.show());
            w.open(movie, 60.0, 0.0);
            w.key(Qt::Key_I);
            w.moveTo(59.0);
            w.key(Qt::Key_O);
            QVERIFY(w.clickExportItem(QStringLiteral("Clip…")));
            auto* dialog = w.waitFor<QDialog>(QStringLiteral("exportClipDialog"));
            QVERIFY(dialog);
            auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("clipPathEdit"));
            path->selectAll();
            QTest::keyClicks(path, dir.filePath(QStringLiteral("cancelled.mp4")));
            // Drawn in, the picture is encoded again: far slower than the clicks below.
            QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("clipBurnInBox")), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("clipExportButton")), Qt::LeftButton);
            QVERIFY(w.exports().clipExportRunning());
            if (closeInstead) {
                w.document.reset();
            } else {
                auto* progress = w.waitFor<QProgressDialog>(QStringLiteral("clipExportProgress"));
                QVERIFY(progress);
                QPushButton* cancel = progress->findChild<QPushButton*>();
                QVERIFY(cancel);
                QSignalSpy finished(&w.exports(), &DocumentExports::clipExportFinished);
                QTest::mouseClick(cancel, Qt::LeftButton);
                QVERIFY(finished.wait(240000));
                QVERIFY(finished.first().first().value<ClipExportResult>().cancelled);
                QCOMPARE(w.exports().lastMessage(),
                         QStringLiteral("The clip export was cancelled; nothing was written."));
            }
            QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("demo.MOV")});
        }
    }

    // Choose… on the clip dialog opens the save dialog on the offered name; its answer
    // becomes the target. Burnt in, the clip runs to its end behind the progress bar and
    // ffprobe reads an H.264 picture of the marked length.
    void chosenTargetAndBurntInClip()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        const QString movie = movieIn(dir, QStringLiteral("demo.MOV"));
        w.open(movie, 60.0, 10.3);
        w.key(Qt::Key_I);
        w.moveTo(12.3);
        w.key(Qt::Key_O);
        QVERIFY(w.clickExportItem(QStringLiteral("Clip…")));
        auto* dialog = w.waitFor<QDialog>(QStringLiteral("exportClipDialog"));
        QVERIFY(dialog);
        auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("clipPathEdit"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("clipChooseButton")), Qt::LeftButton);
        QFileDialog* chooser = w.fileDialog();
        QVERIFY(chooser);
        QCOMPARE(chooser->parentWidget(), dialog);
        QCOMPARE(QFileInfo(chooser->directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(dir.path()).canonicalFilePath());
        QCOMPARE(chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                 QStringLiteral("demo_clip_1.mp4"));
        QVERIFY(w.saveAs(dir.filePath(QStringLiteral("chosen"))));
        QCOMPARE(path->text(), dir.filePath(QStringLiteral("chosen.mp4")));
        QVERIFY(dialog->isVisible());

        QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("clipBurnInBox")), Qt::LeftButton);
        clickExport(dialog);
        QPointer<QProgressDialog> progress = w.waitFor<QProgressDialog>(QStringLiteral("clipExportProgress"));
        QVERIFY(progress);
        const ClipExportResult r = waitForClip(w);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonObject probe = ffprobe(dir.filePath(QStringLiteral("chosen.mp4")));
        QCOMPARE(codecNames(probe), (QStringList{"h264", "aac", "mov_text"}));
        QVERIFY2(std::abs(durationOf(probe) - 2.0) < 0.3, qPrintable(QString::number(durationOf(probe))));
        const QString said = w.exports().lastMessage();
        QVERIFY2(said.startsWith(QStringLiteral("Saved chosen.mp4 ("))
                     && said.endsWith(QStringLiteral(", with the telemetry drawn into the picture")),
                 qPrintable(said));
        QVERIFY(!progress || !progress->isVisible());
        QCOMPARE(filesIn(dir.path()), (QStringList{"chosen.mp4", "demo.MOV"}));
    }

    // A target that fills up as the clip is written, or a folder that takes no file,
    // gives its reason in a message and leaves nothing behind.
    void fullOrUnwritableTargetLeavesNoFile()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        const QString movie = movieIn(dir, QStringLiteral("demo.MOV"));
        w.open(movie, 60.0, 10.0);
        w.key(Qt::Key_I);
        w.moveTo(40.0);
        w.key(Qt::Key_O);
        const QString full = dir.filePath(QStringLiteral("full.mp4"));
        {
            QDialog* dialog = openClipDialog(w, full);
            QVERIFY(dialog);
            // Half a minute of the demo's picture is far more than this.
            FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.ok());
            clickExport(dialog);
            const ClipExportResult r = waitForClip(w);
            QVERIFY(!r.ok && !r.cancelled);
        }
        const QString told = w.warning();
        QVERIFY2(told.startsWith(QStringLiteral("The clip could not be saved as %1: ").arg(full))
                     && told.contains(QStringLiteral("File too large")),
                 qPrintable(told));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("demo.MOV")});

        QDialog* dialog = openClipDialog(w, QStringLiteral("/proc/clip.mp4"));
        QVERIFY(dialog);
        clickExport(dialog);
        const ClipExportResult refused = waitForClip(w);
        QVERIFY(!refused.ok);
        const QString reason = w.warning();
        QVERIFY2(reason.startsWith(QStringLiteral("The clip could not be saved as /proc/clip.mp4: "))
                     && reason.size() > 50,
                 qPrintable(reason));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/clip.mp4")));
    }

    // A drive played as one: I and O on its timeline across a clip boundary, Clip… tells
    // the clips it joins and writes one file of the whole stretch, copied, with the
    // subtitle track running on across the boundary; burnt in as well.
    void driveClipAcrossABoundary()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        QVERIFY(w.playDrive(QStringLiteral("20260517_081000.MOV")) >= 0);
        w.moveTo(15.0);
        w.key(Qt::Key_I);
        w.moveTo(25.0);
        w.key(Qt::Key_O);
        QVERIFY(w.clickExportItem(QStringLiteral("Clip…")));
        auto* dialog = w.waitFor<QDialog>(QStringLiteral("exportClipDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("clipRangeLabel"))->text(),
                 QStringLiteral("From 00:00:15 to 00:00:25 (10.0 s)"));
        auto* across = dialog->findChild<QLabel*>(QStringLiteral("clipPartsLabel"));
        QVERIFY(across && across->isVisible());
        const tvx::drives::Drive& drive = *w.document->playedDrive();
        QCOMPARE(across->text(),
                 QStringLiteral("Across 2 clips of the drive, %1–%2, from 20260517_081000.MOV to "
                                "20260517_081020.MOV, joined into one file.")
                     .arg(tvx::document::driveClockText(drive, 15.0), tvx::document::driveClockText(drive, 25.0)));
        auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("clipPathEdit"));
        QCOMPARE(QFileInfo(path->text()).fileName(), QStringLiteral("20260517_081000_clip_1.mp4"));
        const QString copied = dir.filePath(QStringLiteral("highway.mp4"));
        path->selectAll();
        QTest::keyClicks(path, copied);
        clickExport(dialog);
        const ClipExportResult r = waitForClip(w);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonObject probe = ffprobe(copied);
        QCOMPARE(codecNames(probe), (QStringList{"mjpeg", "aac", "mov_text"}));
        QVERIFY2(std::abs(durationOf(probe) - 10.0) < 0.3, qPrintable(QString::number(durationOf(probe))));
        QCOMPARE(w.exports().lastMessage(), QStringLiteral("Saved highway.mp4 (10.0 s)"));
        // Five cues a second over the whole stretch, the last ones from the second clip.
        QProcess subtitles;
        subtitles.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "s:0", "-show_entries",
                                                    "packet=pts_time,size", "-of", "csv=p=0", copied});
        QVERIFY(subtitles.waitForFinished(60000));
        QStringList cueTimes;
        // The muxer fills the moments between cues with empty samples (two bytes of length).
        for (const QString& packet :
             QString::fromUtf8(subtitles.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (packet.section(QLatin1Char(','), 1, 1).toInt() > 2)
                cueTimes << packet.section(QLatin1Char(','), 0, 0);
        QCOMPARE(cueTimes.size(), 50);
        QVERIFY2(std::abs(cueTimes.last().toDouble() - 9.8) < 0.01, qPrintable(cueTimes.last()));

        // Drawn in, the stretch from 18 s to 22 s of the drive is cut exactly.
        w.moveTo(18.0);
        w.key(Qt::Key_I);
        w.moveTo(22.0);
        w.key(Qt::Key_O);
        QDialog* burnDialog = openClipDialog(w, dir.filePath(QStringLiteral("burnt.mp4")));
        QVERIFY(burnDialog);
        QCOMPARE(burnDialog->findChild<QLabel*>(QStringLiteral("clipPartsLabel"))->text(),
                 QStringLiteral("Across 2 clips of the drive, %1–%2, from 20260517_081000.MOV to "
                                "20260517_081020.MOV, joined into one file.")
                     .arg(tvx::document::driveClockText(drive, 18.0), tvx::document::driveClockText(drive, 22.0)));
        QTest::mouseClick(burnDialog->findChild<QCheckBox*>(QStringLiteral("clipBurnInBox")), Qt::LeftButton);
        clickExport(burnDialog);
        const ClipExportResult burnt = waitForClip(w);
        QVERIFY2(burnt.ok, qPrintable(burnt.error));
        const QJsonObject burntProbe = ffprobe(dir.filePath(QStringLiteral("burnt.mp4")));
        QCOMPARE(codecNames(burntProbe), (QStringList{"h264", "aac", "mov_text"}));
        QVERIFY2(std::abs(durationOf(burntProbe) - 4.0) < 0.3, qPrintable(QString::number(durationOf(burntProbe))));
        QCOMPARE(filesIn(dir.path()), (QStringList{"burnt.mp4", "highway.mp4"}));

        // A stretch inside one clip names that clip; the dialog's Cancel writes nothing.
        w.moveTo(41.0);
        w.key(Qt::Key_I);
        w.moveTo(45.0);
        w.key(Qt::Key_O);
        QVERIFY(w.clickExportItem(QStringLiteral("Clip…")));
        QPointer<QDialog> inOne = w.waitFor<QDialog>(QStringLiteral("exportClipDialog"));
        QVERIFY(inOne);
        QCOMPARE(inOne->findChild<QLabel*>(QStringLiteral("clipPartsLabel"))->text(),
                 QStringLiteral("In 20260517_081040.MOV of the drive, %1–%2.")
                     .arg(tvx::document::driveClockText(drive, 41.0), tvx::document::driveClockText(drive, 45.0)));
        QTest::mouseClick(inOne->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QTRY_VERIFY(!inOne || !inOne->isVisible());
        QVERIFY(!w.exports().clipExportRunning());
        QCOMPARE(filesIn(dir.path()), (QStringList{"burnt.mp4", "highway.mp4"}));
    }

    // Route… of a drive writes its one track with a segment per clip, as tvx-telemetry
    // drives writes it, in the background; Subtitles… the drive's cues on its timeline.
    void driveRouteAndSubtitles()
    {
        Window w;
        QVERIFY(w.show());
        QTemporaryDir dir;
        QVERIFY(w.playDrive(QStringLiteral("20260517_081000.MOV")) >= 0);

        QSignalSpy written(&w.exports(), &DocumentExports::exportWritten);
        QVERIFY(w.clickExportItem(QStringLiteral("Route…")));
        QFileDialog* chooser = w.fileDialog();
        QVERIFY(chooser);
        QCOMPARE(chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                 QStringLiteral("20260517_081000_drive.gpx"));
        const QString gpx = dir.filePath(QStringLiteral("highway.gpx"));
        QVERIFY(w.saveAs(gpx));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, 30000);
        QCOMPARE(w.exports().lastMessage(), QStringLiteral("Saved the route of the drive in highway.gpx"));
        // The command's document for the card, with only this drive's track in it.
        const QString all = drivesCommand(QStringLiteral("gpx"));
        const qsizetype start = all.indexOf(QStringLiteral("  <trk>\n    <name>2026-05-17T08:10:00Z</name>"));
        QVERIFY(start > 0);
        const qsizetype end = all.indexOf(QStringLiteral("  </trk>\n"), start) + 9;
        const QString expected =
            all.left(all.indexOf(QStringLiteral("  <trk>"))) + all.mid(start, end - start) + QStringLiteral("</gpx>\n");
        QCOMPARE(readAll(gpx), expected);
        QCOMPARE(expected.count(QStringLiteral("<trkseg>")), 3);

        const QString geojson = dir.filePath(QStringLiteral("highway.geojson"));
        QVERIFY(w.clickExportItem(QStringLiteral("Route…")));
        QVERIFY(w.saveAs(geojson));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, 30000);
        const QString features = drivesCommand(QStringLiteral("geojson"));
        const QString line = readAll(geojson).section(QLatin1Char('\n'), 1, 1);
        QVERIFY2(line.contains(QStringLiteral("\"start\":\"2026-05-17T08:10:00Z\"")) && features.contains(line + ','),
                 qPrintable(line.left(200)));

        const QString csv = dir.filePath(QStringLiteral("highway.csv"));
        QVERIFY(w.clickExportItem(QStringLiteral("Route…")));
        QVERIFY(w.saveAs(csv));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 3, 30000);
        const QString rows = readAll(csv);
        QVERIFY(rows.startsWith(QString::fromStdString(tvx::tools::csvHeader())));
        QVERIFY(rows.contains(QStringLiteral("\n20260517_081000.MOV,0,")));
        QVERIFY(rows.contains(QStringLiteral("\n20260517_081020.MOV,0,")));

        // A folder that takes no file: the reason, as for a single movie.
        QVERIFY(w.clickExportItem(QStringLiteral("Route…")));
        QVERIFY(w.saveAs(QStringLiteral("/proc/drive.gpx")));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 4, 30000);
        QVERIFY(w.warning().startsWith(QStringLiteral("The route could not be saved as /proc/drive.gpx: ")));

        QVERIFY(w.clickExportItem(QStringLiteral("Subtitles…")));
        const QString srt = dir.filePath(QStringLiteral("highway.srt"));
        QVERIFY(w.saveAs(srt));
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 5, 30000);
        const QString cues = readAll(srt);
        QCOMPARE(cues, QString::fromStdString(tvx::tools::subtitleDocument(
                           w.document->reading()->fixes, tvx::tools::SubtitleFormat::Srt, tvx::tools::SpeedUnit::Kmh)));
        // Past the first clip's 20 s, on the drive's timeline.
        QVERIFY(cues.contains(QStringLiteral("\n00:00:30,000 --> 00:00:30,200\n")));
        QCOMPARE(filesIn(dir.path()), (QStringList{"highway.csv", "highway.geojson", "highway.gpx", "highway.srt"}));
    }
};

TVX_PLAYER_TEST_MAIN(ExportsWindowTest)
#include "ExportsWindowTest.moc"
