/*
 * Keeps the list of open documents and carries each one from creation to removal. New and opened
 * documents alike pass through adopt, which takes ownership, builds the menus, connects the close
 * request and shows the window. Closing and quitting first ask about unsaved changes, then hand
 * the document to discard, which takes it off the list and deletes it later. The flag mClosing is
 * shared by both, so that no second close begins while a question is on screen.
 */
#include "document/DocumentController.h"
#include "document/DocumentExports.h"

#include "document/DocumentWindow.h"
#include "document/ErrorBox.h"
#include "document/MovieFileTypes.h"
#include "document/MyDocument.h"
#include "document/PreferencesDialog.h"
#include "document/RouteColourAction.h"
#include "document/WindowLayout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

namespace tvx::document {

namespace {

QString playlistFilter()
{
    return QStringLiteral("TVX Player playlists (*.%1)").arg(QString::fromLatin1(MyDocument::kFileExtension));
}

} // namespace

DocumentController::DocumentController(QObject* parent) : QObject(parent)
{
    // QCoreApplication::exit only tells the event loop to return, so the code after a call of
    // mExit still runs, such as the return at the end of closeDocument.
    mExit = [](int status) { QCoreApplication::exit(status); };
}

DocumentController::~DocumentController()
{
    // The documents are children of this object, but QObject would delete them only after the
    // members here are gone. A document that has already been deleted reads as null, and deleting
    // null does nothing.
    for (const QPointer<MyDocument>& document : mDocuments)
        delete document.data();
}

// Hands out a new list of plain pointers without the documents already deleted, so a caller such
// as quit can walk it while discard takes entries out of mDocuments.
QList<MyDocument*> DocumentController::documents() const
{
    QList<MyDocument*> list;
    for (const QPointer<MyDocument>& document : mDocuments)
        if (document)
            list.append(document);
    return list;
}

// The suffix decides first, without touching the disk, so a missing file with a playlist's name
// still counts. Otherwise the first eight bytes must be the binary property list header; a shorter
// file, or one that cannot be opened, is no playlist.
bool DocumentController::isPlaylistFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().compare(QString::fromLatin1(MyDocument::kFileExtension), Qt::CaseInsensitive) == 0)
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8) == "bplist00";
}

MyDocument* DocumentController::adopt(MyDocument* document)
{
    document->setParent(this);
    mDocuments.append(document);
    buildMenus(*document);
    connect(document, &MyDocument::closeRequested, this, [this, document] { closeDocument(*document); });
    DocumentWindow* window = document->movieWindow();
    // The list holds the new document by now, so the first window moves by 0 pixels, the second by
    // 28 and the eighth by 196; the ninth starts again at 0.
    const int cascade = 28 * int((mDocuments.size() - 1) % 8);
    window->move(window->pos() + QPoint(cascade, cascade));
    window->show();
    return document;
}

QString DocumentController::nextUntitledName() const
{
    // The lowest number no open untitled playlist uses; the first is plain "Untitled".
    QSet<QString> taken;
    // A document that has a file does not hold an untitled name, so its number is free again.
    for (MyDocument* document : documents())
        if (document->filePath().isEmpty())
            taken.insert(document->playlistName());
    QString name = QStringLiteral("Untitled");
    // With "Untitled" and "Untitled 3" open, the loop stops at n = 2 and gives "Untitled 2".
    for (int n = 2; taken.contains(name); ++n)
        name = QStringLiteral("Untitled %1").arg(n);
    return name;
}

MyDocument* DocumentController::newDocument()
{
    auto* document = new MyDocument;
    // Named before adopt puts it on the list; afterwards the document would count among those
    // whose names are taken.
    document->setUntitledName(nextUntitledName());
    return adopt(document);
}

MyDocument* DocumentController::documentForFile(const QString& path) const
{
    const QFileInfo wanted(path);
    // The canonical path resolves symbolic links, so two ways to the same file match. It is empty
    // when the file does not exist, and then the absolute paths are compared instead.
    const QString canonical = wanted.canonicalFilePath();
    for (MyDocument* document : documents()) {
        if (document->filePath().isEmpty())
            continue;
        const QFileInfo open(document->filePath());
        if (canonical.isEmpty() ? open.absoluteFilePath() == wanted.absoluteFilePath()
                                : open.canonicalFilePath() == canonical)
            return document;
    }
    return nullptr;
}

