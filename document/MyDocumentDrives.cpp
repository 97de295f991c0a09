// The document's drives: the playlist's clips summarised in the background and grouped
// into drives, a folder's movies joining the playlist in recording order, and a drive
// played as one movie whose reading is its clips' readings laid end to end.

#include "document/MyDocument.h"

#include "document/DriveSliderTimes.h"
#include "document/DriveTexts.h"
#include "document/DrivesPanel.h"
#include "drives/CardScanner.h"
#include "drives/DriveReading.h"
#include "drives/DriveReadingLoader.h"
#include "drives/ScanCache.h"
#include "map/MapBridge.h"
#include "playback/LocalMovieFile.h"
#include "playback/MpvMovie.h"
#include "telemetry/ReaderTable.h"

#include "ui_MyDocument.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace tvx::document {

namespace {

// The box layout that holds widget, at any depth under top.
QBoxLayout* boxHolding(QLayout* top, QWidget* widget, int* index)
{
    if (!top)
        return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(top)) {
        const int at = box->indexOf(widget);
        if (at >= 0) {
            *index = at;
            return box;
        }
    }
    for (int i = 0; i < top->count(); ++i)
        if (QLayout* inner = top->itemAt(i)->layout())
            if (QBoxLayout* found = boxHolding(inner, widget, index))
                return found;
    return nullptr;
}

void insertAfter(QWidget* anchor, QWidget* widget, int stretch = 0)
{
    QWidget* parent = anchor->parentWidget();
    int index = -1;
    if (QBoxLayout* box = parent ? boxHolding(parent->layout(), anchor, &index) : nullptr)
        box->insertWidget(index + 1, widget, stretch);
    else if (parent && parent->layout())
        parent->layout()->addWidget(widget);
}

drives::CardScanOptions scanOptions()
{
    drives::CardScanOptions options;
    options.suffixes = telemetry::telemetryExtensions();
    options.cachePath = drives::ScanCache::defaultPath();
    return options;
}

QStringList fileNames(const std::vector<drives::ClipSummary>& clips)
{
    QStringList names;
    for (const drives::ClipSummary& clip : clips)
        names.append(QFileInfo(clip.path).fileName());
    return names;
}

QString localPathOf(const PlaylistItem& item)
{
    const QUrl url = item.URL();
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
}

} // namespace

void MyDocument::setUpDrives()
{
    mDrivesPanel = new DrivesPanel(mUi->fileListTableView->parentWidget());
    insertAfter(mUi->fileListTableView, mDrivesPanel, 1);
    connect(mDrivesPanel, &DrivesPanel::driveChosen, this, &MyDocument::playDrive);
    connect(mDrivesPanel, &DrivesPanel::clipChosen, this, [this](int drive, int clipInDrive) {
        // A clip row of a drive is its playlist row: it plays as it does from there.
        if (drive < 0 || drive >= int(mGrouping.drives.size()))
            return;
        const drives::Drive& d = mGrouping.drives.at(size_t(drive));
        if (clipInDrive < 0 || clipInDrive >= int(d.clips.size()))
            return;
        const QString path = mSummaries.at(size_t(d.clips.at(size_t(clipInDrive)).clip)).path;
        for (int row = 0; row < mPlaylist.size(); ++row)
            if (localPathOf(mPlaylist.at(row)) == path) {
                setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{row}});
                return;
            }
    });
    connect(mDrivesPanel, &DrivesPanel::cancelRequested, this, &MyDocument::cancelScan);

    mDriveClock = new QLabel(mUi->currentTimeMovie->parentWidget());
    mDriveClock->setObjectName(QStringLiteral("driveClock"));
    mDriveClock->setAccessibleName(QStringLiteral("Time of day"));
    mDriveClock->hide();
    insertAfter(mUi->currentTimeMovie, mDriveClock);

    // The slider of a drive in times of day; a clip's slider stays as it was.
    new DriveSliderTimes(mUi->movieSlider, [this](double seconds) -> std::optional<QString> {
        if (!mDrive)
            return std::nullopt;
        return driveSliderText(*mDrive, seconds);
    });

    mDriveSummary = new QLabel(mUi->fileInfoBox);
    mDriveSummary->setObjectName(QStringLiteral("driveSummary"));
    mDriveSummary->setWordWrap(true);
    mDriveSummary->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(mUi->fileInfoBox->layout()))
        grid->addWidget(mDriveSummary, grid->rowCount(), 0, 1, grid->columnCount());
    else if (mUi->fileInfoBox->layout())
        mUi->fileInfoBox->layout()->addWidget(mDriveSummary);

    mPlaylistScanner = new drives::CardScanner(this);
    mFolderScanner = new drives::CardScanner(this);
    connect(mPlaylistScanner, &drives::CardScanner::progressed, this, &MyDocument::showScanProgress);
    connect(mFolderScanner, &drives::CardScanner::progressed, this, &MyDocument::showScanProgress);
    connect(mPlaylistScanner, &drives::CardScanner::finished, this, &MyDocument::playlistScanFinished);
    connect(mFolderScanner, &drives::CardScanner::finished, this, &MyDocument::folderScanEnded);

    mDriveReadings = new drives::DriveReadingLoader(this);
    connect(mDriveReadings, &drives::DriveReadingLoader::loaded, this,
            [this](quint64, const telemetry::ReadingPtr& reading) { driveReadingLoaded(reading); });

    // Many changes in a row (a drop of many files) make one scan.
    mSummarizeTimer = new QTimer(this);
    mSummarizeTimer->setSingleShot(true);
    mSummarizeTimer->setInterval(0);
    connect(mSummarizeTimer, &QTimer::timeout, this, [this] {
        QStringList roots;
        QSet<QString> seen;
        for (const PlaylistItem& item : std::as_const(mPlaylist)) {
            const QString path = localPathOf(item);
            if (!path.isEmpty() && !seen.contains(path)) {
                seen.insert(path);
                roots.append(path);
            }
        }
        if (roots.isEmpty()) {
            mPlaylistScanner->cancel();
            playlistScanFinished({});
            return;
        }
        mPlaylistScanner->start(roots, scanOptions());
        showScanProgress();
    });
    connect(this, &MyDocument::playlistChanged, this, &MyDocument::summarizePlaylistSoon);
}

