/*
 * Runs one player window: the playlist, the movie chosen from it, and the displays, plot and map
 * fed by its telemetry. A selection passes through setSelectedPlaylistIndexes, which reads the
 * telemetry, makes the movie and hands it to switchToMovie. A timer then calls checkMovieTime,
 * which turns the position into a frame for applyFrame; seeks while paused take the same way out.
 * User edits of the list end in afterPlaylistShift, which lines the stored selection up with the
 * moved rows. mSyncingTable and mUpdatingSlider mark changes made by the program, so that their
 * signals are not taken for user actions.
 */
#include "document/MyDocument.h"

#include "document/ControlNames.h"
#include "document/DocumentExports.h"
#include "document/DocumentWindow.h"
#include "document/DriveTimeDisplay.h"
#include "document/ErrorBox.h"
#include "document/FileInfo.h"
#include "document/FocusKeys.h"
#include "document/FullScreenMode.h"
#include "document/KeyedArchive.h"
#include "document/MovieFileTypes.h"
#include "document/PlaylistFile.h"
#include "document/PlaylistModel.h"
#include "document/WindowLayout.h"
#include "document/WindowStyle.h"
#include "export/FrameExport.h"
#include "export/SafeFileWrite.h"
#include "document/MapRouteOverlay.h"
#include "map/MapBridge.h"
#include "map/MapPlan.h"
#include "playback/LocalMovieFile.h"
#include "playback/MpvMovie.h"
#include "playback/MpvSession.h"
#include "telemetry/ReaderTable.h"
#include "views/ElidedLabel.h"
#include "views/GSensorPlot.h"
#include "views/ImageRotation.h"
#include "views/MovieView.h"
#include "views/WindowOfItsOwn.h"
#include "views/Pictures.h"
#include "views/SpeedometerView.h"

#include "ui_MyDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <syslog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tvx::document {

namespace {

// Sorted, without duplicates and negative rows: {3, -1, 1, 3} becomes {1, 3}. Callers rely on the
// order, since first() has to be the lowest row and deletion walks the list from its end. Rows
// past the end of the playlist stay in.
QList<int> normalized(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](int row) { return row < 0; }), rows.end());
    return rows;
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

MyDocument::MyDocument(MovieFactory factory, QObject* parent)
    : QObject(parent), mMovieFactory(std::move(factory)), mUi(std::make_unique<Ui::MyDocument>())
{
    mWindow = new DocumentWindow;
    // The destructor deletes the window, so closing it must not delete it earlier.
    mWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    mUi->setupUi(mWindow);
    mSettings = settings::loadSettings(QSettings());
    // The order of the two steps matters: awakeFromNib creates mFullScreen, and connectWindow,
    // reached from the second step, connects to its signals. The settings are loaded before both
    // because the map overlay receives them here.
    awakeFromNib();
    windowControllerDidLoadNib();
    showUnits();
}

MyDocument::~MyDocument()
{
    // The picture goes back into the window before anything is taken apart.
    delete mFullScreen;
    mFullScreen = nullptr;
    // Close the movie while the view that draws it still exists.
    if (mMap)
        mMap->cancelPendingRoute();
    if (mSelectedMovie) {
        // The signals are cut first, so that a movie on its way out cannot call slots of a
        // document being taken apart. The delete is immediate, unlike the deleteLater used while
        // the document lives, because the view must be free of the movie before its window is
        // released.
        disconnect(mSelectedMovie, nullptr, this, nullptr);
        if (auto* view = movieView())
            view->setMovie(nullptr);
        delete mSelectedMovie.data();
    }
    // Whatever goes next may take the window's native windows with it.
    if (auto* view = movieView())
        view->releaseVideoWindow();
    // The plot and the map bridge were built on widgets of the window, so they go before it.
    mPlot.reset();
    mMap.reset();
    delete mMapHost.data();
    delete mWindow.data();
}

views::MovieView* MyDocument::movieView() const
{
    return mUi ? mUi->movieView : nullptr;
}

QString MyDocument::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    // "[*]" is Qt's place for the modified mark: setWindowModified, called from setEdited, makes
    // an asterisk appear or vanish there.
    return displayName + QStringLiteral("[*] \u2014 ") + QString::fromLatin1(kWindowTitle);
}

QString MyDocument::playlistName() const
{
    return mFilePath.isEmpty() ? mUntitledName : QFileInfo(mFilePath).fileName();
}

void MyDocument::setUntitledName(const QString& name)
{
    mUntitledName = name;
    updateWindowTitle();
}

void MyDocument::updateWindowTitle()
{
    if (mWindow)
        mWindow->setWindowTitle(windowTitleForDocumentDisplayName(playlistName()));
}

QString MyDocument::capturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + QStringLiteral("/Zoziz Urodaruv");
}

QString MyDocument::capturePath() const
{
    return exporting::nextFreeName(capturesFolder(), QStringLiteral("capture"), QStringLiteral("tiff"));
}

// ---------------------------------------------------------------- set-up

void MyDocument::awakeFromNib()
{
    mDisplayName = QString::fromLatin1(kDisplayName);

    const QString folder = capturesFolder();
    // exists() follows symbolic links, so a link whose target is missing would look absent; the
    // isSymLink test keeps mkpath away from it. A failure here is logged and the document still
    // opens, and a capture that cannot be saved reports its own error later.
    if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink() && !QDir().mkpath(folder)) {
        const QByteArray message = "Error: Create folder failed " + folder.toUtf8();
        syslog(LOG_ERR, "%s", message.constData());
        std::fprintf(stderr, "%s\n", message.constData());
    }

    mLayout = std::make_unique<WindowLayout>(*mWindow, *mUi);
    mFullScreen = new FullScreenMode(*this, *mUi);
    mDriveTime = new DriveTimeDisplay(*mUi, this);
    connect(this, &MyDocument::selectedMovieCurrentTimeChanged, mDriveTime, &DriveTimeDisplay::showMovieTime);

    // The web engine's view is composed in OpenGL: in a window of its own, the rest of the
    // window does not have to be.
    mMapHost = views::hostInWindowOfItsOwn(mUi->mapView, mWindow->findChild<QSplitter*>(QStringLiteral("rightSplitter")));
    mMap = std::make_unique<map::MapBridge>(mUi->mapView);
    mMap->loadMap();
    mMapOverlay = new MapRouteOverlay(*mMap, this);
    mMapOverlay->setSettings(mSettings);
    // The events found for the reading go on the map with it.
    connect(this, &MyDocument::drivingEventsChanged, mMapOverlay,
            [this] { mMapOverlay->setEvents(mDrivingEvents); });
    // A click on the route seeks as the position slider does.
    connect(mMapOverlay, &MapRouteOverlay::seekRequested, this,
            [this](double seconds) { setSelectedMovieCurrentTime(seconds); });

    mPlot = std::make_unique<views::GSensorPlot>(this, mUi->scatterGraph);
    mPlot->drawScatterPlot(600, 0);

    mUi->calendar->setDate(QDate::currentDate());

    applyWindowStyle(*mWindow, *mUi);
    nameWindowControls(*mUi);

    QSettings settings;
    settings.setValue(QStringLiteral("Longitude"), 0.0);
    settings.setValue(QStringLiteral("Latitude"), 0.0);

    updateWindowTitle();
    // The unturned picture is kept, and applyFrame rotates each heading from it. Rotating the
    // label's current pixmap instead would add up the loss of every turn.
    mCompassImage = views::pictureNamed(QStringLiteral("compass2-move.png"));
    setPicture(mUi->imgCompassMove, "compass2-move.png");
    setPicture(mUi->imgLeftArrow, "car_left.png");
    setPicture(mUi->imgRightArrow, "car_right.png");
    setPicture(mUi->imgAcceleratingArrow, "car_up_2.png");
    setPicture(mUi->imgDecceleratingArrow, "car_down_2.png");
    setUpEvents();
    mLayout->restore();
}

void MyDocument::windowControllerDidLoadNib()
{
    // The model is given a pointer to mPlaylist, not a list of its own. A change of mPlaylist
    // therefore has to stand between the model's begin and end calls, as in setPlaylist,
    // insertObject, removeObjectFromPlaylistAtIndex and reorder, or the table would work with
    // stale rows.
    mModel = new PlaylistModel(&mPlaylist, this);
    // Drops and removals that reach the model are handed back to the document, so that they mark
    // it edited and repair the selection as its own commands do.
    mModel->setDropHandler([this](const QList<PlaylistItem>& items, int row) {
        addItems(items, row);
        return true;
    });
    mModel->setRemoveHandler([this](int row, int count) {
        removeRows(row, count);
        return true;
    });
    connectWindow();
    setUpDrives();
}

