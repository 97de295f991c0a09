#pragma once
// The application's documents: each playlist is a document with its own window. It
// gives every window its menus, names new playlists (Untitled, Untitled 2, ...), opens
// what the command line names (a playlist that is open already comes forward instead of
// opening twice) and closes: closing a window closes that document only, after offering
// to save it; the process ends when the last one has closed. Quitting offers every
// edited playlist first.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace tvx::document {

class MyDocument;

class DocumentController : public QObject {
    Q_OBJECT
public:
    // How the process ends (tests replace it); the default leaves the event loop.
    using ExitHandler = std::function<void(int status)>;
    // Asks whether to save an edited document before it closes (tests answer it).
    enum class SaveAnswer {
        Save,
        Discard,
        Cancel
    };
    using SaveQuestion = std::function<SaveAnswer(MyDocument& document)>;

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;

    void setExitHandler(ExitHandler handler) { mExit = std::move(handler); }
    void setSaveQuestion(SaveQuestion question) { mSaveQuestion = std::move(question); }

    QList<MyDocument*> documents() const;

    MyDocument* newDocument();
    // A playlist file as its document; null (and *error) when it cannot be read.
    MyDocument* openDocument(const QString& path, QString* error = nullptr);
    // The command line: playlist files open as their documents, movie files start one new
    // document with all of them in its playlist; the first movie starts playing.
    QList<MyDocument*> openArguments(const QStringList& arguments);

    bool saveDocument(MyDocument& document);
    bool saveDocumentAs(MyDocument& document);
    // Offers to save the document, then closes its window; the last one ends the process.
    // False when the user cancelled.
    bool closeDocument(MyDocument& document);
    // The open document of the playlist file at path, if any.
    MyDocument* documentForFile(const QString& path) const;

    static bool isPlaylistFile(const QString& path);

public slots:
    void showOpenPanel(MyDocument* relativeTo = nullptr);
    void quit();

private:
    MyDocument* adopt(MyDocument* document);
    void buildMenus(MyDocument& document);
    // The preferences over the document's window; what OK stores goes to every document.
    void showPreferences(MyDocument& document);
    bool askToSave(MyDocument& document);
    QString nextUntitledName() const;
    void discard(MyDocument& document);
    void showError(MyDocument* document, const QString& description);
    void showErrorOnFirstWindow(const QString& description);

    QList<QPointer<MyDocument>> mDocuments;
    ExitHandler mExit;
    SaveQuestion mSaveQuestion;
    bool mClosing = false;
};

} // namespace tvx::document