void MyDocument::setCardScanFunction(const drives::CardScanner::ScanFunction& scan)
{
    mPlaylistScanner->setScanFunction(scan);
    mFolderScanner->setScanFunction(scan);
}

void MyDocument::summarizePlaylistSoon()
{
    mSummarizeTimer->start();
}

bool MyDocument::isScanning() const
{
    return mPlaylistScanner->isRunning() || mFolderScanner->isRunning() || mSummarizeTimer->isActive();
}

void MyDocument::cancelScan()
{
    mFolderScanner->cancel();
    mPlaylistScanner->cancel();
}

void MyDocument::showScanProgress(int done, int total, double secondsLeft)
{
    auto* scanner = qobject_cast<drives::CardScanner*>(sender());
    // The folder's scan is the one the user waits for: its figures win.
    if (scanner == mPlaylistScanner && mFolderScanner->isRunning())
        return;
    mDrivesPanel->showProgress(done, total, secondsLeft);
}

void MyDocument::playlistScanFinished(const drives::CardScanResult& result)
{
    // Only the playlist's own files make its drives, whatever a scan found beside them.
    QSet<QString> inPlaylist;
    for (const PlaylistItem& item : std::as_const(mPlaylist))
        inPlaylist.insert(localPathOf(item));
    mSummaries.clear();
    for (const drives::ClipSummary& clip : result.clips)
        if (inPlaylist.contains(clip.path))
            mSummaries.push_back(clip);
    mGrouping = drives::groupIntoDrives(mSummaries, mSettings.driveGapSeconds);
    mDrivesPanel->setDrives(mGrouping.drives, fileNames(mSummaries), mSettings.units);
    // The drive playing keeps playing; its row is found again among the new ones.
    mPlayingDrive = -1;
    if (mDrive && !mDrivePaths.empty())
        for (size_t d = 0; d < mGrouping.drives.size(); ++d) {
            const drives::Drive& drive = mGrouping.drives[d];
            if (!drive.clips.empty() && mSummaries.at(size_t(drive.clips.front().clip)).path == mDrivePaths.front())
                mPlayingDrive = int(d);
        }
    mDrivesPanel->markDrive(mPlayingDrive);
    if (!mFolderScanner->isRunning())
        mDrivesPanel->hideProgress();
    emit drivesChanged();
}

// ---------------------------------------------------------------- a folder