void MyDocument::connectWindow()
{
    Ui::MyDocument& ui = *mUi;
    QTableView* table = ui.fileListTableView;
    // setModel gives the table a new selection model, so the connection to selectionChanged
    // further down has to come after this line.
    table->setModel(mModel);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    // Drops land between rows: a row cannot be dropped onto another to replace it.
    table->setDragDropOverwriteMode(false);
    // Rows dragged within the table move; anything dragged in from elsewhere is copied.
    table->setDefaultDropAction(Qt::MoveAction);
    // Drops arrive at the viewport and key presses at the table itself, so eventFilter has to
    // watch both.
    table->viewport()->installEventFilter(this);
    table->installEventFilter(this);
    ui.movieView->installEventFilter(this);
    // Over the black of a movie without a picture (a sound file), a word that says so.
    mNoPicture = new QLabel(QStringLiteral("no picture"), ui.movieView);
    mNoPicture->setObjectName(QStringLiteral("noPictureLabel"));
    mNoPicture->setAlignment(Qt::AlignCenter);
    // The label covers the whole picture; letting the mouse through keeps the double click for
    // full screen working over it.
    mNoPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    mNoPicture->setStyleSheet(QStringLiteral("color: #8c949e; background: transparent; font-size: 15px;"));
    mNoPicture->hide();
    makeStatusBar();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MyDocument::tableSelectionChanged);

    // clicked passes the state the button has just taken, which is the play state the user wants.
    // play() merely darkens the two fast buttons, and showPlayState takes the check mark back when
    // there is no movie.
    connect(ui.playButton, &QAbstractButton::clicked, this, [this](bool checked) {
        setSelectedMovieIsPlaying(checked);
        play(mUi->playButton);
        showPlayState();
    });
    connect(ui.fastForwardButton, &QAbstractButton::clicked, this, [this] { fastForward(mUi->fastForwardButton); });
    connect(ui.rewindButton, &QAbstractButton::clicked, this, [this] { Rewind(mUi->rewindButton); });
    connect(ui.stopButton, &QAbstractButton::clicked, this, [this] { stop(mUi->stopButton); });
    connect(ui.previousButton, &QAbstractButton::clicked, this, [this] { stepSeconds(-5.0); });
    connect(ui.nextButton, &QAbstractButton::clicked, this, [this] { stepSeconds(5.0); });
    connect(ui.muteButton, &QAbstractButton::clicked, this, [this] { toggleVolumeMuted(mUi->muteButton); });
    connect(ui.captureButton, &QAbstractButton::clicked, this, [this] { captureMovie(mUi->captureButton); });
    connect(ui.infoButton, &QAbstractButton::toggled, ui.fileInfoBox, &QWidget::setVisible);
    ui.infoButton->setChecked(true);
    connect(ui.addItemButton, &QAbstractButton::clicked, this, [this] { addPlaylistItem(mUi->addItemButton); });
    connect(ui.removeItemButton, &QAbstractButton::clicked, this, &MyDocument::deleteSelectedRows);
    connect(ui.previousItemButton, &QAbstractButton::clicked, this,
            [this] { previousPlayList(mUi->previousItemButton); });
    connect(ui.nextItemButton, &QAbstractButton::clicked, this, [this] { nextPlayList(mUi->nextItemButton); });

    // Range and value are set before the connection, so setting up does not run setVolume.
    ui.volumeSlider->setRange(0, 100);
    ui.volumeSlider->setValue(100);
    connect(ui.volumeSlider, &QSlider::valueChanged, this, [this] { setVolume(mUi->volumeSlider); });

    ui.movieView->setPlaceholderText(QStringLiteral("Choose a movie in the playlist, or drop movie files here."));
    ui.movieSlider->setRange(0, 0);
    // The slider counts milliseconds, so 12500 seeks to 12.5 s. Without the flag each tick, which
    // moves the slider too, would send the movie back to a rounded copy of its own position.
    connect(ui.movieSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!mUpdatingSlider)
            setSelectedMovieCurrentTime(value / 1000.0);
    });
    connect(this, &MyDocument::selectedMovieCurrentTimeChanged, this, [this](double seconds) {
        // While the user holds the handle, the playing movie must not pull it away.
        if (mUi->movieSlider->isSliderDown())
            return;
        mUpdatingSlider = true;
        mUi->movieSlider->setValue(int(std::lround(seconds * 1000.0)));
        mUpdatingSlider = false;
    });
    connect(this, &MyDocument::selectedMovieCurrentTimeChanged, this, &MyDocument::showDriveClock);
    connect(this, &MyDocument::selectedMovieDurationChanged, this, &MyDocument::updateSliderRange);
    connect(this, &MyDocument::selectedMovieIsPlayingChanged, this, &MyDocument::showPlayState);
    connect(this, &MyDocument::selectedMovieChanged, this, &MyDocument::showPlayState);
    connect(this, &MyDocument::selectedPlaylistIndexesChanged, this, &MyDocument::syncTableSelection);

    mWindow->closeHandler = [this] {
        emit closeRequested();
        return false; // the owner closes the window itself once it has decided
    };
    // Sorts the dropped URLs into movie files and folders. URLs without a local path, and files
    // whose type isMovieFileName does not know, are passed over without a message.
    mWindow->fileDropHandler = [this](const QList<QUrl>& urls) {
        QList<PlaylistItem> items;
        QStringList folders;
        for (const QUrl& url : urls) {
            const QString path = playback::absoluteLocalPath(url);
            if (path.isEmpty())
                continue;
            // A folder dropped is a card: its movies join in the order they were recorded.
            if (QFileInfo(url.toLocalFile()).isDir())
                folders.append(url.toLocalFile());
            else if (isMovieFileName(path))
                items.append(PlaylistItem::playlistItemWithURL(url));
        }
        // addItems returns at once for an empty list, so a drop of nothing but folders does not
        // mark the document edited at this point.
        addItems(items);
        if (!folders.isEmpty())
            openFolders(folders);
    };
    connect(mWindow, &DocumentWindow::fullscreenToggleRequested, this, &MyDocument::toggleFullscreen);

    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, mWindow);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    // The button is clicked rather than its slot called: click() flips the checked state first,
    // and the handler takes that state as the wish to play or pause.
    shortcut(QKeySequence(Qt::Key_Space), [this] { mUi->playButton->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { stepVolume(0.1f); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { stepVolume(-0.1f); });
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { previousPlayList(); });
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { nextPlayList(); });
    shortcut(QKeySequence(Qt::Key_F11), [this] { toggleFullscreen(); });
    // Escape belongs to the window only in full screen; otherwise a field or list has it.
    mLeaveFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), mWindow);
    mLeaveFullScreen->setContext(Qt::WindowShortcut);
    // Off until mFullScreen reports that it is active, because an enabled shortcut would take
    // Escape before the focused control sees it.
    mLeaveFullScreen->setEnabled(false);
    connect(mFullScreen, &FullScreenMode::activeChanged, mLeaveFullScreen, &QShortcut::setEnabled);
    connect(mLeaveFullScreen, &QShortcut::activated, this, [this] {
        if (mFullScreen->isActive())
            toggleFullscreen();
    });
    // The arrows, Home and End reach the window only when no focused control took them.
    mWindow->keyHandler = [this](const QKeyEvent& event) { return handleWindowKey(event); };
    shortcut(QKeySequence::Copy, &MyDocument::copy);
    shortcut(QKeySequence::Paste, &MyDocument::paste);
    shortcut(QKeySequence::Delete, &MyDocument::deleteSelectedRows);
    shortcut(QKeySequence(Qt::Key_Backspace), &MyDocument::deleteSelectedRows);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { moveSelectedRows(-1); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Down), [this] { moveSelectedRows(1); });
    mExports = new DocumentExports(*this);
}