MyDocument* DocumentController::openDocument(const QString& path, QString* error)
{
    if (MyDocument* open = documentForFile(path)) {
        // One window per playlist: the one already open comes forward.
        QWidget* window = open->movieWindow();
        window->show();
        window->raise();
        window->activateWindow();
        return open;
    }
    auto* document = new MyDocument;
    QString why;
    // Read before adopt, so a file that cannot be read shows no window and joins no list, and the
    // document can be deleted at once.
    if (!document->readFromFile(path, &why)) {
        delete document;
        if (error)
            *error = why;
        return nullptr;
    }
    return adopt(document);
}

QList<MyDocument*> DocumentController::openArguments(const QStringList& arguments)
{
    QList<MyDocument*> opened;
    QStringList movies;
    QStringList folders;
    for (const QString& argument : arguments) {
        // A missing file named as a playlist is a playlist that cannot be read, not a movie.
        const QFileInfo info(argument);
        // An existing folder goes to the scan. An existing file is a playlist by suffix or header,
        // a missing one by suffix alone, since its header cannot be read. What is left, missing
        // files with other names included, goes in as a movie.
        if (info.isDir()) {
            folders.append(info.absoluteFilePath());
        } else if ((info.isFile() || !info.exists()) && isPlaylistFile(argument)) {
            QString error;
            if (MyDocument* document = openDocument(argument, &error))
                opened.append(document);
            else
                showErrorOnFirstWindow(error);
        } else {
            movies.append(argument);
        }
    }
    if (!movies.isEmpty()) {
        MyDocument* document = newDocument();
        document->addFiles(movies);
        // Cleared after the files are added, so that closing a playlist made from the command line
        // does not ask to save it.
        document->setDocumentEdited(false);
        document->setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{0}});
        opened.append(document);
    }
    if (!folders.isEmpty()) {
        // A folder is a card: its movies are found and read in the background and join the
        // playlist of the movies named beside it, in the order they were recorded.
        MyDocument* document = movies.isEmpty() ? newDocument() : opened.last();
        // When movies were named too, opened.last() is the document just made for them and is in
        // the list already.
        if (movies.isEmpty())
            opened.append(document);
        // The scan ends after this method has returned, so the edited flag is cleared from its
        // signal. The connection is made before the scan starts and serves once; a folder the user
        // adds later leaves the flag alone.
        connect(
            document, &MyDocument::folderScanFinished, document, [document] { document->setDocumentEdited(false); },
            Qt::SingleShotConnection);
        document->openFolders(folders, movies.isEmpty());
    }
    return opened;
}

void DocumentController::showOpenPanel(MyDocument* relativeTo)
{
    QWidget* parent = relativeTo ? relativeTo->movieWindow() : nullptr;
    const QStringList paths = QFileDialog::getOpenFileNames(parent, QStringLiteral("Open"), QString(),
                                                            playlistFilter() + QStringLiteral(";;") + movieNameFilter()
                                                                + QStringLiteral(";;All files (*)"));
    // The choice is treated like a command line: each playlist gets its own window, and all movies
    // chosen together share one new document.
    if (!paths.isEmpty())
        openArguments(paths);
}

// False means that nothing was saved, by an error or a cancelled file dialog. askToSave passes
// that on, which keeps the document open.
bool DocumentController::saveDocument(MyDocument& document)
{
    if (document.filePath().isEmpty())
        return saveDocumentAs(document);
    QString error;
    if (!document.writeToFile(document.filePath(), &error)) {
        showError(&document, error);
        return false;
    }
    return true;
}

bool DocumentController::saveDocumentAs(MyDocument& document)
{
    const QString start = document.filePath().isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                                    + document.playlistName() + QLatin1Char('.')
                                    + QString::fromLatin1(MyDocument::kFileExtension)
                              : document.filePath();
    QString path =
        QFileDialog::getSaveFileName(document.movieWindow(), QStringLiteral("Save Playlist"), start, playlistFilter());
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QString::fromLatin1(MyDocument::kFileExtension);
    QString error;
    if (!document.writeToFile(path, &error)) {
        showError(&document, error);
        return false;
    }
    return true;
}

