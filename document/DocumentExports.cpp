/*
 * Writes what the document plays to files: a frame, a route, subtitles, or the clip between two
 * marks. Each export checks that there is something to write, asks for a path in a window-modal
 * dialog that is not waited for, and works on another thread, whose end comes back to the window's
 * thread as a message and a signal. Frames, routes and subtitles go through writeInBackground; a
 * clip has its own thread with progress and cancel, one at a time. The callbacks can outlive this
 * object, so they hold a QPointer to it and test it.
 */
#include "document/DocumentExports.h"

#include "document/DocumentWindow.h"
#include "document/DriveTexts.h"
#include "document/MyDocument.h"
#include "export/ClipRange.h"
#include "export/FrameExport.h"
#include "export/SafeFileWrite.h"
#include "playback/LocalMovieFile.h"
#include "settings/PlayerSettings.h"
#include "tools/tvx-telemetry/CsvWriter.h"
#include "tools/tvx-telemetry/DriveRouteWriter.h"
#include "tools/tvx-telemetry/GeoJsonWriter.h"
#include "tools/tvx-telemetry/GpxWriter.h"
#include "tools/tvx-telemetry/KmlWriter.h"
#include "tools/tvx-telemetry/SubtitleWriter.h"
#include "tools/tvx-telemetry/TrackPoints.h"
#include "ui_MyDocument.h"
#include "views/MyMovieSlider.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvx::document {
namespace {

// One switch for all documents: setUsesNativeDialogs sets it, and chooseSaveFile reads it for each
// dialog it makes.
bool gNativeDialogs = true;

QString clockText(double seconds)
{
    // Rounded to whole seconds before it is split: 59.6 becomes 60 and reads 00:01:00, not
    // 00:00:60. 3725.4 reads 01:02:05, and a negative time reads as zero.
    const long long s = std::llround(std::max(0.0, seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

// The suffixes a filter such as "PNG picture (*.png)" names.
QStringList filterSuffixes(const QString& filter)
{
    QStringList suffixes;
    // "JPEG picture (*.jpg *.jpeg)" gives jpg and jpeg in that order; withSuffix adds the first
    // one, so the order inside a filter matters.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        suffixes << it.next().captured(1).toLower();
    return suffixes;
}

// A name typed without one of the offered suffixes takes the chosen filter's.
QString withSuffix(const QString& path, const QString& filter, const QStringList& filters)
{
    // With the frame filters and PNG chosen, "trip.jpg" stays as it is, because any offered suffix
    // will do, while "trip.v2" becomes "trip.v2.png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const QString& f : filters)
        if (filterSuffixes(f).contains(suffix))
            return path;
    const QStringList chosen = filterSuffixes(filter);
    return chosen.isEmpty() ? path : path + QLatin1Char('.') + chosen.first();
}

// A window-modal save dialog; done gets the path chosen (never called when cancelled).
void chooseSaveFile(QWidget* parent, const QString& title, const QString& suggested, const QStringList& filters,
                    const QString& filter, std::function<void(const QString&)> done)
{
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QStringLiteral("exportFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!gNativeDialogs)
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(filters);
    // Selected after the filters are set, since it has to be one of them.
    dialog->selectNameFilter(filter);
    dialog->setDirectory(QFileInfo(suggested).absolutePath());
    dialog->selectFile(QFileInfo(suggested).fileName());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The suffix is completed here, so done receives a path whose suffix can choose the format.
    // The parent is the context: once it is gone, done is not called.
    QObject::connect(dialog, &QFileDialog::fileSelected, parent, [dialog, filters, done](const QString& path) {
        done(withSuffix(path, dialog->selectedNameFilter(), filters));
    });
    dialog->open();
}

bool writeBytes(const QString& target, const std::string& bytes, QString* error)
{
    return exporting::writeThroughTemporaryFile(
        target,
        [&bytes](const QString& temporary, QString* why) {
            QFile file(temporary);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                *why = file.errorString();
                return false;
            }
            // QFile buffers its writes, so a full disk may show only at the flush; a short write
            // and a failed flush both count as failures.
            if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush()) {
                *why = file.errorString();
                return false;
            }
            file.close();
            return true;
        },
        error);
}

tools::SpeedUnit chosenSpeedUnit()
{
    // Read from the stored settings at each export, so a unit changed in the preferences holds for
    // the next file.
    const settings::PlayerSettings s = settings::loadSettings(QSettings());
    // The subtitle writer speaks km/h and mph; knots are written as km/h.
    return s.units.speed == settings::SpeedUnit::MilesPerHour ? tools::SpeedUnit::Mph : tools::SpeedUnit::Kmh;
}

// A drive's route in the format its name asks for, from its clips' fixes: GPX and GeoJSON
// as `tvx-telemetry drives` writes them, KML as one line named like the drive's track,
// CSV with each clip's rows under its file name, as `tvx-telemetry --format csv` writes
// the clips.
std::string driveRouteText(const QString& suffix, const drives::Drive& drive, const std::vector<QString>& paths,
                           const tools::ClipFixes& clips)
{
    if (suffix == QLatin1String("geojson"))
        return tools::geoJsonHeaderOfDrives() + tools::geoJsonFeatureOfDrive(drive, clips, 0)
               + tools::geoJsonFooterOfDrives();
    if (suffix == QLatin1String("kml")) {
        // The fixes of all clips are joined into one reading under the drive's name, which is what
        // makes the KML a single line instead of one for each clip.
        tools::FileReading whole{QString::fromStdString(tools::driveName(drive)), {}};
        whole.reading.outcome = telemetry::ReadingOutcome::Telemetry;
        for (const telemetry::GpsInfoList& fixes : clips)
            whole.reading.fixes.insert(whole.reading.fixes.end(), fixes.begin(), fixes.end());
        return tools::kmlDocument({whole});
    }
    if (suffix == QLatin1String("csv")) {
        std::string text = tools::csvHeader();
        // paths and clips run in parallel, one entry for each clip; the loop ends with the shorter
        // list, so neither is read past its end.
        for (std::size_t c = 0; c < clips.size() && c < paths.size(); ++c) {
            tools::FileReading clip{QFileInfo(paths[c]).fileName(), {}};
            clip.reading.fixes = clips[c];
            text += tools::csvRows(clip);
        }
        return text;
    }
    // GPX is what remains for any suffix not handled above.
    return tools::gpxHeaderOfDrives() + tools::gpxTrackOfDrive(drive, clips) + tools::gpxFooterOfDrives();
}

// In each of these lists the first filter is the one preselected in the dialog, so its first
// suffix goes onto a name typed without one.
const QStringList kFrameFilters = {QStringLiteral("PNG picture (*.png)"), QStringLiteral("JPEG picture (*.jpg *.jpeg)"),
                                   QStringLiteral("TIFF picture (*.tiff *.tif)")};
const QStringList kRouteFilters = {QStringLiteral("GPX track (*.gpx)"), QStringLiteral("GeoJSON (*.geojson)"),
                                   QStringLiteral("KML for Google Earth (*.kml)"), QStringLiteral("CSV table (*.csv)")};
const QStringList kSubtitleFilters = {QStringLiteral("SubRip subtitles (*.srt)"),
                                      QStringLiteral("Advanced SubStation subtitles (*.ass)")};

} // namespace

DocumentExports::DocumentExports(MyDocument& document) : QObject(&document), mDocument(document)
{
    DocumentWindow* window = document.movieWindow();
    // The shortcut belongs to the window, but this object is the context of the connection, so the
    // keys stop acting when it goes.
    auto shortcut = [this, window](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, window);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_I), &DocumentExports::markIn);
    shortcut(QKeySequence(Qt::Key_O), &DocumentExports::markOut);
    // The marks are times on the selected movie's timeline and mean nothing on another one.
    connect(&document, &MyDocument::selectedMovieChanged, this, &DocumentExports::clearMarks);
}