// Returns true when the key was used. Left and Right step five seconds, Up and Down a tenth of the
// volume.
bool MyDocument::handleWindowKey(const QKeyEvent& event)
{
    // Arrows of the numeric keypad carry the keypad modifier and still count. With another
    // modifier held the key is left alone, so Ctrl+Up and Alt+Up keep their own meaning.
    if (event.modifiers() & ~Qt::KeypadModifier)
        return false;
    const int key = event.key();
    if (focusedControlUsesKey(QApplication::focusWidget(), key))
        return false;
    switch (key) {
    case Qt::Key_Left:
        stepSeconds(-5.0);
        return true;
    case Qt::Key_Right:
        stepSeconds(5.0);
        return true;
    case Qt::Key_Up:
        stepVolume(0.1f);
        return true;
    case Qt::Key_Down:
        stepVolume(-0.1f);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- file

void MyDocument::setFilePath(const QString& path)
{
    if (mFilePath == path)
        return;
    mFilePath = path;
    mWindow->setWindowFilePath(path);
    updateWindowTitle();
    emit filePathChanged(path);
}

void MyDocument::setEdited(bool edited)
{
    if (mEdited == edited)
        return;
    mEdited = edited;
    mWindow->setWindowModified(edited);
    emit documentEditedChanged(edited);
}

void MyDocument::documentChanged()
{
    setEdited(true);
}

QByteArray MyDocument::dataOfType(const QString&) const
{
    return KeyedArchive::archivePlaylist(mPlaylist);
}

bool MyDocument::readFromData(const QByteArray& data, const QString&, QString* error)
{
    const PlaylistArchiveOutcome outcome = KeyedArchive::unarchivePlaylist(data);
    if (!outcome.ok) {
        if (error)
            *error = outcome.errorDescription.isEmpty() ? QString::fromLatin1(kNotAPlaylistMessage)
                                                        : outcome.errorDescription;
        return false;
    }
    // Reached when the whole archive has been read, so bad data leaves the present playlist
    // untouched.
    setPlaylist(outcome.items);
    return true;
}

bool MyDocument::readFromFile(const QString& path, QString* error)
{
    const PlaylistFile::ReadOutcome file = PlaylistFile::read(QFile::encodeName(path), KeyedArchive::kMaxArchiveBytes);
    if (!file.ok) {
        // A file that is too large brings a complete message of its own; other reasons are fitted
        // into a sentence with the file's name.
        if (error)
            *error = file.tooLarge ? file.errorDescription
                                   : QStringLiteral("The file \"%1\" could not be opened: %2.")
                                         .arg(QFileInfo(path).fileName(), file.errorDescription);
        return false;
    }
    if (!readFromData(file.data, QString::fromLatin1(kFileExtension), error))
        return false;
    setFilePath(QFileInfo(path).absoluteFilePath());
    // Loading the list does not touch the edited mark, so a document that had changes is set back
    // here.
    setEdited(false);
    return true;
}

bool MyDocument::writeToFile(const QString& path, QString* error)
{
    const KeyedArchive::PlaylistWriteOutcome archive = KeyedArchive::archivePlaylistForFile(mPlaylist);
    // A playlist that archivePlaylistForFile refuses does not reach PlaylistFile::write, so the
    // file on disk stays as it was.
    const QString why =
        archive.ok ? PlaylistFile::write(QFile::encodeName(path), archive.data) : archive.errorDescription;
    // A null string stands for success. Testing isEmpty instead would let an error with an empty
    // text pass as a save.
    if (!why.isNull()) {
        // The document keeps its changes: only a playlist that reached the disk counts as saved.
        if (error)
            *error =
                QStringLiteral("The playlist could not be saved as \"%1\": %2.").arg(QFileInfo(path).fileName(), why);
        return false;
    }
    setFilePath(QFileInfo(path).absoluteFilePath());
    setEdited(false);
    return true;
}

// ---------------------------------------------------------------- playlist

void MyDocument::setPlaylist(const QList<PlaylistItem>& playlist)
{
    // Replaces the whole list but leaves the edited mark and the stored selection to the caller,
    // unlike the edits made through addItems or reorder.
    mModel->beginReset();
    mPlaylist = playlist;
    mModel->endReset();
    emit playlistChanged();
}

void MyDocument::insertObject(const PlaylistItem& item, int inPlaylistAtIndex)
{
    // An index outside the list is pulled to the nearer end, not refused: in a list of three, -1
    // inserts at 0 and 99 at 3.
    const int index = std::clamp(inPlaylistAtIndex, 0, int(mPlaylist.size()));
    mModel->beginInsert(index, index);
    mPlaylist.insert(index, item);
    mModel->endInsert();
    emit playlistChanged();
}

void MyDocument::removeObjectFromPlaylistAtIndex(int index)
{
    if (index < 0 || index >= mPlaylist.size())
        return;
    mModel->beginRemove(index, index);
    mPlaylist.removeAt(index);
    mModel->endRemove();
    emit playlistChanged();
}

void MyDocument::addItems(const QList<PlaylistItem>& items, int row)
{
    if (items.isEmpty())
        return;
    // In this method a negative row, or one past the end, means append; insertObject by itself
    // would put -1 at the front. The items keep their order: two items added at row 2 land at 2
    // and 3.
    int at = row < 0 || row > mPlaylist.size() ? int(mPlaylist.size()) : row;
    for (const PlaylistItem& item : items)
        insertObject(item, at++);
    // Once for the whole batch, after the last insert, so that the selection is compared with the
    // finished list and not with every step on the way.
    documentChanged();
    afterPlaylistShift();
}

void MyDocument::addFiles(const QStringList& paths)
{
    QList<PlaylistItem> items;
    // Made absolute, so that the entry does not depend on the folder the program happens to run
    // in. The type of file is not checked here, because the panel lets the user choose other files
    // as well.
    for (const QString& path : paths)
        items.append(PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())));
    addItems(items);
}

void MyDocument::addPlaylistItem(QObject*)
{
    auto* panel = new QFileDialog(mWindow, QStringLiteral("Add Movies"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFiles);
    // Any other file can still be chosen through "All files", or dropped in.
    panel->setNameFilters({movieNameFilter(), QStringLiteral("All files (*)")});
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& files) { addFiles(files); });
    // open() returns at once and the window goes on; the chosen files arrive through
    // filesSelected, and the panel deletes itself when it closes.
    panel->open();
}

QList<int> MyDocument::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : mUi->fileListTableView->selectionModel()->selectedRows())
        rows.append(index.row());
    // Qt promises no order for the selected rows, while the callers need the lowest one first.
    return normalized(rows);
}

void MyDocument::copy()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<PlaylistItem> items;
    for (int row : rows)
        items.append(mPlaylist.at(row));
    QApplication::clipboard()->setMimeData(PlaylistItem::mimeDataForItems(items));
}

void MyDocument::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // The player's own item format comes first; the clipboard is read as a list of files when it
    // holds no such items.
    auto items = PlaylistItem::itemsFromMimeData(mime);
    QList<PlaylistItem> pasted = items ? *items : PlaylistItem::itemsFromFileDrop(mime);
    if (pasted.isEmpty())
        return;
    const QList<int> rows = selectedRows();
    // Pasted items go below the lowest selected row on screen: with rows 1 and 4 selected they
    // start at row 5. Without a selection, -1 appends them.
    addItems(pasted, rows.isEmpty() ? -1 : rows.last() + 1);
}

void MyDocument::deleteSelectedRows()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // From the last row up, so that a removal does not shift rows still waiting. Taking row 1 out
    // of {1, 3} first would make 3 name what used to be row 4. rows is a copy made beforehand,
    // because the table's selection shrinks as rows disappear.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        removeObjectFromPlaylistAtIndex(*it);
    documentChanged();
    afterPlaylistShift();
}

void MyDocument::removeRows(int row, int count)
{
    // Goes backwards for the same reason as deleteSelectedRows: row 2 with count 3 removes 4, then
    // 3, then 2.
    for (int i = row + count - 1; i >= row; --i)
        removeObjectFromPlaylistAtIndex(i);
    documentChanged();
    afterPlaylistShift();
}

void MyDocument::moveRows(const QList<int>& requested, int before)
{
    QList<int> rows;
    for (int row : normalized(requested))
        if (row < mPlaylist.size())
            rows.append(row);
    if (rows.isEmpty())
        return;
    const int n = int(mPlaylist.size());
    // Both 0 and n are valid here: before names a gap between rows, and the gap after the last row
    // is n.
    before = std::clamp(before, 0, n);
    // The new order as old indexes: the rows left, with the moved ones at their place.
    QList<int> order;
    for (int row = 0; row < n; ++row)
        if (!rows.contains(row))
            order.append(row);
    // before counts gaps of the old list, but order has already lost the moved rows, so those
    // above the gap are subtracted. Moving {0, 1} before row 4 of five: order is {2, 3, 4}, at is
    // 4 - 2 = 2, and the result is 2, 3, 0, 1, 4.
    const int at = before - int(std::count_if(rows.cbegin(), rows.cend(), [before](int row) { return row < before; }));
    for (int i = 0; i < rows.size(); ++i)
        order.insert(at + i, rows.at(i));
    reorder(order);
}

void MyDocument::moveSelectedRows(int by)
{
    const QList<int> rows = selectedRows();
    const int n = int(mPlaylist.size());
    // The sign of by gives the direction; its size does not matter, since the rows move one place
    // in either case.
    if (rows.isEmpty() || by == 0)
        return;
    // Each selected row passes its unselected neighbour; rows held at the edge by
    // selected rows beyond them stay where they are.
    QList<bool> chosen(n, false);
    for (int row : rows)
        chosen[row] = true;
    QList<int> order;
    for (int row = 0; row < n; ++row)
        order.append(row);
    // The pass starts at the edge the rows move towards, so each selected row swaps at most once
    // and a block stays together. Rows 1 and 2 of four moving up: i = 1 gives 1, 0, 2, 3 and i = 2
    // gives 1, 2, 0, 3. chosen is looked up by old row number, which order carries along.
    if (by < 0) {
        for (int i = 1; i < n; ++i)
            if (chosen[order[i]] && !chosen[order[i - 1]])
                std::swap(order[i - 1], order[i]);
    } else {
        for (int i = n - 2; i >= 0; --i)
            if (chosen[order[i]] && !chosen[order[i + 1]])
                std::swap(order[i], order[i + 1]);
    }
    reorder(order);
}

