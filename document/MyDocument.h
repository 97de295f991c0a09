#pragma once
// The document: a playlist of movie files with its window. Choosing a row shows the
// file's attributes, reads its telemetry, draws the route and plays the movie; a 0.2 s
// timer then brings every telemetry display into step with the movie's time.
//
// Observable properties (the window follows them): playlist, selectedPlaylistIndexes,
// selectedMovie, selectedMovieIsPlaying, selectedMovieDuration and
// selectedMovieCurrentTime. The last is announced only by the tick: moving the movie
// through its setter is not announced, so a slider that follows it never feeds back.

#include "document/DocumentWindow.h"
#include "document/PlaylistItem.h"
#include "drives/CardScan.h"
#include "drives/CardScanner.h"
#include "drives/DriveGrouping.h"
#include "events/DrivingEvents.h"
#include "export/FrameMetadata.h"
#include "playback/DisplayState.h"
#include "playback/Movie.h"
#include "playback/Presentation.h"
#include "playback/TickModel.h"
#include "settings/PlayerSettings.h"
#include "telemetry/Reading.h"
#include "views/GSensorPlotDataSource.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QShortcut;
class QTimer;
class QToolButton;
class QModelIndex;
class QItemSelection;

namespace Ui {
class MyDocument;
}

namespace tvx::map {
class MapBridge;
}
namespace tvx::drives {
class DriveReadingLoader;
}
namespace tvx::playback {
class MpvSession;
}
namespace tvx::views {
class GSensorPlot;
class MovieView;
} // namespace tvx::views

namespace tvx::document {

class DocumentExports;
class DocumentWindow;
class MapRouteOverlay;
class DrivesPanel;
class DriveTimeDisplay;
class EventsPanel;
class FullScreenMode;
class PlaylistModel;
class WindowLayout;

// A set of playlist rows, ascending and without repeats; none until the first selection.
using PlaylistIndexes = std::optional<QList<int>>;

// Makes the movie for a URL; the document owns what it returns.
using MovieFactory = std::function<playback::Movie*(const QUrl& url)>;
// Makes the movie of a drive: its clips back to back, each with its length.
using DriveMovieFactory =
    std::function<playback::Movie*(const std::vector<QString>& clipPaths, const std::vector<double>& clipSeconds)>;

class MyDocument : public QObject, public views::GSensorPlotDataSource {
    Q_OBJECT
    Q_PROPERTY(QList<tvx::document::PlaylistItem> playlist READ playlist WRITE setPlaylist NOTIFY playlistChanged)
    Q_PROPERTY(tvx::document::PlaylistIndexes selectedPlaylistIndexes READ selectedPlaylistIndexes WRITE
                   setSelectedPlaylistIndexes NOTIFY selectedPlaylistIndexesChanged)
    Q_PROPERTY(tvx::playback::Movie* selectedMovie READ selectedMovie NOTIFY selectedMovieChanged)
    Q_PROPERTY(bool selectedMovieIsPlaying READ selectedMovieIsPlaying WRITE setSelectedMovieIsPlaying NOTIFY
                   selectedMovieIsPlayingChanged)
    Q_PROPERTY(double selectedMovieDuration READ selectedMovieDuration WRITE setSelectedMovieDuration NOTIFY
                   selectedMovieDurationChanged)
    Q_PROPERTY(double selectedMovieCurrentTime READ selectedMovieCurrentTime WRITE setSelectedMovieCurrentTime NOTIFY
                   selectedMovieCurrentTimeChanged)

public:
    static constexpr const char* kWindowTitle = "TVX Player Ver.1.0";
    static constexpr const char* kDisplayName = "TVX Player Version 1.0";
    static constexpr const char* kCaptureFileName = "capture_1.tiff";
    static constexpr const char* kFileExtension = "tvxplaylist";
    static constexpr int kTickIntervalMs = 200;
    // Seconds from the start within which a rewind has reached it.
    static constexpr double kStartTolerance = 0.1;