DocumentExports::~DocumentExports()
{
    if (mThread) {
        // The export gives up at its next packet and removes its temporary file.
        mCancel = true;
        // The worker reads mCancel through a pointer into this object, so the object must not go
        // before the thread has ended.
        mThread->wait();
    }
    // A frame or a route is a few reads and one write: it is let finish.
    for (QThread* writer : std::as_const(mWriters)) {
        // The finished handler that would delete the writer is queued to this object and will not
        // run any more, so the thread is deleted here.
        writer->wait();
        delete writer;
    }
}

// Runs write on a new thread and then done on the window's thread, with the error text that write
// returned; an empty text means success. write must therefore work on copies and touch no widget.
void DocumentExports::writeInBackground(std::function<QString()> write, std::function<void(const QString&)> done)
{
    // Shared by the worker, which fills it, and the handler, which reads it after the thread has
    // finished; the two do not overlap, so no lock is needed.
    auto error = std::make_shared<QString>();
    QThread* writer = QThread::create([write = std::move(write), error] { *error = write(); });
    // Listed until it has finished, so that the destructor knows which threads to wait for.
    mWriters.append(writer);
    // Connected before the start, so that even a very short write cannot end unnoticed.
    connect(writer, &QThread::finished, this, [this, writer, error, done = std::move(done)] {
        mWriters.removeOne(writer);
        writer->deleteLater();
        done(*error);
    });
    writer->start();
}