// order holds the old row numbers in their new sequence: {2, 0, 1} puts old row 2 on top. It must
// name each row exactly once; the length is checked, repeated numbers are not.
void MyDocument::reorder(const QList<int>& order)
{
    const int n = int(mPlaylist.size());
    bool same = order.size() == n;
    for (int i = 0; same && i < n; ++i)
        same = order.at(i) == i;
    // An unchanged order stops here, so that a drop onto the same place does not mark the document
    // edited.
    if (same || order.size() != n)
        return;

    QItemSelectionModel* selection = mUi->fileListTableView->selectionModel();
    // Read before the reset below, after which the table no longer knows what was selected.
    const QList<int> selectedBefore = selectedRows();
    const int currentBefore = selection->currentIndex().row();
    QList<PlaylistItem> reordered;
    for (int old : order)
        reordered.append(mPlaylist.at(old));
    // The table's selection follows its rows to their new places.
    mSyncingTable = true;
    // mSyncingTable is up from here until the selection is restored. Otherwise the changes in
    // between would pass through tableSelectionChanged as a new choice and could replace the movie
    // that is playing.
    mModel->beginReset();
    mPlaylist = reordered;
    mModel->endReset();
    QItemSelection rows;
    int first = -1;
    for (int old : selectedBefore) {
        // The place of an old number in order is its new row: in {2, 0, 1} old row 0 is now row 1.
        const int now = int(order.indexOf(old));
        rows.select(mModel->index(now, 0), mModel->index(now, 0));
        first = first < 0 ? now : std::min(first, now);
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current row moves along without altering the selection, because
    // selectNextPreviousPlayListItem steps on from it.
    if (currentBefore >= 0)
        selection->setCurrentIndex(mModel->index(int(order.indexOf(currentBefore)), 0), QItemSelectionModel::NoUpdate);
    mSyncingTable = false;
    emit playlistChanged();
    documentChanged();
    // Runs after mSyncingTable is down again and the table shows the final rows, which are what it
    // compares with.
    afterPlaylistShift();
    if (first >= 0)
        mUi->fileListTableView->scrollTo(mModel->index(first, 0));
}

bool MyDocument::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* table = mUi->fileListTableView;
    if (watched == mUi->movieView && event->type() == QEvent::MouseButtonDblClick) {
        toggleFullscreen();
        return true;
    }
    // The event is not consumed, since the movie view needs its own resize as well.
    if (watched == mUi->movieView && event->type() == QEvent::Resize)
        mNoPicture->setGeometry(mUi->movieView->rect());
    if (watched == table && event->type() == QEvent::KeyPress) {
        // A table's Home and End go along the row; in the playlist they go to its ends.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool home = key->key() == Qt::Key_Home, end = key->key() == Qt::Key_End;
        // With Shift or Ctrl held the table keeps its usual handling of these keys.
        if ((home || end) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            if (!mPlaylist.isEmpty()) {
                const QModelIndex index = mModel->index(home ? 0 : int(mPlaylist.size()) - 1, 0);
                table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                                    | QItemSelectionModel::Rows);
                table->scrollTo(index);
            }
            // Consumed for an empty playlist too, so the key does not travel on to the table.
            return true;
        }
    }
    if (watched == table->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() == table) {
            // A move within the table is one reorder: the rows are never copied and then
            // taken away, and the table's drag ends without removing anything.
            const QPoint at = drop->position().toPoint();
            const QModelIndex index = table->indexAt(at);
            // Below the last row the gap is the end of the list. Over a row, the upper half means
            // before it and the lower half after it, so a drop on the lower half of row 2 gives 3.
            int before = int(mPlaylist.size());
            if (index.isValid())
                before = at.y() < table->visualRect(index).center().y() ? index.row() : index.row() + 1;
            moveRows(selectedRows(), before);
            // The table does not get to see this drop, so a drag-leave event is sent in its place
            // to end the drag state and the drop indicator.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(table->viewport(), &leave);
            // After a drag that ends as a move, Qt's item view removes the rows it dragged.
            // Reported as a copy, the rows that moveRows has just placed stay in the list.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        // A drag from another window or program never takes the rows away from there:
        // it is taken here as a copy.
        if (drop->source() != table) {
            QStringList folders;
            if (drop->mimeData()->hasUrls())
                for (const QUrl& url : drop->mimeData()->urls())
                    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
                        folders.append(url.toLocalFile());
            if (!folders.isEmpty()) {
                openFolders(folders);
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                return true;
            }
            const QList<PlaylistItem> items = PlaylistModel::itemsOfDrop(drop->mimeData());
            if (!items.isEmpty()) {
                // Items from outside go in front of the row under the pointer, whichever half was
                // hit; over empty space -1 appends them.
                const QModelIndex at = table->indexAt(drop->position().toPoint());
                addItems(items, at.isValid() ? at.row() : -1);
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            }
            // Consumed even when the drop held nothing usable, so the table does not try to handle
            // it by itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MyDocument::afterPlaylistShift()
{
    // Rows moved under the table's selection: the selection now names other indexes.
    const QList<int> rows = selectedRows();
    // No selection ever made and a selection of no rows are different states. As long as nothing
    // has been chosen the value stays unset; once it has been set, losing the rows leaves an empty
    // list.
    const PlaylistIndexes now = rows.isEmpty() && !mSelectedPlaylistIndexes ? PlaylistIndexes{} : PlaylistIndexes{rows};
    if (now == mSelectedPlaylistIndexes)
        return;
    // Compares the movie, not the row. If row 2 plays and a file is inserted above it, the table
    // now selects row 3 with the same URL, so the indexes are updated and playback goes on
    // undisturbed.
    const QUrl before = mSelectedMovie ? mSelectedMovie->url() : QUrl();
    const QUrl after = rows.isEmpty() || rows.first() >= mPlaylist.size() ? QUrl() : mPlaylist.at(rows.first()).URL();
    if (!before.isEmpty() && before == after) {
        // The same movie is still the selected one: only the numbers changed.
        mSelectedPlaylistIndexes = now;
        emit selectedPlaylistIndexesChanged();
        return;
    }
    setSelectedPlaylistIndexes(now);
}

// ---------------------------------------------------------------- selection

void MyDocument::tableSelectionChanged()
{
    if (mSyncingTable)
        return;
    setSelectedPlaylistIndexes(PlaylistIndexes{selectedRows()});
}

void MyDocument::syncTableSelection()
{
    QItemSelectionModel* selection = mUi->fileListTableView->selectionModel();
    const QList<int> wanted = mSelectedPlaylistIndexes.value_or(QList<int>{});
    // This ends the circle between table and document: a click in the table sets the indexes,
    // their signal comes here, and the table already shows them.
    if (selectedRows() == wanted)
        return;
    // The table follows the document here, so its own selectionChanged must not be read as a
    // user's choice.
    mSyncingTable = true;
    QItemSelection rows;
    for (int row : wanted)
        if (row < mPlaylist.size())
            rows.select(mModel->index(row, 0), mModel->index(row, 0));
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The table's own row is the last one chosen, as if the rows had been clicked in
    // order: the row step goes on from there, not from the first.
    int last = -1;
    for (int row : wanted)
        if (row < mPlaylist.size())
            last = row;
    if (last >= 0)
        selection->setCurrentIndex(mModel->index(last, 0), QItemSelectionModel::NoUpdate);
    mSyncingTable = false;
}

void MyDocument::setSelectedPlaylistIndexes(const PlaylistIndexes& requested)
{
    const PlaylistIndexes indexes = requested ? PlaylistIndexes{normalized(*requested)} : PlaylistIndexes{};
    // An unchanged selection ends here or at the next test, before anything is read or opened
    // again.
    if (!mSelectedPlaylistIndexes && !indexes)
        return;
    if (mSelectedPlaylistIndexes && indexes && *mSelectedPlaylistIndexes == *indexes)
        return;
    mSelectedPlaylistIndexes = indexes;
    // Sent before the movie changes: a slot connected to this signal sees the new indexes while
    // mSelectedMovie is still the old movie.
    emit selectedPlaylistIndexesChanged();
    // A row of the playlist is one clip, whatever drive played before.
    const bool wasDrive = mPlayingDrive >= 0 || mDrive.has_value();
    // Comes after wasDrive was read and before applyReading, which passes mDrive on to the map
    // overlay.
    leaveDrive();

    // Of several selected rows the lowest one is opened. Without a row, or with one past the end,
    // url stays empty and the steps below clear the window instead of filling it.
    QUrl url;
    if (indexes && !indexes->isEmpty() && indexes->first() < mPlaylist.size())
        url = mPlaylist.at(indexes->first()).URL();

    applyFileInfo(url);
    // Has to run before applyReading: it blanks the displays and clears the route, and afterwards
    // it would wipe out what the new reading has just put there.
    resetDisplayInfo();

    // A route still waiting for its half second belongs to the selection before.
    mMap->cancelPendingRoute();
    // Only a regular file on this computer is read or played, whoever put it in the
    // playlist (a playlist file, a drop, a paste).
    const playback::LocalMovieFile file = playback::checkLocalMovieFile(url);
    const bool regularFile = file.state == playback::LocalFileState::RegularFile;
    if (regularFile) {
        applyReading(std::make_shared<const telemetry::TelemetryReading>(telemetry::readTelemetryForPath(file.native)));
    } else {
        // An empty reading, not a null pointer: the tick, the plot and the map dereference
        // mReading without asking. It also replaces the data of the file selected before.
        applyReading(std::make_shared<const telemetry::TelemetryReading>());
    }

    playback::Movie* movie = nullptr;
    if (!url.isEmpty()) {
        // A movie already open at this URL is kept, and switchToMovie then returns without
        // interrupting it. After a drive a new one is made even when the URL is the same.
        if (mSelectedMovie && mSelectedMovie->url() == url && !wasDrive)
            movie = mSelectedMovie;
        else if (regularFile)
            movie = makeMovie(url);
        else
            presentError(playback::describeLocalFileProblem(file, url));
    }
    // movie is still null when nothing is selected or the file was refused; the movie before is
    // then closed and nothing takes its place.
    switchToMovie(movie);
}

void MyDocument::switchToMovie(playback::Movie* movie)
{
    if (movie == mSelectedMovie.data())
        return;

    playback::Movie* previous = mSelectedMovie;
    // From here on the old movie can no longer reach the document, so a late end or error of it
    // does not touch the new selection.
    if (previous)
        disconnect(previous, nullptr, this, nullptr);
    clearMovieTexts();
    // The view receives the new movie before the old one is released. The release is a deleteLater
    // because this call may come from the old movie's own didEnd signal, by way of movieDidEnd.
    setSelectedMovie(movie);
    if (previous)
        previous->deleteLater();
    // Mute belongs to the movie: a new one starts unmuted, at the volume the slider shows.
    showMuted(movie && movie->muted());
    // Its rate is the normal one: neither fast button stays lit.
    play();

    if (movie) {
        connect(movie, &playback::Movie::loadStateChanged, this, &MyDocument::handleLoadStateChanged);
        connect(movie, &playback::Movie::didEnd, this, &MyDocument::movieDidEnd);
        connect(movie, &playback::Movie::openFailed, this, &MyDocument::movieOpenFailed);
        connect(movie, &playback::Movie::hasVideoChanged, this, &MyDocument::showWhetherThereIsAPicture);
        // One timer serves one movie after another; it is made with the first and deleted when no
        // movie follows.
        if (!mCheckMovieTimeTimer) {
            mCheckMovieTimeTimer = new QTimer(this);
            mCheckMovieTimeTimer->setInterval(kTickIntervalMs);
            connect(mCheckMovieTimeTimer, &QTimer::timeout, this, &MyDocument::checkMovieTime);
            mCheckMovieTimeTimer->start();
        }
        // The volume belongs to the document and is handed to each new movie, so the slider keeps
        // telling the truth.
        movie->setVolume(mCurrentVolume);
    } else {
        delete mCheckMovieTimeTimer;
        mCheckMovieTimeTimer = nullptr;
    }
    // The old duration is dropped first. The slider then has an empty range until the new movie
    // tells its own length.
    setSelectedMovieDuration(0.0);
    mFrameRateShown = false;
    // Called by hand because a movie that finished loading before the connections above were made
    // would not signal it again.
    handleLoadStateChanged();
    updateSelectedMovieCurrentTime();
    updateSelectedMovieIsPlaying();
    if (mSelectedMovie)
        mSelectedMovie->autoplay();
}

playback::Movie* MyDocument::makeMovie(const QUrl& url)
{
    // A factory, when given, takes the place of mpv altogether. It may return null, which the
    // callers treat as no movie.
    playback::Movie* movie = mMovieFactory ? mMovieFactory(url) : new playback::MpvMovie(url, mpvSession());
    // As a child of the document the movie cannot outlive it.
    if (movie)
        movie->setParent(this);
    return movie;
}

playback::MpvSession* MyDocument::mpvSession()
{
    // Made when first needed and kept, so that the movies which follow share one session.
    if (!mMpvSession)
        mMpvSession = new playback::MpvSession(true, this);
    return mMpvSession;
}

void MyDocument::setSelectedMovie(playback::Movie* movie)
{
    if (movie == mSelectedMovie.data())
        return;
    // Swaps the pointer and the view's movie and nothing more: disconnecting and releasing the
    // movie before is the task of switchToMovie and closeSelectedMovie.
    mSelectedMovie = movie;
    if (auto* view = movieView())
        view->setMovie(movie);
    showWhetherThereIsAPicture();
    emit selectedMovieChanged();
}

void MyDocument::showWhetherThereIsAPicture()
{
    const bool none = mSelectedMovie && mSelectedMovie->hasVideo() == false;
    mNoPicture->setGeometry(mUi->movieView->rect());
    mNoPicture->setVisible(none);
    if (none)
        mNoPicture->raise();
}

void MyDocument::closeSelectedMovie()
{
    playback::Movie* movie = mSelectedMovie;
    if (!movie)
        return;
    // Cut off first, so the failing movie cannot report a second time. It is released with
    // deleteLater because this runs inside its own openFailed signal. The selected row and its
    // telemetry stay in place.
    disconnect(movie, nullptr, this, nullptr);
    clearMovieTexts();
    setSelectedMovie(nullptr);
    movie->deleteLater();
    delete mCheckMovieTimeTimer;
    mCheckMovieTimeTimer = nullptr;
    setSelectedMovieDuration(0.0);
}

void MyDocument::clearMovieTexts()
{
    // The texts of the movie that goes: what comes next shows its own once it has loaded,
    // and a movie that never loads (or none at all) shows none.
    mUi->durationMovie->setText(q(playback::durationText(0.0)));
    mUi->currentTimeMovie->setText(q(playback::timeText(0)));
    mUi->fileDuration->setText(QString::fromLatin1(kFileInfoPlaceholder));
    mUi->fileFrameRate->setText(QString::fromLatin1(kFileInfoPlaceholder));
    mFrameRateShown = false;
}

void MyDocument::showPlayState()
{
    // Playing is shown only while there is a movie to play.
    mUi->playButton->setChecked(mSelectedMovieIsPlaying && mSelectedMovie);
}

void MyDocument::movieOpenFailed(const QString& description)
{
    // A failure reported by a movie that is no longer selected is ignored. sender() is null when
    // the method is called directly, and the failure then counts for the current movie.
    if (sender() && sender() != mSelectedMovie.data())
        return;
    // mpv tells a failed open only after the movie object exists: it counts as an open
    // that failed, so the movie goes and the timer with it.
    closeSelectedMovie();
    presentError(description);
}

void MyDocument::applyFileInfo(const QUrl& url)
{
    const FileAttributeTexts texts = url.isEmpty() ? placeholderFileAttributeTexts() : getAndDisplayFileAttribute(url);
    mUi->fileLocation->setText(texts.fileLocation);
    mUi->fileLocation->setToolTip(texts.fileLocation);
    mUi->fileCreatedDate->setText(texts.fileCreatedDate);
    // For a real file these two labels are left to handleLoadStateChanged, which learns the
    // duration from the movie.
    if (texts.fileDuration) {
        // The placeholders: no file, so no movie to have a frame rate either.
        mUi->fileDuration->setText(*texts.fileDuration);
        mUi->fileFrameRate->setText(QStringLiteral("---"));
    }
    mUi->fileSize->setText(texts.fileSize);
    mUi->fileLocked->setText(texts.fileLocked);
}

void MyDocument::applyReading(telemetry::ReadingPtr reading)
{
    // The displays show this reading's lists only: never those of the movie before (a file
    // of another type, an AVI movie has no samples), nor those another document read last.
    const bool samplesBefore = mReading->gsensor.has_value();
    mReading = std::move(reading);
    // The index points into the fixes of the old reading. Kept, it could give a capture the
    // position of an unrelated fix in the new list.
    mShownFixIndex.reset();
    telemetry::publishReading(*mReading);
    mDriveTime->setFixes(mReading->fixes);
    // The plot is drawn again when the reading brings a record count, or when samples were on show
    // and the new reading has none. In the second case it goes back to the state awakeFromNib gave
    // it.
    if (mReading->plotRecordCount)
        mPlot->drawScatterPlot(*mReading->plotRecordCount, 0);
    else if (samplesBefore && !mReading->gsensor)
        mPlot->drawScatterPlot(600, 0);
    const map::MapPlan plan = map::mapPlanForReading(*mReading, settings::shiftsPositionsForMap(mSettings.tiles));
    if (!plan.calls.empty())
        mMap->performMapCalls(plan.calls, plan.routeScript);
    mMapOverlay->setReading(mReading, mDrive);
    // Sent last, so that slots connected to it find the displays, the plot and the map overlay
    // already on the new reading.
    emit telemetryApplied();
}

void MyDocument::setSelectedMovieDuration(double seconds)
{
    const bool changed = seconds != mSelectedMovieDuration;
    mSelectedMovieDuration = seconds;
    if (changed)
        emit selectedMovieDurationChanged(seconds);
}

void MyDocument::updateSliderRange()
{
    // A shorter range can force the slider's value down, and that emits valueChanged; the flag
    // keeps this from becoming a seek. A duration of 90.5 s gives the range 0 to 90500.
    mUpdatingSlider = true;
    mUi->movieSlider->setRange(0, int(std::lround(mSelectedMovieDuration * 1000.0)));
    mUi->movieSlider->setSingleStep(1000);
    mUi->movieSlider->setPageStep(5000);
    mUpdatingSlider = false;
}

void MyDocument::handleLoadStateChanged()
{
    playback::Movie* movie = mSelectedMovie;
    if (!movie)
        return;
    const int state = movie->loadState();
    if (state == playback::Movie::kLoadStateError) {
        presentError(movie->loadError());
        return;
    }
    // Before this state there is no duration to show. The method runs again with each change of
    // the load state.
    if (state < playback::Movie::kLoadStateLoaded)
        return;
    // An unknown duration counts as 0, which leaves the slider without a range and stepSeconds
    // without an upper limit.
    const double duration = movie->duration().value_or(0.0);
    const QString text = q(playback::durationText(duration));
    mUi->durationMovie->setText(text);
    mUi->fileDuration->setText(text);
    showFrameRate();
    setSelectedMovieDuration(duration);
}

void MyDocument::showFrameRate()
{
    // mpv may learn the rate a little after the duration: the tick asks again.
    const double fps = frameRate();
    // Whole rates are shown without decimals: 30 gives "30 fps" and 29.97 gives "29.97 fps". An
    // unknown rate shows dashes and leaves mFrameRateShown false, which makes the tick come back.
    mUi->fileFrameRate->setText(fps > 0.0 ? QStringLiteral("%1 fps").arg(fps, 0, 'f', fps == std::floor(fps) ? 0 : 2)
                                          : QStringLiteral("---"));
    mFrameRateShown = fps > 0.0;
}

void MyDocument::presentError(const QString& description)
{
    // Recorded and signalled even when dialogs are switched off, so the error can still be noticed
    // without a box on the screen.
    mLastPresentedError = description;
    emit errorPresented(description);
    if (!mErrorDialogs)
        return;
    ErrorBox::present(QString::fromLatin1(kDisplayName), description, mWindow);
}

// ---------------------------------------------------------------- row step and end

void MyDocument::nextPlayList(QObject*)
{
    // While a drive plays, the buttons step through its clips and not through the rows of the
    // playlist.
    if (mDrive) {
        stepClipInDrive(true);
        return;
    }
    isNextItemAction = true;
    selectNextPreviousPlayListItem();
}

void MyDocument::previousPlayList(QObject*)
{
    if (mDrive) {
        stepClipInDrive(false);
        return;
    }
    isNextItemAction = false;
    selectNextPreviousPlayListItem();
}

void MyDocument::selectNextPreviousPlayListItem()
{
    const int n = int(mPlaylist.size());
    QItemSelectionModel* selection = mUi->fileListTableView->selectionModel();
    int r = -1;
    const QList<int> rows = selectedRows();
    if (!rows.isEmpty()) {
        const QModelIndex current = selection->currentIndex();
        // Steps from the current row if it is selected, otherwise from the last selected one. With
        // no selection r stays -1: next then takes row 0, and previous does nothing. Neither end
        // wraps round to the other.
        r = current.isValid() && rows.contains(current.row()) ? current.row() : rows.last();
    }
    int target = -1;
    if (isNextItemAction) {
        if (r + 1 >= n)
            return;
        target = r + 1;
    } else {
        if (r < 1)
            return;
        target = r - 1;
    }
    const QModelIndex index = mModel->index(target, 0);
    // The choice is made in the table. Its selectionChanged signal then carries it to
    // setSelectedPlaylistIndexes, which opens the movie.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mUi->fileListTableView->scrollTo(index);
}

void MyDocument::movieDidEnd()
{
    // A drive looks at the end of a movie first; when it has dealt with it, the playlist does not
    // move on.
    if (driveMovieDidEnd())
        return;
    const std::optional<int> i = mSelectedPlaylistIndexes && !mSelectedPlaylistIndexes->isEmpty()
                                     ? std::optional<int>(mSelectedPlaylistIndexes->first())
                                     : std::nullopt;
    const int n = int(mPlaylist.size());
    play();
    mUi->playButton->setChecked(false);
    // The pause comes before the step to the next row, so after the last row the window rests in
    // the paused state. When another movie follows, switchToMovie sets it playing again.
    setSelectedMovieIsPlaying(false);
    if (!i || *i + 1 >= n)
        return;
    // Goes on from the lowest selected row: with {1, 4} selected, row 2 follows. The table learns
    // of it through syncTableSelection.
    setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{*i + 1}});
}