    // factory: how movies are made (tests pass a fake); empty: played by libmpv.
    explicit MyDocument(MovieFactory factory = {}, QObject* parent = nullptr);
    ~MyDocument() override;

    // --- window
    DocumentWindow* movieWindow() const { return mWindow; }
    Ui::MyDocument* ui() const { return mUi.get(); }
    QString displayName() const { return mDisplayName; }
    // The title of the window: the playlist's name with the window's edited mark, then
    // the program's title ("city.tvxplaylist[*] — TVX Player Ver.1.0").
    QString windowTitleForDocumentDisplayName(const QString& displayName) const;
    // What the user calls this playlist: its file's name, or the untitled name it was
    // given ("Untitled", "Untitled 2", ...) until it is saved.
    QString playlistName() const;
    void setUntitledName(const QString& name);
    views::MovieView* movieView() const;
    views::GSensorPlot* plot() const { return mPlot.get(); }
    map::MapBridge* mapBridge() const { return mMap.get(); }
    // What the map shows beside the route: speed colours, events, the fix a click chose.
    MapRouteOverlay* mapOverlay() const { return mMapOverlay; }
    WindowLayout* windowLayout() const { return mLayout.get(); }
    FullScreenMode* fullScreenMode() const { return mFullScreen; }
    // File > Export and the clip's marks.
    DocumentExports* exports() const { return mExports; }
    // The folder that receives captures, made at set-up when missing.
    static QString capturesFolder();
    // Where the next capture goes: "capture_1.tiff" first, then the next free number.
    QString capturePath() const;
    // The file the last capture of this window was written to; empty before one.
    QString lastCapturePath() const { return mLastCapturePath; }
    // How the status bar opens the captures folder (tests look instead); empty: the
    // desktop's file manager.
    void setFolderOpener(std::function<void(const QUrl&)> opener) { mFolderOpener = std::move(opener); }

    // --- the document's file
    QString filePath() const { return mFilePath; }
    void setFilePath(const QString& path);
    bool isDocumentEdited() const { return mEdited; }
    // A playlist the program filled itself (command line, demo) starts as not edited.
    void setDocumentEdited(bool edited) { setEdited(edited); }
    QByteArray dataOfType(const QString& typeName = {}) const;
    // False (and *error set) when the data is not a playlist; the playlist is then unchanged.
    bool readFromData(const QByteArray& data, const QString& typeName = {}, QString* error = nullptr);
    bool readFromFile(const QString& path, QString* error = nullptr);
    bool writeToFile(const QString& path, QString* error = nullptr);

    // --- playlist
    QList<PlaylistItem> playlist() const { return mPlaylist; }
    void setPlaylist(const QList<PlaylistItem>& playlist);
    void insertObject(const PlaylistItem& item, int inPlaylistAtIndex);
    void removeObjectFromPlaylistAtIndex(int index);
    // Appends (row < 0) or inserts before row; the document becomes edited.
    void addItems(const QList<PlaylistItem>& items, int row = -1);
    void addFiles(const QStringList& paths);
    // Takes count rows out from row on; the document becomes edited.
    void removeRows(int row, int count);
    // Puts rows (in their order) before the row that is now before (the number of rows:
    // at the end). The selection follows its rows and the open movie plays on; the
    // document becomes edited only when the order changed.
    void moveRows(const QList<int>& rows, int before);

    // --- selection and movie
    PlaylistIndexes selectedPlaylistIndexes() const { return mSelectedPlaylistIndexes; }
    void setSelectedPlaylistIndexes(const PlaylistIndexes& indexes);
    playback::Movie* selectedMovie() const { return mSelectedMovie.data(); }
    double selectedMovieDuration() const { return mSelectedMovieDuration; }
    void setSelectedMovieDuration(double seconds);
    bool hasCheckMovieTimeTimer() const { return mCheckMovieTimeTimer != nullptr; }
    // The reading of the last selection (what the displays and the map were given): the
    // document's own, whatever other documents read.
    const telemetry::TelemetryReading& lastReading() const { return *mReading; }
    telemetry::ReadingPtr reading() const { return mReading; }
    const playback::TIME_UPDATECOUNT& myUpdateCount() const { return mTick.myUpdateCount(); }
    // What the telemetry displays hold, as the frames so far left them.
    const playback::DisplayState& displays() const { return mDisplays; }
    // The position of the fix the displays show now; none while they show none or the
    // fix has no position.
    std::optional<exporting::FramePosition> currentFramePosition() const;