// True means that the document may close: it was not edited, it has been saved, or its changes are
// given up.
bool DocumentController::askToSave(MyDocument& document)
{
    if (!document.isDocumentEdited())
        return true;
    SaveAnswer answer = SaveAnswer::Cancel;
    if (mSaveQuestion) {
        answer = mSaveQuestion(document);
    } else {
        document.movieWindow()->raise();
        const QString name = document.playlistName();
        const auto button = QMessageBox::question(
            document.movieWindow(), QString::fromLatin1(MyDocument::kDisplayName),
            QStringLiteral("Do you want to save the changes made to the playlist \"%1\"?").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        // Any result other than Save and Discard counts as Cancel, so dismissing the box loses
        // nothing.
        answer = button == QMessageBox::Save      ? SaveAnswer::Save
                 : button == QMessageBox::Discard ? SaveAnswer::Discard
                                                  : SaveAnswer::Cancel;
    }
    switch (answer) {
    case SaveAnswer::Save:
        return saveDocument(document);
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    // The switch covers each SaveAnswer; a value outside the enum would end here and keep the
    // document open.
    return false;
}

bool DocumentController::closeDocument(MyDocument& document)
{
    // The question runs an event loop of its own, in which another close request can arrive. It is
    // refused here instead of opening a second question.
    if (mClosing)
        return false;
    mClosing = true;
    const bool go = askToSave(document);
    mClosing = false;
    if (!go)
        return false;
    // The window closed by the user leaves its arrangement for the next start.
    document.windowLayout()->save();
    // discard takes the document off the list at once, although the object lives on until the
    // event loop deletes it; the test for the last document relies on that.
    discard(document);
    if (documents().isEmpty())
        mExit(0);
    return true;
}

void DocumentController::discard(MyDocument& document)
{
    document.setSelectedPlaylistIndexes(PlaylistIndexes{QList<int>{}});
    document.movieWindow()->hide();
    mDocuments.removeAll(QPointer<MyDocument>(&document));
    // Not at once: the close may come from the document's own window or menu.
    document.deleteLater();
}

void DocumentController::quit()
{
    if (mClosing)
        return;
    // Every edited playlist is offered before anything closes; a cancel keeps them all.
    mClosing = true;
    bool go = true;
    // After the first cancel the remaining documents are passed over without a question.
    for (MyDocument* document : documents())
        if (go)
            go = askToSave(*document);
    mClosing = false;
    if (!go)
        return;
    const QList<MyDocument*> all = documents();
    // One arrangement is kept for the next start: that of the active window, or of the first
    // document when no window is active.
    if (!all.isEmpty()) {
        MyDocument* active = all.first();
        for (MyDocument* document : all)
            if (document->movieWindow()->isActiveWindow())
                active = document;
        active->windowLayout()->save();
    }
    for (MyDocument* document : all)
        discard(*document);
    mExit(0);
}

void DocumentController::showError(MyDocument* document, const QString& description)
{
    QWidget* parent = document ? document->movieWindow() : nullptr;
    ErrorBox::present(QString::fromLatin1(MyDocument::kDisplayName), description, parent);
}

void DocumentController::showErrorOnFirstWindow(const QString& description)
{
    // The window that the error belongs on may not exist yet: the command line's
    // documents, or the empty one made when none opened, are made after this returns.
    // Shown on its own, the box would lie hidden behind them. It goes on the active
    // document's window, else on the first.
    QTimer::singleShot(0, this, [this, description] {
        // Looked up when the timer fires, not when the error occurred, so documents made in
        // between are found. With none open the box has no parent.
        const QList<MyDocument*> open = documents();
        MyDocument* owner = open.isEmpty() ? nullptr : open.first();
        for (MyDocument* document : open)
            if (document->movieWindow()->isActiveWindow())
                owner = document;
        showError(owner, description);
    });
}

void DocumentController::showPreferences(MyDocument& document)
{
    // Window-modal and not waited for: the player plays on behind it.
    auto* dialog = new PreferencesDialog(document.playerSettings(), document.movieWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The documents are listed when the settings are chosen, so one opened while the dialog was up
    // gets them too.
    connect(dialog, &PreferencesDialog::settingsChosen, this, [this](const settings::PlayerSettings& chosen) {
        for (MyDocument* open : documents())
            open->applySettings(chosen);
    });
    dialog->open();
}

void DocumentController::buildMenus(MyDocument& document)
{
    DocumentWindow* window = document.movieWindow();
    QMenuBar* bar = window->menuBar();
    MyDocument* doc = &document;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"), QKeySequence::New, this, [this] { newDocument(); });
    file->addAction(QStringLiteral("&Open…"), QKeySequence::Open, this, [this, doc] { showOpenPanel(doc); });
    file->addAction(QStringLiteral("&Add Movies…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), doc,
                    [doc] { doc->addPlaylistItem(); });
    QAction* openFolder =
        file->addAction(QStringLiteral("Open &Folder…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), doc,
                        [doc] { doc->chooseFolder(); });
    openFolder->setObjectName(QStringLiteral("openFolderAction"));
    file->addSeparator();
    file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this, doc] { saveDocument(*doc); });
    // Outside KDE and GNOME Qt knows no keys for Save As; users still expect Ctrl+Shift+S.
    const QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    QAction* saveAs = file->addAction(QStringLiteral("Save &As…"), this, [this, doc] { saveDocumentAs(*doc); });
    saveAs->setShortcuts(saveAsKeys.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}
                                              : saveAsKeys);
    file->addSeparator();
    document.exports()->addMenu(*file);
    file->addSeparator();
    file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, [this, doc] { closeDocument(*doc); });
    file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, this, &DocumentController::quit);

    // The keys of these are the window's own shortcuts; the menu only names them.
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    // Qt shows the text after the tab in the shortcut column without binding the key, so it does
    // not clash with the window's shortcut.
    edit->addAction(QStringLiteral("&Copy\tCtrl+C"), doc, &MyDocument::copy);
    edit->addAction(QStringLiteral("&Paste\tCtrl+V"), doc, &MyDocument::paste);
    edit->addAction(QStringLiteral("&Delete\tDel"), doc, &MyDocument::deleteSelectedRows);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Move &Up\tAlt+Up"), doc, [doc] { doc->moveSelectedRows(-1); });
    edit->addAction(QStringLiteral("Move Do&wn\tAlt+Down"), doc, [doc] { doc->moveSelectedRows(1); });
    edit->addSeparator();
    QAction* preferences =
        edit->addAction(QStringLiteral("Pre&ferences…"), this, [this, doc] { showPreferences(*doc); });
    preferences->setObjectName(QStringLiteral("preferencesAction"));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setMenuRole(QAction::PreferencesRole);

    QMenu* playback = bar->addMenu(QStringLiteral("&Playback"));
    playback->addAction(QStringLiteral("Play / Pause\tSpace"), doc, [doc] {
        // The flag is flipped first, and play() is called for both directions, to pause as well as
        // to start.
        doc->setSelectedMovieIsPlaying(!doc->selectedMovieIsPlaying());
        doc->play();
    });
    playback->addAction(QStringLiteral("Back 5 Seconds\tLeft"), doc, [doc] { doc->stepSeconds(-5.0); });
    playback->addAction(QStringLiteral("Forward 5 Seconds\tRight"), doc, [doc] { doc->stepSeconds(5.0); });
    playback->addAction(QStringLiteral("Previous Movie\tPgUp"), doc, [doc] { doc->previousPlayList(); });
    playback->addAction(QStringLiteral("Next Movie\tPgDown"), doc, [doc] { doc->nextPlayList(); });
    playback->addAction(QStringLiteral("Next Event\tE"), doc, &MyDocument::nextEvent);
    playback->addAction(QStringLiteral("Previous Event\tShift+E"), doc, &MyDocument::previousEvent);
    playback->addAction(QStringLiteral("Volume Up\tCtrl+Up"), doc, [doc] { doc->stepVolume(0.1f); });
    playback->addAction(QStringLiteral("Volume Down\tCtrl+Down"), doc, [doc] { doc->stepVolume(-0.1f); });
    playback->addSeparator();
    playback->addAction(QStringLiteral("Capture Frame"), doc, [doc] { doc->captureMovie(); });
    playback->addAction(QStringLiteral("Full Screen\tF11"), doc, [doc] { doc->toggleFullscreen(); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    document.windowLayout()->addPanelActions(*view);
    addRouteColourAction(*view, *this, document);
}

} // namespace tvx::document