// ---------------------------------------------------------------- transport

void MyDocument::setSelectedMovieIsPlaying(bool playing)
{
    const bool changed = playing != mSelectedMovieIsPlaying;
    mSelectedMovieIsPlaying = playing;
    // The rate is set even when the state did not change: that is how a movie running at 2.5
    // returns to 1. The signal below is sent for a real change.
    if (mSelectedMovie)
        mSelectedMovie->setRate(playing ? 1.0f : 0.0f);
    if (changed)
        emit selectedMovieIsPlayingChanged(playing);
}

void MyDocument::updateSelectedMovieIsPlaying()
{
    // Each switch ends in the playing state, even without a movie; showPlayState keeps the button
    // unchecked in that case.
    setSelectedMovieIsPlaying(true);
}

void MyDocument::play(QObject*)
{
    // Despite its name this starts nothing: it puts out the two fast buttons. setChecked does not
    // emit clicked, so their handlers do not run.
    mUi->fastForwardButton->setChecked(false);
    mUi->rewindButton->setChecked(false);
}

bool MyDocument::isAtStart() const
{
    // Without a movie, or while its position is unknown, the answer is yes, so Rewind does not
    // start then.
    const double now = mSelectedMovie ? mSelectedMovie->currentTime().value_or(0.0) : 0.0;
    return now <= kStartTolerance;
}