    // --- transport
    bool selectedMovieIsPlaying() const { return mSelectedMovieIsPlaying; }
    void setSelectedMovieIsPlaying(bool playing);
    void updateSelectedMovieIsPlaying();
    double selectedMovieCurrentTime() const { return mSelectedMovieCurrentTime; }
    void setSelectedMovieCurrentTime(double seconds);
    float currentVolume() const { return mCurrentVolume; }
    double frameRate() const;

    // --- the plot's data source, over the samples of the document's reading
    unsigned numberOfRecordsForPlot(const QString& plotIdentifier) override;
    double numberForPlot(const QString& plotIdentifier, unsigned field, unsigned recordIndex) override;

    // --- drives: the playlist's clips grouped into drives, derived whenever the
    // playlist changes (never stored); a folder's movies join the playlist in the order
    // of their recording.
    void setDriveMovieFactory(DriveMovieFactory factory) { mDriveMovieFactory = std::move(factory); }
    // What reads a card in the background (the card scan unless a test stands in for it).
    void setCardScanFunction(const drives::CardScanner::ScanFunction& scan);
    // Scans the folders in the background; their movies join the playlist when it ends.
    // selectFirst: the first movie that joined is then chosen (the command line).
    void openFolders(const QStringList& folders, bool selectFirst = false);
    // The File menu's Open Folder…: a panel to choose a folder.
    void chooseFolder();
    bool isScanning() const;
    void cancelScan();
    const std::vector<drives::Drive>& drives() const { return mGrouping.drives; }
    const std::vector<drives::ClipSummary>& clipSummaries() const { return mSummaries; }
    // Plays a drive's clips as one movie; -1 when a single clip (or nothing) plays.
    void playDrive(int drive);
    int playingDrive() const { return mPlayingDrive; }
    // The drive playing as one movie, as it was chosen, and its clips' files (in its
    // order); none while a single clip plays.
    const std::optional<drives::Drive>& playedDrive() const { return mDrive; }
    const std::vector<QString>& playedDrivePaths() const { return mDrivePaths; }
    // The drive's readings are still being read: its reading is an empty one meanwhile.
    bool isReadingDrive() const;
    DrivesPanel* drivesPanel() const { return mDrivesPanel; }
    // The files a folder scan could not read, with their reasons (the last scan's).
    const std::vector<drives::ScanProblem>& unreadableFiles() const { return mUnreadable; }

    // --- driving events of the reading shown (a clip's, or a whole drive's on its one
    // timeline), found again with each reading and each change of the thresholds.
    const std::vector<events::DrivingEvent>& drivingEvents() const { return mDrivingEvents; }
    EventsPanel* eventsPanel() const { return mEventsPanel; }
    // Moves the movie (or the drive) to event index; false when there is no such event
    // or no movie.
    bool seekToEvent(int index);
    // The next and previous event from where the movie is.
    void nextEvent();
    void previousEvent();

    // --- preferences: units, tiles and their datum, the drive gap, event thresholds
    const settings::PlayerSettings& playerSettings() const { return mSettings; }
    // Takes settings (already checked) at once: the displays in the new units, the map
    // with the new tiles and the route in their datum.
    void applySettings(const settings::PlayerSettings& settings);

    // The description of the last error presented.
    QString lastPresentedError() const { return mLastPresentedError; }
    // Errors go to a window-modal message box (tests may turn the boxes off).
    void setPresentsErrorsInDialogs(bool dialogs) { mErrorDialogs = dialogs; }

public slots:
    void addPlaylistItem(QObject* sender = nullptr);
    void nextPlayList(QObject* sender = nullptr);
    void previousPlayList(QObject* sender = nullptr);
    void selectNextPreviousPlayListItem();