void DocumentExports::setUsesNativeDialogs(bool native)
{
    gNativeDialogs = native;
}

void DocumentExports::addMenu(QMenu& file)
{
    QMenu* menu = file.addMenu(QStringLiteral("&Export"));
    menu->setObjectName(QStringLiteral("exportMenu"));
    QAction* frame = menu->addAction(QStringLiteral("&Frame…"), this, &DocumentExports::exportFrame);
    frame->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    frame->setObjectName(QStringLiteral("exportFrameAction"));
    menu->addAction(QStringLiteral("&Route…"), this, &DocumentExports::exportRoute)
        ->setObjectName(QStringLiteral("exportRouteAction"));
    menu->addAction(QStringLiteral("&Subtitles…"), this, &DocumentExports::exportSubtitles)
        ->setObjectName(QStringLiteral("exportSubtitlesAction"));
    menu->addSeparator();
    // The keys are the window's own shortcuts; the menu only names them.
    menu->addAction(QStringLiteral("Mark &In\tI"), this, &DocumentExports::markIn);
    menu->addAction(QStringLiteral("Mark &Out\tO"), this, &DocumentExports::markOut);
    menu->addAction(QStringLiteral("&Clip…"), this, &DocumentExports::exportClip)
        ->setObjectName(QStringLiteral("exportClipAction"));
}

QString DocumentExports::movieLocalPath() const
{
    playback::Movie* movie = mDocument.selectedMovie();
    return movie ? playback::absoluteLocalPath(movie->url()) : QString();
}

void DocumentExports::tell(const QString& text)
{
    // Kept for the status bar messages and the warnings alike, so it holds the last thing said in
    // either way.
    mLastMessage = text;
    mDocument.movieWindow()->statusBar()->showMessage(text, 15000);
}