void MyDocument::fastForward(QObject*)
{
    mUi->rewindButton->setChecked(false);
    moveFast(mUi->fastForwardButton, 2.5f);
}

void MyDocument::Rewind(QObject*)
{
    mUi->fastForwardButton->setChecked(false);
    // At the start there is nothing to rewind: the button stays dark.
    if (mUi->rewindButton->isChecked() && isAtStart()) {
        mUi->rewindButton->setChecked(false);
        return;
    }
    moveFast(mUi->rewindButton, -2.5f);
}

void MyDocument::moveFast(QAbstractButton* button, float rate)
{
    // Lit means moving fast: from paused it starts playing, and switched off again it
    // goes back to playing at the normal rate.
    if (!mSelectedMovie) {
        button->setChecked(false);
        return;
    }
    // The click has already flipped the button, so unchecked means that the user has just switched
    // it off.
    if (!button->isChecked()) {
        if (mSelectedMovieIsPlaying)
            mSelectedMovie->setRate(1.0f);
        return;
    }
    if (!mSelectedMovieIsPlaying)
        setSelectedMovieIsPlaying(true);
    // Has to follow the call above, which sets the rate to 1.
    mSelectedMovie->setRate(rate);
}

void MyDocument::stopRewindAtStart()
{
    // Asked on every tick. A rewind that reaches the beginning puts out its button and pauses
    // there.
    if (!mSelectedMovie || !mSelectedMovieIsPlaying || !mUi->rewindButton->isChecked() || !isAtStart())
        return;
    mUi->rewindButton->setChecked(false);
    setSelectedMovieIsPlaying(false);
}

void MyDocument::stop(QObject*)
{
    play();
    // Paused before the seek, because setSelectedMovieCurrentTime refreshes the displays by itself
    // when nothing is playing.
    setSelectedMovieIsPlaying(false);
    setSelectedMovieCurrentTime(0.0);
}

void MyDocument::stepSeconds(double seconds)
{
    if (!mSelectedMovie)
        return;
    // The movie's own position is fresher than the one stored at the last tick, which serves when
    // the movie gives none. At 3 s a step of -5 lands on 0, and a step forward ends at the
    // duration if that is known.
    const double now = mSelectedMovie->currentTime().value_or(mSelectedMovieCurrentTime);
    double target = std::max(0.0, now + seconds);
    if (mSelectedMovieDuration > 0.0)
        target = std::min(target, mSelectedMovieDuration);
    setSelectedMovieCurrentTime(target);
}

void MyDocument::stepVolume(float change)
{
    // While muted the slider shows 0 but the volume is the one before: a step goes on
    // from there, and unmutes.
    QSlider* slider = mUi->volumeSlider;
    // A change of 0.1 is 10 steps of the slider. Muted at 60, a step up gives 70.
    const int from = mShowsMuted ? mVolumeBeforeMute : slider->value();
    const int to = std::clamp(from + int(std::lround(change * 100.0f)), 0, 100);
    {
        QSignalBlocker block(slider);
        slider->setValue(to);
    }
    // Called by hand with the slider's signal blocked, so it runs exactly once and also when the
    // value did not move. Muted at 10, a step down gives 0, which the slider shows already;
    // without this call the movie would stay muted.
    setVolume(slider);
}