    void play(QObject* sender = nullptr);
    void fastForward(QObject* sender = nullptr);
    void Rewind(QObject* sender = nullptr);
    void toggleVolumeMuted(QObject* sender = nullptr);
    void setVolume(QObject* sender = nullptr);
    void captureMovie(QObject* sender = nullptr);
    // Writes a frame to the next numbered capture file and says in the status bar where
    // it went (or why it did not).
    void saveCapture(const QImage& frame);
    void saveCapture(const QImage& frame, const std::optional<exporting::FramePosition>& position);
    void toggleFullscreen(QObject* sender = nullptr);
    void stop(QObject* sender = nullptr);
    void stepSeconds(double seconds);
    void stepVolume(float change);

    void checkMovieTime();
    void updateSelectedMovieCurrentTime();
    void resetDisplayInfo();
    void handleLoadStateChanged();
    void movieDidEnd();

    void copy();
    void paste();
    void deleteSelectedRows();
    // One row up or down (-1, +1) for each selected row; a row at the edge stays.
    void moveSelectedRows(int by);
    void documentChanged();

signals:
    void playlistChanged();
    void selectedPlaylistIndexesChanged();
    void selectedMovieChanged();
    void selectedMovieIsPlayingChanged(bool playing);
    void selectedMovieDurationChanged(double seconds);
    void selectedMovieCurrentTimeChanged(double seconds);
    void documentEditedChanged(bool edited);
    void filePathChanged(const QString& path);
    void errorPresented(const QString& description);
    // The reading of a selection has been applied (lists, plot, map calls handed over).
    void telemetryApplied();
    // The drives were derived again (after a playlist change).
    void drivesChanged();
    // The driving events were found again (a new reading, new thresholds).
    void drivingEventsChanged();
    // A folder scan ended and its movies joined the playlist.
    void folderScanFinished();
    // A window close the user asked for; the owner decides (save questions, quitting).
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void windowControllerDidLoadNib();
    void connectWindow();
    // Keys no focused control took: the arrows move the movie and the volume.
    bool handleWindowKey(const QKeyEvent& event);
    void presentError(const QString& description);
    void showFrameRate();
    void applyFileInfo(const QUrl& url);
    void applyReading(telemetry::ReadingPtr reading);
    void applyFrame(const playback::DisplayFrame& frame);
    void showUnits();
    void setPicture(QLabel* label, const std::string& name);
    void setSelectedMovie(playback::Movie* movie);
    void closeSelectedMovie();
    void clearMovieTexts();
    void showPlayState();
    void movieOpenFailed(const QString& description);
    void syncTableSelection();
    void tableSelectionChanged();
    void afterPlaylistShift();
    // order[i] is the index before of the row that becomes row i.
    void reorder(const QList<int>& order);
    void updateSliderRange();
    void setEdited(bool edited);
    bool isAtStart() const;
    void moveFast(QAbstractButton* button, float rate);
    void stopRewindAtStart();
    void showMuted(bool muted);
    void makeStatusBar();
    void showCaptureStatus(const QString& text, const QString& folder);
    void showWhetherThereIsAPicture();
    void updateWindowTitle();
    playback::TickInput tickInput(const telemetry::TelemetryReading& reading) const;
    void showMoment(double seconds);
    QList<int> selectedRows() const;
    playback::Movie* makeMovie(const QUrl& url);
    // The one mpv handle the document's movies are played in, one after the other.
    playback::MpvSession* mpvSession();
    void switchToMovie(playback::Movie* movie);
    void setUpDrives();
    void summarizePlaylistSoon();
    void playlistScanFinished(const drives::CardScanResult& result);
    void folderScanEnded(const drives::CardScanResult& result);
    void showScanProgress(int done = 0, int total = 0, double secondsLeft = -1.0);
    void stepClipInDrive(bool forward);
    void leaveDrive();
    void showDriveClock(double seconds);
    bool driveMovieDidEnd();
    void driveReadingLoaded(const telemetry::ReadingPtr& reading);
    // Drive rows and summary again, in the units of the settings.
    void showDriveTexts();
    void setUpEvents();
    void findDrivingEvents();
    void showEventRows();
    QString timeOfDayAt(double movieSeconds) const;