void DocumentExports::warn(const QString& text)
{
    mLastMessage = text;
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Export"), text, QMessageBox::Ok, mDocument.movieWindow());
    box->setObjectName(QStringLiteral("exportMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the code after a warning runs while the box is still on screen.
    box->open();
}

// ---------------------------------------------------------------- frame

void DocumentExports::exportFrame()
{
    QPointer<playback::Movie> movie = mDocument.selectedMovie();
    if (!movie || !movie->currentTime()) {
        warn(QStringLiteral("There is no picture to export: choose a movie first."));
        return;
    }
    // The position of the moment asked for, not of the moment the picture arrives.
    const std::optional<exporting::FramePosition> position = mDocument.currentFramePosition();
    const QString moviePath = movieLocalPath();
    // Taken now, because the picture comes through a callback and the movie may have played on by
    // then; the time goes into the file name.
    const double seconds = *movie->currentTime();
    QPointer<DocumentExports> self = this;
    movie->requestFrameImage([self, position, moviePath, seconds](const QImage& frame) {
        if (!self)
            return;
        if (frame.isNull()) {
            self->warn(QStringLiteral("There is no picture to export at this moment."));
            return;
        }
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // "trip.mp4" at 3725 seconds gives "trip_01-02-05". Colons are not allowed in Windows file
        // names, hence the hyphens.
        const QString base = QFileInfo(moviePath).completeBaseName() + QStringLiteral("_")
                             + clockText(seconds).replace(QLatin1Char(':'), QLatin1Char('-'));
        chooseSaveFile(
            self->mDocument.movieWindow(), QStringLiteral("Export Frame"),
            QDir(folder).filePath(base + QStringLiteral(".png")), kFrameFilters, kFrameFilters.first(),
            [self, frame, position](const QString& path) {
                if (!self)
                    return;
                // A PNG of a full-size picture takes a good part of a second to compress.
                self->writeInBackground(
                    [frame, path, position] {
                        QString error;
                        // A failure without a text gets one here, because writeInBackground's
                        // handler takes an empty string for success.
                        if (!exporting::saveFrame(frame, path, position, &error) && error.isEmpty())
                            error = QStringLiteral("The file could not be written.");
                        return error;
                    },
                    [self, path, position](const QString& error) {
                        if (!self)
                            return;
                        const QString name = QFileInfo(path).fileName();
                        if (!error.isEmpty())
                            self->warn(QStringLiteral("The frame could not be saved as %1: %2")
                                           .arg(QDir::toNativeSeparators(path), error));
                        else
                            self->tell(position ? QStringLiteral("Saved %1 with its position").arg(name)
                                                : QStringLiteral("Saved %1 (no position at this moment)").arg(name));
                        // Sent after a failure as well: it tells that the attempt is over, not
                        // that the file exists.
                        emit self->exportWritten(path);
                    });
            });
    });
}

// ---------------------------------------------------------------- route and subtitles

bool DocumentExports::driveTelemetryReady()
{
    if (!mDocument.isReadingDrive())
        return true;
    // Exported now, the drive would lose its telemetry: the reading is not there yet.
    warn(QStringLiteral("The drive's telemetry is still being read: export it again in a moment."));
    return false;
}

// Tells the user what is missing and returns false, so callers just stop. The order matters: a
// drive still being read would otherwise be reported as having no positions.
bool DocumentExports::movieHasPositions()
{
    if (!mDocument.selectedMovie()) {
        warn(QStringLiteral("Nothing to export: choose a movie first."));
        return false;
    }
    if (!driveTelemetryReady())
        return false;
    // Having fixes is not enough; at least one must yield a track point.
    if (tools::trackPoints(mDocument.reading()->fixes).empty()) {
        if (mDocument.playedDrive())
            warn(QStringLiteral("Nothing to export: the drive has no positions in its telemetry."));
        else
            warn(QStringLiteral("Nothing to export: %1 has no positions in its telemetry.")
                     .arg(QFileInfo(movieLocalPath()).fileName()));
        return false;
    }
    return true;
}

QString DocumentExports::suggestedPath(const QString& suffix) const
{
    const QFileInfo movie(movieLocalPath());
    // A drive's file is named after its first clip, and not as that clip's own would be.
    const QString base = movie.completeBaseName() + (mDocument.playedDrive() ? QStringLiteral("_drive") : QString());
    // "trip.mp4" suggests "trip.gpx" in the same folder, and "trip_drive.gpx" when a drive is
    // played.
    return movie.absoluteDir().filePath(base + QLatin1Char('.') + suffix);
}

void DocumentExports::exportRoute()
{
    if (!movieHasPositions())
        return;
    if (const std::optional<drives::Drive>& drive = mDocument.playedDrive()) {
        // The drive and its paths are copied, since the dialog stays open after this method
        // returns and the document may be playing something else by the time a path is chosen.
        const drives::Drive chosen = *drive;
        const std::vector<QString> paths = mDocument.playedDrivePaths();
        QPointer<DocumentExports> self = this;
        chooseSaveFile(mDocument.movieWindow(), QStringLiteral("Export Route"), suggestedPath(QStringLiteral("gpx")),
                       kRouteFilters, kRouteFilters.first(), [self, chosen, paths](const QString& path) {
                           if (self)
                               self->writeDriveRoute(chosen, paths, path);
                       });
        return;
    }
    const QString moviePath = movieLocalPath();
    // Named after the file alone: a shared route need not tell the folders of the disk.
    tools::FileReadings readings{{QFileInfo(moviePath).fileName(), *mDocument.reading()}};
    QPointer<DocumentExports> self = this;
    chooseSaveFile(mDocument.movieWindow(), QStringLiteral("Export Route"), suggestedPath(QStringLiteral("gpx")),
                   kRouteFilters, kRouteFilters.first(), [self, readings](const QString& path) {
                       if (!self)
                           return;
                       // withSuffix has already put one of the four offered suffixes on the path,
                       // so the last return below is the GPX case.
                       const QString suffix = QFileInfo(path).suffix().toLower();
                       self->writeText(
                           path,
                           [readings, suffix] {
                               if (suffix == QLatin1String("geojson"))
                                   return tools::geoJsonDocument(readings);
                               if (suffix == QLatin1String("kml"))
                                   return tools::kmlDocument(readings);
                               if (suffix == QLatin1String("csv"))
                                   return tools::csvHeader() + tools::csvRows(readings.front());
                               return tools::gpxDocument(readings);
                           },
                           QStringLiteral("The route"),
                           QStringLiteral("Saved the route in %1").arg(QFileInfo(path).fileName()));
                   });
}

// text builds the whole content and is called on the worker thread, so it must hold copies of what
// it needs. what begins the error message, and saved is the message of success.
void DocumentExports::writeText(const QString& target, std::function<std::string()> text, const QString& what,
                                const QString& saved)
{
    // Made and written off the window's thread: an hour's track is megabytes, and the
    // write waits for the disk (a recorder's card is slow) before the name appears.
    writeInBackground(
        [target, text = std::move(text)] {
            QString error;
            if (!writeBytes(target, text(), &error) && error.isEmpty())
                error = QStringLiteral("The file could not be written.");
            return error;
        },
        [this, target, what, saved](const QString& error) {
            if (!error.isEmpty())
                warn(QStringLiteral("%1 could not be saved as %2: %3")
                         .arg(what, QDir::toNativeSeparators(target), error));
            else
                tell(saved);
            emit exportWritten(target);
        });
}

void DocumentExports::writeDriveRoute(const drives::Drive& drive, const std::vector<QString>& paths,
                                      const QString& target)
{
    // Said before the work starts, because reading all the clips again can take a while and
    // nothing else shows that it goes on.
    tell(QStringLiteral("Writing the route of the drive…"));
    // Each clip is read again for its own segment.
    const QString suffix = QFileInfo(target).suffix().toLower();
    // readClipFixes is called inside the lambda, so the clips are read on the worker thread and
    // the window stays responsive.
    writeText(
        target, [drive, paths, suffix] { return driveRouteText(suffix, drive, paths, tools::readClipFixes(paths)); },
        QStringLiteral("The route"),
        QStringLiteral("Saved the route of the drive in %1").arg(QFileInfo(target).fileName()));
}

void DocumentExports::exportSubtitles()
{
    if (!movieHasPositions())
        return;
    // A drive's reading is on the drive's timeline already: its cues run across the clips.
    const telemetry::ReadingPtr reading = mDocument.reading();
    // Beside the movie with its name, where mpv finds it by itself.
    QPointer<DocumentExports> self = this;
    chooseSaveFile(mDocument.movieWindow(), QStringLiteral("Export Subtitles"), suggestedPath(QStringLiteral("srt")),
                   kSubtitleFilters, kSubtitleFilters.first(), [self, reading](const QString& path) {
                       if (!self)
                           return;
                       const tools::SubtitleFormat format = QFileInfo(path).suffix().toLower() == QLatin1String("ass")
                                                                ? tools::SubtitleFormat::Ass
                                                                : tools::SubtitleFormat::Srt;
                       // Chosen here on the window's thread and captured as a value; the worker
                       // does not read the settings.
                       const tools::SpeedUnit unit = chosenSpeedUnit();
                       self->writeText(
                           path,
                           [reading, format, unit] { return tools::subtitleDocument(reading->fixes, format, unit); },
                           QStringLiteral("The subtitles"),
                           QStringLiteral("Saved the subtitles in %1").arg(QFileInfo(path).fileName()));
                   });
}

// ---------------------------------------------------------------- marks and clip

void DocumentExports::markIn()
{
    if (!mDocument.selectedMovie() || !mDocument.selectedMovie()->currentTime())
        return;
    mIn = *mDocument.selectedMovie()->currentTime();
    // Whenever both marks are set, the start lies before the end. With the end at 10 s, a start
    // set at 12 s, or at 10 s itself, drops the end, and the clip then runs to the end of the
    // movie.
    if (mOut && *mOut <= *mIn)
        mOut.reset();
    showMarks();
    tell(QStringLiteral("Clip starts at %1").arg(clockText(*mIn)));
}

void DocumentExports::markOut()
{
    if (!mDocument.selectedMovie() || !mDocument.selectedMovie()->currentTime())
        return;
    mOut = *mDocument.selectedMovie()->currentTime();
    // The mirror of markIn: with the start at 12 s, an end set at 10 s drops the start, and the
    // clip then begins at 0.
    if (mIn && *mIn >= *mOut)
        mIn.reset();
    showMarks();
    tell(QStringLiteral("Clip ends at %1").arg(clockText(*mOut)));
}

void DocumentExports::clearMarks()
{
    mIn.reset();
    mOut.reset();
    showMarks();
}

void DocumentExports::showMarks()
{
    // The slider counts in whole milliseconds, so 12.345 s becomes 12345; a mark that is not set
    // stays empty and is passed on as such.
    const auto ms = [](const std::optional<double>& s) {
        return s ? std::optional<int>(int(std::lround(*s * 1000.0))) : std::nullopt;
    };
    mDocument.ui()->movieSlider->setMarks(ms(mIn), ms(mOut));
}

void DocumentExports::exportClip()
{
    // mThread is set for as long as an export runs and is cleared by its finished handler.
    if (mThread) {
        warn(QStringLiteral("A clip is being exported already."));
        return;
    }
    if (!mDocument.selectedMovie()) {
        warn(QStringLiteral("Nothing to export: choose a movie first."));
        return;
    }
    const double duration = mDocument.selectedMovieDuration();
    // A missing mark stands for the start or the end of the movie: with just the end marked at 10
    // s, the clip goes from 0 to 10.
    const double from = mIn.value_or(0.0);
    const double to = mOut.value_or(duration);
    // Without any mark the range would be the whole movie, so the user is told how to mark a clip
    // instead.
    if (!mIn && !mOut) {
        warn(QStringLiteral("Mark where the clip starts with I and where it ends with O, then export it."));
        return;
    }
    // Written as a negation so that a NaN is refused too. A start mark with a duration of 0 also
    // ends here.
    if (!(to > from)) {
        warn(QStringLiteral("The clip's end must come after its start."));
        return;
    }
    if (!driveTelemetryReady())
        return;
    const std::vector<exporting::ClipPart> parts = clipParts(from, to);
    if (parts.empty()) {
        warn(QStringLiteral("There is nothing to export between the marks."));
        return;
    }
    // Named after the clip the stretch starts in: of a drive, the file that holds its start.
    const QString moviePath = parts.front().path;
    auto* dialog = new QDialog(mDocument.movieWindow());
    dialog->setObjectName(QStringLiteral("exportClipDialog"));
    dialog->setWindowTitle(QStringLiteral("Export Clip"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    auto* range = new QLabel(
        QStringLiteral("From %1 to %2 (%3)").arg(clockText(from), clockText(to), secondsText(to - from)), dialog);
    range->setObjectName(QStringLiteral("clipRangeLabel"));
    layout->addWidget(range);
    if (const std::optional<drives::Drive>& drive = mDocument.playedDrive()) {
        // The drive's slider tells times of day: so does the dialog.
        const QString clock =
            QStringLiteral("%1–%2").arg(driveClockText(*drive, from), driveClockText(*drive, std::min(to, duration)));
        const QString first = QFileInfo(parts.front().path).fileName();
        auto* across = new QLabel(
            parts.size() > 1 ? QStringLiteral("Across %1 clips of the drive, %2, from %3 to %4, joined into one file.")
                                   .arg(parts.size())
                                   .arg(clock, first, QFileInfo(parts.back().path).fileName())
                             : QStringLiteral("In %1 of the drive, %2.").arg(first, clock),
            dialog);
        across->setObjectName(QStringLiteral("clipPartsLabel"));
        across->setWordWrap(true);
        layout->addWidget(across);
    }
    auto* row = new QHBoxLayout;
    auto* path = new QLineEdit(dialog);
    path->setObjectName(QStringLiteral("clipPathEdit"));
    path->setMinimumWidth(360);
    path->setText(QFileInfo(moviePath).absoluteDir().filePath(exporting::nextFreeName(
        QFileInfo(moviePath).absolutePath(), QFileInfo(moviePath).completeBaseName() + QStringLiteral("_clip"),
        QStringLiteral("mp4"))));
    auto* choose = new QPushButton(QStringLiteral("Choose…"), dialog);
    choose->setObjectName(QStringLiteral("clipChooseButton"));
    row->addWidget(path, 1);
    row->addWidget(choose);
    layout->addLayout(row);
    auto* burnIn =
        new QCheckBox(QStringLiteral("Draw the telemetry into the picture (encoded again: slower, exact cut)"), dialog);
    burnIn->setObjectName(QStringLiteral("clipBurnInBox"));
    layout->addWidget(burnIn);
    auto* note =
        new QLabel(QStringLiteral("Without it the picture is copied as it is: the clip starts at the key frame "
                                  "at or before the mark, and the telemetry is a subtitle track."),
                   dialog);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Export"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("clipExportButton"));
    layout->addWidget(buttons);
    // The file chosen only fills the line edit; nothing is written before Export is pressed. The
    // clip dialog is parent and context, so the line edit still exists when the path arrives.
    connect(choose, &QPushButton::clicked, dialog, [dialog, path] {
        chooseSaveFile(dialog, QStringLiteral("Export Clip"), path->text(), {QStringLiteral("MP4 movie (*.mp4)")},
                       QStringLiteral("MP4 movie (*.mp4)"), [path](const QString& chosen) { path->setText(chosen); });
    });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QPointer<DocumentExports> self = this;
    connect(buttons, &QDialogButtonBox::accepted, dialog, [self, dialog, path, burnIn] {
        QString target = path->text().trimmed();
        // Without a path the dialog simply stays open.
        if (target.isEmpty())
            return;
        // A path typed into the line edit has not passed through withSuffix, so a missing suffix
        // is added here.
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".mp4");
        // Closes this dialog before runClip puts up the progress dialog. Deletion on close is
        // deferred to the event loop, so the check box can still be read below.
        dialog->accept();
        if (self)
            self->runClip(target, burnIn->isChecked());
    });
    dialog->open();
}

// Gives the files to cut from, each with its own range. A movie played alone is a single part
// whose times are the marks themselves.
std::vector<exporting::ClipPart> DocumentExports::clipParts(double from, double to) const
{
    // A drive's marks are on its timeline: the stretch is cut out of the clips it spans.
    if (const std::optional<drives::Drive>& drive = mDocument.playedDrive())
        return exporting::drivePartsInRange(*drive, mDocument.playedDrivePaths(), from, to);
    return {{movieLocalPath(), from, to}};
}

void DocumentExports::runClip(const QString& target, bool burnIn)
{
    // The same defaults as in exportClip, so the range cut is the one the dialog showed as long as
    // the marks stand.
    const double from = mIn.value_or(0.0);
    const double to = mOut.value_or(mDocument.selectedMovieDuration());
    const std::vector<exporting::ClipPart> parts = clipParts(from, to);
    const tools::SpeedUnit unit = chosenSpeedUnit();
    // The cues are made here from the document's reading, on the window's thread; the worker gets
    // a copy and does not touch the document.
    const std::vector<exporting::SubtitleCue> cues =
        exporting::cuesInRange(mDocument.reading()->fixes, from, to, 0.0, [unit](const telemetry::GPS_NMEA_INFO& fix) {
            return QString::fromStdString(tools::cueText(fix, unit));
        });

    // Reset before the thread starts, because an earlier export may have left it set, and the new
    // one would give up straight away.
    mCancel = false;
    mProgress = new QProgressDialog(QStringLiteral("Exporting %1…").arg(QFileInfo(target).fileName()),
                                    QStringLiteral("Cancel"), 0, 1000, mDocument.movieWindow());
    mProgress->setObjectName(QStringLiteral("clipExportProgress"));
    mProgress->setWindowTitle(QStringLiteral("Export Clip"));
    mProgress->setWindowModality(Qt::WindowModal);
    // Left on, these would reset and hide the dialog as soon as the value reaches 1000, while the
    // export may still be finishing the file. clipDone closes it instead.
    mProgress->setAutoClose(false);
    mProgress->setAutoReset(false);
    mProgress->setMinimumDuration(0);
    mProgress->setValue(0);
    connect(mProgress, &QProgressDialog::canceled, this, [this] {
        // This only raises the flag. The worker notices it and ends, and its finished handler then
        // reports the cancellation, so mThread stays set until that point.
        mCancel = true;
        if (mProgress)
            mProgress->setLabelText(QStringLiteral("Cancelling…"));
    });
    mProgress->show();

    // Filled by the worker and read in the finished handler, after the worker has ended. Both hold
    // a share, so it outlives whichever goes first.
    auto result = std::make_shared<exporting::ClipExportResult>();
    QPointer<DocumentExports> self = this;
    const std::atomic_bool* cancel = &mCancel;
    mThread = QThread::create([parts, cues, target, burnIn, result, cancel, self] {
        exporting::ClipExportOptions options;
        options.burnIn = burnIn;
        *result = exporting::exportClip(
            parts, cues, target, *cancel,
            [self](double fraction) {
                // The progress callback runs on the worker, and widgets may be touched only on the
                // window's thread, so the update is queued to it. A fraction of 0.256 shows as 256
                // of 1000.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, fraction] {
                        if (self && self->mProgress)
                            self->mProgress->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000.0)));
                    },
                    Qt::QueuedConnection);
            },
            options);
    });
    connect(mThread, &QThread::finished, this, [this, result, target, burnIn] {
        mThread->deleteLater();
        // Cleared before clipDone sends its signal, so a listener can start the next export
        // without being told that one is still running.
        mThread = nullptr;
        clipDone(*result, target, burnIn);
    });
    mThread->start();
}