void MyDocument::toggleVolumeMuted(QObject*)
{
    if (!mSelectedMovie) {
        // Nothing to mute: the control does not pretend otherwise.
        showMuted(false);
        return;
    }
    mSelectedMovie->setMuted(!mSelectedMovie->muted());
    showMuted(mSelectedMovie->muted());
}

void MyDocument::showMuted(bool muted)
{
    // Moved without its action, as a program sets a slider: the volume stays the movie's.
    QSlider* slider = mUi->volumeSlider;
    QSignalBlocker block(slider);
    // The slider moves when the muted state changes and not otherwise. A second call with true
    // would store the 0 on show as the volume to return to.
    if (muted && !mShowsMuted) {
        mVolumeBeforeMute = slider->value();
        slider->setValue(0);
    } else if (!muted && mShowsMuted) {
        slider->setValue(mVolumeBeforeMute);
    }
    mShowsMuted = muted;
    mUi->muteButton->setChecked(muted);
}

void MyDocument::setVolume(QObject*)
{
    // A volume chosen while muted is meant to be heard.
    if (mShowsMuted) {
        if (mSelectedMovie)
            mSelectedMovie->setMuted(false);
        // Cleared directly and not through showMuted(false), which would move the slider back to
        // the old volume and undo the one just chosen.
        mShowsMuted = false;
        mUi->muteButton->setChecked(false);
    }
    // The slider's 0 to 100 becomes 0.0 to 1.0. The value is kept without a movie too, for
    // switchToMovie to give to the next one.
    mCurrentVolume = float(mUi->volumeSlider->value()) / 100.0f;
    if (mSelectedMovie)
        mSelectedMovie->setVolume(mCurrentVolume);
}

void MyDocument::captureMovie(QObject*)
{
    // Without a current time there is no moment whose picture could be asked for.
    if (!mSelectedMovie || !mSelectedMovie->currentTime())
        return;
    // The frame comes back later: the window goes on meanwhile. A movie that goes first
    // takes its answer with it.
    // The position is that of the moment asked for, not of the moment the picture comes.
    mSelectedMovie->requestFrameImage(
        [this, position = currentFramePosition()](const QImage& frame) { saveCapture(frame, position); });
}

std::optional<exporting::FramePosition> MyDocument::currentFramePosition() const
{
    // No fix shown, or an index beyond the present list, means that the capture is saved without a
    // position.
    if (!mShownFixIndex || *mShownFixIndex >= mReading->fixes.size())
        return std::nullopt;
    return exporting::framePosition(mReading->fixes[*mShownFixIndex]);
}

void MyDocument::saveCapture(const QImage& frame)
{
    saveCapture(frame, currentFramePosition());
}

void MyDocument::saveCapture(const QImage& frame, const std::optional<exporting::FramePosition>& position)
{
    const QString folder = capturesFolder();
    if (frame.isNull()) {
        // The empty folder hides the Open Folder button, which an earlier capture may have left
        // visible.
        showCaptureStatus(QStringLiteral("There is no picture to capture."), {});
        return;
    }
    // The first capture keeps the described name; later ones take the next free number.
    const QString path = capturePath();
    QString error;
    if (!exporting::saveFrame(frame, path, position, &error)) {
        showCaptureStatus(
            QStringLiteral("The capture could not be saved in %1: %2").arg(QDir::toNativeSeparators(folder), error),
            {});
        return;
    }
    mLastCapturePath = path;
    showCaptureStatus(
        QStringLiteral("Saved %1 in %2").arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(folder)), folder);
}

void MyDocument::makeStatusBar()
{
    // There from the start, so that the first message moves no control from under the mouse.
    QStatusBar* bar = mWindow->statusBar();
    bar->setSizeGripEnabled(false);
    // A long folder name is shortened in the middle: it never widens the window.
    mCaptureStatus = new views::ElidedLabel(bar);
    mCaptureStatus->setObjectName(QStringLiteral("captureStatus"));
    mCaptureStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mOpenCaptureFolder = new QToolButton(bar);
    mOpenCaptureFolder->setObjectName(QStringLiteral("openCaptureFolderButton"));
    mOpenCaptureFolder->setText(QStringLiteral("Open Folder"));
    mOpenCaptureFolder->setToolTip(QStringLiteral("Open the folder of the captures"));
    mOpenCaptureFolder->setAccessibleName(QStringLiteral("Open the folder of the captures"));
    // Without keyboard focus the button leaves Space and the arrows to the player after a click.
    mOpenCaptureFolder->setFocusPolicy(Qt::NoFocus);
    mOpenCaptureFolder->setStyleSheet(QStringLiteral("QToolButton { min-height: 0; padding: 0 8px; }"));
    mOpenCaptureFolder->hide();
    connect(mOpenCaptureFolder, &QToolButton::clicked, this, [this] {
        const QUrl url = QUrl::fromLocalFile(mOpenCaptureFolder->property("folder").toString());
        if (mFolderOpener)
            mFolderOpener(url);
        else
            QDesktopServices::openUrl(url);
    });
    bar->addWidget(mCaptureStatus, 1);
    bar->addPermanentWidget(mOpenCaptureFolder);
}

void MyDocument::showCaptureStatus(const QString& text, const QString& folder)
{
    mCaptureStatus->setText(text);
    mCaptureStatus->setToolTip(text);
    // The folder travels as a property of the button, where the clicked handler reads it. An empty
    // one hides the button.
    mOpenCaptureFolder->setProperty("folder", folder);
    mOpenCaptureFolder->setVisible(!folder.isEmpty());
}

void MyDocument::toggleFullscreen(QObject*)
{
    mFullScreen->toggle();
}

double MyDocument::frameRate() const
{
    return mSelectedMovie ? mSelectedMovie->frameRate() : 0.0;
}

void MyDocument::setSelectedMovieCurrentTime(double seconds)
{
    if (seconds == mSelectedMovieCurrentTime)
        return;
    // Stores the time and seeks without emitting selectedMovieCurrentTimeChanged; the slider and
    // the clocks follow at the next tick that reports a position.
    mSelectedMovieCurrentTime = seconds;
    if (mSelectedMovie)
        mSelectedMovie->setCurrentTime(seconds);
    // Paused, the tick leaves the displays alone: they show the moment moved to once, so
    // they never contradict the picture.
    if (mSelectedMovie && !mSelectedMovieIsPlaying)
        showMoment(seconds);
}

playback::TickInput MyDocument::tickInput(const telemetry::TelemetryReading& reading) const
{
    // The input holds plain pointers into the reading, so the caller has to keep that reading
    // alive for as long as the input is in use. showMoment and updateSelectedMovieCurrentTime hold
    // a shared copy for this.
    playback::TickInput input;
    input.hasMovie = mSelectedMovie != nullptr;
    if (mSelectedMovie) {
        input.currentTime = mSelectedMovie->currentTime();
        input.duration = mSelectedMovie->duration();
    }
    input.mSelectedMovieIsPlaying = mSelectedMovieIsPlaying;
    input.fixes = &reading.fixes;
    input.samples = reading.gsensor ? &*reading.gsensor : nullptr;
    input.shiftMarkerForMap = settings::shiftsPositionsForMap(mSettings.tiles);
    return input;
}

void MyDocument::showMoment(double seconds)
{
    const telemetry::ReadingPtr reading = mReading;
    playback::TickInput input = tickInput(*reading);
    // The moment asked for replaces the movie's own position, which may still be the old one while
    // the seek is under way.
    input.currentTime = seconds;
    applyFrame(mTick.displayMoment(input));
}

// ---------------------------------------------------------------- the tick

void MyDocument::checkMovieTime()
{
    updateSelectedMovieCurrentTime();
    stopRewindAtStart();
}

void MyDocument::updateSelectedMovieCurrentTime()
{
    // Held for the tick: a selection made from a slot of a display cannot pull the lists
    // from under it.
    const telemetry::ReadingPtr reading = mReading;
    const playback::TickInput input = tickInput(*reading);
    playback::DisplayFrame frame = mTick.updateSelectedMovieCurrentTime(input);
    // Fast forward and rewind pass a second before the count reaches the marker's turn.
    if (mSelectedMovie && mSelectedMovieIsPlaying && mSelectedMovie->rate() != 1.0f)
        playback::placeMarkerAtShownFix(frame, input.fixes, input.shiftMarkerForMap);
    if (mSelectedMovie && !mFrameRateShown && mSelectedMovieDuration > 0.0)
        showFrameRate();
    applyFrame(frame);
    if (frame.selectedMovieCurrentTime) {
        // Written directly: setSelectedMovieCurrentTime would turn every tick into a seek to where
        // the movie already is.
        mSelectedMovieCurrentTime = *frame.selectedMovieCurrentTime;
        emit selectedMovieCurrentTimeChanged(mSelectedMovieCurrentTime);
    }
}