    MovieFactory mMovieFactory;
    DriveMovieFactory mDriveMovieFactory;
    playback::MpvSession* mMpvSession = nullptr;
    // The map's window of its own, where there is one.
    QPointer<QWidget> mMapHost;
    std::unique_ptr<Ui::MyDocument> mUi;
    QPointer<DocumentWindow> mWindow;
    std::unique_ptr<map::MapBridge> mMap;
    std::unique_ptr<views::GSensorPlot> mPlot;
    std::unique_ptr<WindowLayout> mLayout;
    FullScreenMode* mFullScreen = nullptr;
    DocumentExports* mExports = nullptr;
    DriveTimeDisplay* mDriveTime = nullptr;
    MapRouteOverlay* mMapOverlay = nullptr;
    PlaylistModel* mModel = nullptr;

    QString mDisplayName;
    QString mFilePath;
    QString mUntitledName = QStringLiteral("Untitled");
    bool mEdited = false;

    QList<PlaylistItem> mPlaylist;
    PlaylistIndexes mSelectedPlaylistIndexes;
    QPointer<playback::Movie> mSelectedMovie;
    double mSelectedMovieDuration = 0.0;
    QTimer* mCheckMovieTimeTimer = nullptr;
    bool isNextItemAction = true;

    bool mSelectedMovieIsPlaying = false;
    double mSelectedMovieCurrentTime = 0.0;
    float mCurrentVolume = 1.0f;
    bool mShowsMuted = false;
    int mVolumeBeforeMute = 100;

    playback::TickModel mTick;
    settings::PlayerSettings mSettings;
    // The last position and speed as numbers, so a change of units shows at once.
    std::optional<playback::Position> mLastPosition;
    std::optional<playback::Speed> mLastSpeed;
    playback::DisplayState mDisplays;
    std::optional<std::size_t> mShownFixIndex;
    telemetry::ReadingPtr mReading = std::make_shared<const telemetry::TelemetryReading>();
    QImage mCompassImage;

    QShortcut* mLeaveFullScreen = nullptr;
    QLabel* mCaptureStatus = nullptr;
    QLabel* mNoPicture = nullptr;
    QToolButton* mOpenCaptureFolder = nullptr;
    QString mLastCapturePath;
    std::function<void(const QUrl&)> mFolderOpener;
    bool mSyncingTable = false;
    bool mUpdatingSlider = false;
    bool mErrorDialogs = true;
    bool mFrameRateShown = false;
    QString mLastPresentedError;

    DrivesPanel* mDrivesPanel = nullptr;
    QLabel* mDriveClock = nullptr;
    QLabel* mDriveSummary = nullptr;
    drives::CardScanner* mPlaylistScanner = nullptr;
    drives::CardScanner* mFolderScanner = nullptr;
    drives::DriveReadingLoader* mDriveReadings = nullptr;
    QTimer* mSummarizeTimer = nullptr;
    std::vector<drives::ClipSummary> mSummaries;
    drives::Grouping mGrouping;
    std::vector<drives::ScanProblem> mUnreadable;
    bool mSelectFirstAfterScan = false;
    int mPlayingDrive = -1;
    std::optional<drives::Drive> mDrive; // the drive playing, as it was chosen
    std::vector<QString> mDrivePaths;    // its clips

    EventsPanel* mEventsPanel = nullptr;
    std::vector<events::DrivingEvent> mDrivingEvents;
};

} // namespace tvx::document

Q_DECLARE_METATYPE(tvx::document::PlaylistIndexes)
