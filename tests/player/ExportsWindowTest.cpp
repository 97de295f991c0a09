// File > Export driven as a user drives it on the shown window: the keys and menu items,
// Qt's own save dialog typed into, the clip's I and O marks on the position slider, the
// clip dialog and its progress bar. What is written is read back by the tools a user
// would hand it to: exiv2 for the frame's position, ffprobe for the clip.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentExports.h"
#include "document/MyDocument.h"
#include "export/FrameMetadata.h"
#include "settings/PlayerSettings.h"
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
        document->setPresentsErrorsInDialogs(false);
        QMenu* file = document->movieWindow()->menuBar()->addMenu(QStringLiteral("&File"));
        document->exports()->addMenu(*file);
    }
    QWidget* window() const { return document->movieWindow(); }
    DocumentExports& exports() const { return *document->exports(); }
    FakeMovie* movie() const { return qobject_cast<FakeMovie*>(document->selectedMovie()); }
    bool show() const
    {
        window()->show();
        window()->activateWindow();
        return QTest::qWaitForWindowActive(window());
    }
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
        QCOMPARE(w.exports().lastMessage(), QStringLiteral("Saved moment.jpg with its position"));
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
        QCOMPARE(w.exports().lastMessage(), QStringLiteral("Saved no-position.png (no position at this moment)"));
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
        for (const Case& c : cases) {
            QVERIFY(w.clickExportItem(QStringLiteral("Route…")));
            QVERIFY2(w.saveAs(dir.filePath(c.typed), c.filter), qPrintable(c.typed));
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

        for (const char* name : {"no-telemetry.MOV", "no-fix.MOV"}) {
            w.open(fixturePath(QString::fromLatin1(name)), 5.0, 2.0);
            for (const char* item : {"Route…", "Subtitles…"}) {
                QVERIFY(w.clickExportItem(QString::fromUtf8(item)));
                QCOMPARE(w.warning(), QStringLiteral("Nothing to export: %1 has no positions in its telemetry.")
                                          .arg(QString::fromLatin1(name)));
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
        QVERIFY(w.clickExportItem(QStringLiteral("Subtitles…")));
        QVERIFY(w.saveAs({}));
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
};

TVX_PLAYER_TEST_MAIN(ExportsWindowTest)
#include "ExportsWindowTest.moc"