void MyDocument::resetDisplayInfo()
{
    // The MOV reader's state starts afresh with every reading, as a reset leaves it.
    applyFrame(mTick.resetDisplayInfo());
    // The blanked labels alone would sit beside the drive before: its letters, compass,
    // lit arrows, route and marker go too, whatever reads (or cannot read) the next file.
    mUi->lblNSIndex->setText(QStringLiteral("-"));
    mUi->lblEWIndex->setText(QStringLiteral("-"));
    setPicture(mUi->imgCompassMove, "compass2-move.png");
    mUi->imgCompassMove->setProperty("compassDegrees", 0.0);
    setPicture(mUi->imgLeftArrow, "car_left.png");
    setPicture(mUi->imgRightArrow, "car_right.png");
    setPicture(mUi->imgAcceleratingArrow, "car_up_2.png");
    setPicture(mUi->imgDecceleratingArrow, "car_down_2.png");
    mMap->clearRouteAtGMap();
}

void MyDocument::setPicture(QLabel* label, const std::string& name)
{
    // The same picture again would repaint the label, and with it the window.
    if (label->property("pictureName").toString() == q(name) && label->pixmap().cacheKey() != 0)
        return;
    const QPixmap pixmap = views::pixmapNamed(q(name));
    if (!pixmap.isNull())
        label->setPixmap(pixmap);
    label->setProperty("pictureName", q(name));
}

void MyDocument::applyFrame(const playback::DisplayFrame& numbers)
{
    // Blank comes first, so that values in the same frame are still stored after the old ones have
    // gone.
    if (numbers.blank) {
        mLastPosition.reset();
        mLastSpeed.reset();
        mShownFixIndex.reset();
    }
    // Position and speed are kept as raw numbers, before units are applied, so that applySettings
    // can present them again after a change of unit. The fix index is what gives a capture its
    // position.
    if (numbers.position)
        mLastPosition = numbers.position;
    if (numbers.speed)
        mLastSpeed = numbers.speed;
    if (numbers.fixIndex)
        mShownFixIndex = numbers.fixIndex;
    const playback::PresentedFrame frame = playback::present(numbers, mSettings.units);
    mDisplays.apply(frame);
    Ui::MyDocument& ui = *mUi;
    // Only what the frame changes is set.
    const auto text = [](QLabel* label, const std::optional<std::string>& value) {
        if (value)
            label->setText(q(*value));
    };
    text(ui.currentTimeMovie, frame.currentTimeMovie);
    text(ui.lblNSIndex, frame.lblNSIndex);
    text(ui.lblEWIndex, frame.lblEWIndex);
    text(ui.lblLatitudeHour, frame.lblLatitudeHour);
    text(ui.lblLatitudeMin, frame.lblLatitudeMin);
    text(ui.lblLatitudeSec, frame.lblLatitudeSec);
    text(ui.lblLongitudeHour, frame.lblLongitudeHour);
    text(ui.lblLongitudeMin, frame.lblLongitudeMin);
    text(ui.lblLongitudeSec, frame.lblLongitudeSec);
    text(ui.lblSpeed, frame.lblSpeed);
    text(ui.gsXAxis, frame.gsXAxis);
    text(ui.gsYAxis, frame.gsYAxis);
    text(ui.gsZAxis, frame.gsZAxis);
    if (frame.speed)
        ui.speedView->setSpeed(*frame.speed);
    if (frame.compassDegrees && !mCompassImage.isNull()
        && ui.imgCompassMove->property("compassDegrees") != QVariant(*frame.compassDegrees)) {
        ui.imgCompassMove->setPixmap(
            QPixmap::fromImage(views::rotateIndividualImage(mCompassImage, *frame.compassDegrees)));
        ui.imgCompassMove->setProperty("compassDegrees", *frame.compassDegrees);
    }
    if (frame.imgLeftArrow)
        setPicture(ui.imgLeftArrow, *frame.imgLeftArrow);
    if (frame.imgRightArrow)
        setPicture(ui.imgRightArrow, *frame.imgRightArrow);
    if (frame.imgAcceleratingArrow)
        setPicture(ui.imgAcceleratingArrow, *frame.imgAcceleratingArrow);
    if (frame.imgDecceleratingArrow)
        setPicture(ui.imgDecceleratingArrow, *frame.imgDecceleratingArrow);
    if (frame.plotCursor)
        mPlot->updateScatterYAxis(*frame.plotCursor);
    // None leaves the marker where it is. To move it the old one is removed first, so that two do
    // not stand on the map together.
    switch (frame.marker) {
    case playback::MarkerAction::None:
        break;
    case playback::MarkerAction::Remove:
        mMap->removeCoordinateMakerAtGMap();
        break;
    case playback::MarkerAction::RemoveAndSet:
        mMap->removeCoordinateMakerAtGMap();
        mMap->setCurrentCoordinateAtGMap(frame.markerLatitude, frame.markerLongitude);
        break;
    }
}

// ---------------------------------------------------------------- preferences

void MyDocument::applySettings(const settings::PlayerSettings& next)
{
    // The differences are worked out while mSettings still holds the old values; after the
    // assignment below there would be nothing left to compare.
    const bool tilesChanged =
        next.tiles.urlTemplate != mSettings.tiles.urlTemplate || next.tiles.attribution != mSettings.tiles.attribution
        || next.tiles.maxZoom != mSettings.tiles.maxZoom || next.tiles.datum != mSettings.tiles.datum;
    const bool gapChanged = next.driveGapSeconds != mSettings.driveGapSeconds;
    const bool thresholdsChanged =
        next.thresholds.brakingG != mSettings.thresholds.brakingG
        || next.thresholds.accelerationG != mSettings.thresholds.accelerationG
        || next.thresholds.turnG != mSettings.thresholds.turnG || next.thresholds.impactG != mSettings.thresholds.impactG;
    mSettings = next;
    showUnits();
    showDriveTexts();
    // New thresholds change which events exist, so they are searched for again. Otherwise the
    // known ones are listed afresh, as the new settings may word them differently.
    if (thresholdsChanged)
        findDrivingEvents();
    else
        showEventRows();
    if (gapChanged && !mSummaries.empty()) {
        // The clips are known already: only how they group into drives changes.
        drives::CardScanResult known;
        known.clips = mSummaries;
        playlistScanFinished(known);
    }
    // The last numbers again, in the new units.
    playback::DisplayFrame again;
    // A frame with nothing but position and speed: applyFrame sets what a frame carries, so the
    // compass, arrows, plot and marker stay as they are.
    again.position = mLastPosition;
    again.speed = mLastSpeed;
    if (again.position || again.speed)
        applyFrame(again);
    mMapOverlay->setSettings(mSettings);
    if (tilesChanged && mMap) {
        // A fresh page takes the new tiles; the route comes back in their datum.
        std::vector<map::MapCall> calls{map::MapCall::LoadMap};
        const map::MapPlan plan = map::mapPlanForReading(*mReading, settings::shiftsPositionsForMap(mSettings.tiles));
        // The page must load before the route can be drawn on it, so LoadMap stands first in the
        // list. Without a route script the new page is left bare.
        if (plan.routeScript)
            calls.push_back(map::MapCall::SetRouteAtGMap);
        mMap->performMapCalls(calls, plan.routeScript);
    }
}

void MyDocument::showUnits()
{
    Ui::MyDocument& ui = *mUi;
    const playback::Units& units = mSettings.units;
    ui.lblSpeedUnit->setText(QString::fromLatin1(playback::speedUnitText(units.speed)));
    ui.speedView->setScale(units.speed == playback::SpeedUnit::MilesPerHour ? float(playback::kMaxMph)
                                                                            : views::kMaxGaugeSpeed,
                           QString::fromLatin1(playback::speedUnitText(units.speed)));
    // In other formats the minute and second labels disappear with their unit signs, so no old
    // digits stay beside the degrees.
    const bool dms = units.position == playback::PositionFormat::DegreesMinutesSeconds;
    for (QWidget* minuteOrSecond :
         {static_cast<QWidget*>(ui.lblLatitudeMin), static_cast<QWidget*>(ui.lblLatitudeMinUnit),
          static_cast<QWidget*>(ui.lblLatitudeSec), static_cast<QWidget*>(ui.lblLatitudeSecUnit),
          static_cast<QWidget*>(ui.lblLongitudeMin), static_cast<QWidget*>(ui.lblLongitudeMinUnit),
          static_cast<QWidget*>(ui.lblLongitudeSec), static_cast<QWidget*>(ui.lblLongitudeSecUnit)})
        minuteOrSecond->setVisible(dms);
}

// ---------------------------------------------------------------- plot data

unsigned MyDocument::numberOfRecordsForPlot(const QString& plotIdentifier)
{
    // The plot fetches its numbers through these two methods from whatever reading is current, and
    // a null pointer stands for no samples. A new reading therefore shows after the plot is drawn
    // again, which applyReading sees to.
    return views::numberOfRecordsForPlot(mReading->gsensor ? &*mReading->gsensor : nullptr, plotIdentifier);
}

double MyDocument::numberForPlot(const QString& plotIdentifier, unsigned field, unsigned recordIndex)
{
    return views::numberForPlot(mReading->gsensor ? &*mReading->gsensor : nullptr, plotIdentifier, field, recordIndex);
}

} // namespace tvx::document