void DocumentExports::clipDone(const exporting::ClipExportResult& result, const QString& target, bool burnIn)
{
    if (mProgress) {
        mProgress->close();
        mProgress->deleteLater();
    }
    const QString name = QFileInfo(target).fileName();
    // Tested before ok, so that a cancelled export gets a status bar message and not a warning
    // box.
    if (result.cancelled) {
        tell(QStringLiteral("The clip export was cancelled; nothing was written."));
    } else if (!result.ok) {
        warn(QStringLiteral("The clip could not be saved as %1: %2")
                 .arg(QDir::toNativeSeparators(target), result.error));
    } else if (burnIn) {
        // Tested before the lead-in, because a clip that is encoded again is cut exactly at the
        // mark and has no key frame to explain.
        tell(QStringLiteral("Saved %1 (%2), with the telemetry drawn into the picture")
                 .arg(name, secondsText(result.durationSeconds)));
    } else if (result.leadInSeconds > 0.05) {
        // The limit goes with the one decimal of secondsText: a lead-in of 0.04 s would read "0.0
        // s before the mark", while 0.06 s reads "0.1 s".
        tell(QStringLiteral("Saved %1 (%2); it starts %3 before the mark, at the key frame before it")
                 .arg(name, secondsText(result.durationSeconds), secondsText(result.leadInSeconds)));
    } else {
        tell(QStringLiteral("Saved %1 (%2)").arg(name, secondsText(result.durationSeconds)));
    }
    // Sent for each outcome, success, failure and cancellation alike; the result tells which one
    // it was.
    emit clipExportFinished(result);
}

} // namespace tvx::document