void MyDocument::chooseFolder()
{
    auto* panel = new QFileDialog(mWindow, QStringLiteral("Open Folder"));
    panel->setObjectName(QStringLiteral("openFolderPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& folders) { openFolders(folders); });
    panel->open();
}

void MyDocument::openFolders(const QStringList& folders, bool selectFirst)
{
    if (folders.isEmpty())
        return;
    mSelectFirstAfterScan = selectFirst;
    mFolderScanner->start(folders, scanOptions());
    mDrivesPanel->showProgress(0, 0, -1.0);
}

void MyDocument::folderScanEnded(const drives::CardScanResult& result)
{
    // The recording order is the drives' order: the clock of each clip where it can be
    // trusted, its file time otherwise.
    const drives::Grouping grouping = drives::groupIntoDrives(result.clips, mSettings.driveGapSeconds);
    QSet<QString> present;
    for (const PlaylistItem& item : std::as_const(mPlaylist))
        present.insert(localPathOf(item));
    QStringList paths;
    for (const drives::Drive& drive : grouping.drives)
        for (const drives::DriveClip& clip : drive.clips) {
            const QString& path = result.clips.at(size_t(clip.clip)).path;
            if (!present.contains(path)) {
                present.insert(path);
                paths.append(path);
            }
        }

    mUnreadable = result.problems;
    for (int index : grouping.unreadable) {
        const drives::ClipSummary& clip = result.clips.at(size_t(index));
        mUnreadable.push_back({clip.path, clip.reason});
    }

    const int firstNew = int(mPlaylist.size());
    addFiles(paths);
    if (!mPlaylistScanner->isRunning() && !mSummarizeTimer->isActive())
        mDrivesPanel->hideProgress();

    QStringList told;
    if (!result.message.isEmpty())
        told.append(result.message);
    if (!mUnreadable.empty()) {
        QString list = QStringLiteral("These files could not be read and were not added to the playlist:");
        for (const drives::ScanProblem& problem : mUnreadable)
            list += QStringLiteral("\n%1: %2").arg(problem.path, problem.reason);
        told.append(list);
    }
    if (paths.isEmpty() && result.clips.empty() && result.message.isEmpty() && !result.cancelled)
        told.append(QStringLiteral("No movie files were found in the folder."));
    if (!told.isEmpty())
        presentError(told.join(QStringLiteral("\n\n")));

    if (mSelectFirstAfterScan && !paths.isEmpty()
        && !(mSelectedPlaylistIndexes && !mSelectedPlaylistIndexes->isEmpty()))
        setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{firstNew}});
    mSelectFirstAfterScan = false;
    emit folderScanFinished();
}

// ---------------------------------------------------------------- a drive played as one

void MyDocument::playDrive(int index)
{
    if (index < 0 || index >= int(mGrouping.drives.size()))
        return;
    const drives::Drive drive = mGrouping.drives.at(size_t(index));
    std::vector<QString> paths;
    std::vector<double> seconds;
    qint64 bytes = 0;
    for (const drives::DriveClip& clip : drive.clips) {
        const drives::ClipSummary& summary = mSummaries.at(size_t(clip.clip));
        paths.push_back(summary.path);
        seconds.push_back(clip.durationSeconds);
        bytes += summary.size;
    }
    // The drive playing, chosen again (a second click, a double-click), plays on where it is.
    if (mDrive && mSelectedMovie && index == mPlayingDrive && paths == mDrivePaths) {
        mDrivesPanel->markDrive(index);
        return;
    }

    // No playlist row stands for the drive: the table's selection goes without opening
    // anything, and a row chosen afterwards plays that clip again as a clip.
    mSyncingTable = true;
    mUi->fileListTableView->selectionModel()->clearSelection();
    mSyncingTable = false;
    if (mSelectedPlaylistIndexes != PlaylistIndexes{QList<int>{}}) {
        mSelectedPlaylistIndexes = QList<int>{};
        emit selectedPlaylistIndexesChanged();
    }

    applyFileInfo(QUrl::fromLocalFile(paths.front()));
    mUi->fileCreatedDate->setText(QDateTime::fromMSecsSinceEpoch(drive.startMs, Qt::UTC)
                                      .toLocalTime()
                                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    mUi->fileDuration->setText(QString::fromStdString(playback::durationText(drive.durationSeconds)));
    mUi->fileSize->setText(QStringLiteral("%1 bytes in %2 clips").arg(bytes).arg(paths.size()));
    mDriveSummary->setText(driveSummaryText(drive, mSettings.units));
    mDriveSummary->show();
    resetDisplayInfo();
    mMap->cancelPendingRoute();
    mDriveReadings->drop();

    // Every clip must be a file that would play on its own, or none of the drive plays.
    std::vector<QByteArray> natives;
    for (const QString& path : paths) {
        const QUrl url = QUrl::fromLocalFile(path);
        const playback::LocalMovieFile file = playback::checkLocalMovieFile(url);
        if (file.state != playback::LocalFileState::RegularFile) {
            leaveDrive();
            applyReading(std::make_shared<const telemetry::TelemetryReading>());
            switchToMovie(nullptr);
            presentError(playback::describeLocalFileProblem(file, url));
            return;
        }
        natives.push_back(file.native);
    }
    mDrive = drive;
    mDrivePaths = paths;
    mPlayingDrive = index;
    mDrivesPanel->markDrive(index);
    // The clips' readings are read in the background, a slow card's too: the picture starts
    // now, and the instruments, plot and route follow when the readings arrive. Until then
    // nothing of the movie before is shown.
    applyReading(std::make_shared<const telemetry::TelemetryReading>());
    mDriveReadings->load(drive, natives);

    playback::Movie* movie =
        mDriveMovieFactory ? mDriveMovieFactory(paths, seconds) : new playback::MpvMovie(paths, seconds, mpvSession());
    if (movie)
        movie->setParent(this);
    switchToMovie(movie);
    // The drive's clock knows where each clip lies; the movie's own clock would count on
    // from the first fix across the gaps between them, so only one of the two is shown.
    if (auto* movieClock = mWindow->findChild<QLabel*>(QStringLiteral("driveTimeOfDay")))
        movieClock->hide();
    mDriveClock->show();
    showDriveClock(mSelectedMovieCurrentTime);
}

void MyDocument::driveReadingLoaded(const telemetry::ReadingPtr& reading)
{
    if (!mDrive || !reading)
        return;
    // The displays start afresh with the drive's lists, at the moment the movie has reached.
    resetDisplayInfo();
    mMap->cancelPendingRoute();
    applyReading(reading);
    updateSelectedMovieCurrentTime();
}

bool MyDocument::isReadingDrive() const
{
    return mDrive && mDriveReadings && mDriveReadings->isLoading();
}

void MyDocument::leaveDrive()
{
    if (mDriveReadings)
        mDriveReadings->drop();
    mDrive.reset();
    mDrivePaths.clear();
    mPlayingDrive = -1;
    if (mDrivesPanel)
        mDrivesPanel->markDrive(-1);
    if (mDriveClock)
        mDriveClock->hide();
    if (auto* movieClock = mWindow ? mWindow->findChild<QLabel*>(QStringLiteral("driveTimeOfDay")) : nullptr)
        movieClock->show();
    if (mDriveSummary)
        mDriveSummary->hide();
}

void MyDocument::showDriveClock(double seconds)
{
    if (!mDrive || !mDriveClock)
        return;
    mDriveClock->setText(driveClockText(*mDrive, seconds));
    mDriveClock->setToolTip(
        QStringLiteral("%1–%2").arg(driveClockText(*mDrive, 0.0), driveClockText(*mDrive, mDrive->durationSeconds)));
}

void MyDocument::stepClipInDrive(bool forward)
{
    if (!mDrive || !mSelectedMovie)
        return;
    const double now = mSelectedMovie->currentTime().value_or(mSelectedMovieCurrentTime);
    const drives::DrivePosition at = drives::locateInDrive(*mDrive, now);
    int target = at.clipInDrive + (forward ? 1 : -1);
    // Back goes to the start of the clip playing first, as a player's back button does.
    if (!forward && at.clipSeconds > 2.0)
        target = at.clipInDrive;
    if (target >= int(mDrive->clips.size())) {
        if (mPlayingDrive >= 0 && mPlayingDrive + 1 < int(mGrouping.drives.size()))
            playDrive(mPlayingDrive + 1);
        return;
    }
    target = std::max(target, 0);
    setSelectedMovieCurrentTime(drives::driveSecondsAt(*mDrive, target, 0.0));
    updateSelectedMovieCurrentTime();
}

bool MyDocument::driveMovieDidEnd()
{
    if (!mDrive)
        return false;
    if (mPlayingDrive >= 0 && mPlayingDrive + 1 < int(mGrouping.drives.size())) {
        playDrive(mPlayingDrive + 1);
        return true;
    }
    mUi->playButton->setChecked(false);
    setSelectedMovieIsPlaying(false);
    return true;
}

void MyDocument::showDriveTexts()
{
    // The rows of the drives and the summary of the one playing, in the units now set.
    if (mDrivesPanel && !mGrouping.drives.empty()) {
        mDrivesPanel->setDrives(mGrouping.drives, fileNames(mSummaries), mSettings.units);
        mDrivesPanel->markDrive(mPlayingDrive);
    }
    if (mDrive && mDriveSummary)
        mDriveSummary->setText(driveSummaryText(*mDrive, mSettings.units));
}

} // namespace tvx::document
