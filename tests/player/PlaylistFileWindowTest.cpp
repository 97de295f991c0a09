// The playlist file through the window: File > Save when the playlist does not fit (the old
// file stays as it was, the window says why in the system's words, and the playlist stays
// edited), and a playlist that names a file whose name is not valid UTF-8.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/KeyedArchive.h"
#include "document/LocalPath.h"
#include "document/MyDocument.h"
#include "tests/FileSizeLimit.h"

#include "ui_MyDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tvx::document::DocumentController;
using tvx::document::MyDocument;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList movies(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/media/sd/DCIM/Movie/2026_0101_120000_%1_front_camera.MOV")
                         .arg(i, 5, 10, QLatin1Char('0')));
    return paths;
}

// Ctrl+S on the shown window until the box appears or the file changes: another test on the
// same display may take the focus for a moment.
QMessageBox* pressSave(MyDocument& document, const std::function<bool()>& saved)
{
    QWidget* window = document.movieWindow();
    for (int attempt = 0; attempt < 5; ++attempt) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            continue;
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QMessageBox* box = nullptr;
        if (QTest::qWaitFor([&] { return (box = window->findChild<QMessageBox*>()) != nullptr || saved(); }, 500))
            return box;
    }
    return nullptr;
}

} // namespace

class PlaylistFileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aSaveThatDoesNotFitKeepsTheOldFileAndTheEdits_data();
    void aSaveThatDoesNotFitKeepsTheOldFileAndTheEdits();
    void aNameThatIsNotUtf8IsFoundAndSavedAsItIs();
    void onlyARegularFileOpensAsAPlaylist();
};

void PlaylistFileWindowTest::aSaveThatDoesNotFitKeepsTheOldFileAndTheEdits_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<qint64>("fileSizeLimit"); // 0: none
    QTest::addColumn<QString>("reason");
    // 800 movies: about 120 KB, of which the first write() takes 64 KB.
    QTest::newRow("disk full") << 800 << qint64(64 * 1024) << QStringLiteral("File too large");
    // What the reader would refuse is not written.
    QTest::newRow("more movies than a playlist holds")
        << int(tvx::document::KeyedArchive::kMaxPlaylistItems) << qint64(0)
        << QStringLiteral("It holds %1 movies, more than the %2 a playlist may hold")
               .arg(tvx::document::KeyedArchive::kMaxPlaylistItems + 10)
               .arg(tvx::document::KeyedArchive::kMaxPlaylistItems);
}

void PlaylistFileWindowTest::aSaveThatDoesNotFitKeepsTheOldFileAndTheEdits()
{
    QFETCH(int, added);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trip.tvxplaylist"));
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    document->addFiles(movies(10));
    QString error;
    QVERIFY2(document->writeToFile(path, &error), qPrintable(error));
    const QByteArray old = contents(path);

    document->addFiles(movies(added));
    QVERIFY(document->isDocumentEdited());
    QMessageBox* box = nullptr;
    {
        std::optional<FileSizeLimit> limit;
        if (fileSizeLimit > 0) {
            limit.emplace(rlim_t(fileSizeLimit));
            QVERIFY(limit->ok());
        }
        box = pressSave(*document, [&] { return contents(path) != old; });
    }
    QVERIFY2(box, "no message after Ctrl+S");
    QCOMPARE(box->text(), QStringLiteral("The playlist could not be saved as \"trip.tvxplaylist\": %1.").arg(reason));
    QVERIFY(box->isVisible());
    QCOMPARE(contents(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(document->isDocumentEdited());
    QVERIFY(document->movieWindow()->isWindowModified());
    box->close();
    QTRY_VERIFY(!document->movieWindow()->findChild<QMessageBox*>());

    if (fileSizeLimit == 0)
        return;
    // With room, the same key saves it.
    QVERIFY(!pressSave(*document, [&] { return contents(path) != old; }));
    QTRY_VERIFY(!document->isDocumentEdited());
    QVERIFY(!document->movieWindow()->isWindowModified());
    QCOMPARE(tvx::document::KeyedArchive::unarchivePlaylist(contents(path)).items.size(), 10 + added);
}

void PlaylistFileWindowTest::aNameThatIsNotUtf8IsFoundAndSavedAsItIs()
{
    // A drive movie whose name is not valid UTF-8, in a playlist that names its bytes.
    QTemporaryDir dir;
    const QByteArray movie = QFile::encodeName(dir.path()) + "/bad\xFF\xFE.MOV";
    {
        QFile fixture(fixturePath(QStringLiteral("drive10.MOV")));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray bytes = fixture.readAll();
        const int fd = ::open(movie.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    const QString playlist = dir.filePath(QStringLiteral("list.tvxplaylist"));
    {
        QFile file(playlist);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tvx::document::KeyedArchive::archivePlaylist(
            {tvx::document::PlaylistItem(tvx::document::LocalPath::toUrl(movie))}));
    }

    QPointer<FakeMovie> played;
    MyDocument document([&played](const QUrl& url) { return played = new FakeMovie(url); });
    document.setPresentsErrorsInDialogs(false);
    QString error;
    QVERIFY2(document.readFromFile(playlist, &error), qPrintable(error));
    QWidget* window = document.movieWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView* table = document.ui()->fileListTableView;
    const QRect row = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(document.selectedPlaylistIndexes().value_or(QList<int>{}), QList<int>{0});
    // The information panel and the reader find the file under its own bytes.
    QCOMPARE(document.ui()->fileLocation->text(), QFile::decodeName(movie));
    QVERIFY(document.ui()->fileSize->text() != QStringLiteral("---"));
    QCOMPARE(document.lastReading().outcome, tvx::telemetry::ReadingOutcome::Telemetry);
    QVERIFY(played);
    played->load(10.0);
    played->setTime(3.4);
    document.updateSelectedMovieCurrentTime();
    document.updateSelectedMovieCurrentTime();
    QVERIFY(document.ui()->lblSpeed->text() != QStringLiteral("---"));
    QVERIFY(document.lastPresentedError().isEmpty());

    // Saved again, the playlist still names those bytes.
    const QString again = dir.filePath(QStringLiteral("again.tvxplaylist"));
    QVERIFY2(document.writeToFile(again, &error), qPrintable(error));
    QFile saved(again);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const auto items = tvx::document::KeyedArchive::unarchivePlaylist(saved.readAll()).items;
    QCOMPARE(items.size(), 1);
    QCOMPARE(tvx::document::LocalPath::fromUrl(items.first().URL()), movie);
}

void PlaylistFileWindowTest::onlyARegularFileOpensAsAPlaylist()
{
    // An endless device would fill the memory and a pipe without a writer would wait for
    // ever: each is refused at once, and no window opens.
    QTemporaryDir dir;
    const QString zero = dir.filePath(QStringLiteral("zero.tvxplaylist"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString fifo = dir.filePath(QStringLiteral("pipe.tvxplaylist"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    DocumentController controller;
    controller.setExitHandler([](int) {});
    for (const QString& path : {zero, fifo}) {
        QString error;
        QVERIFY(!controller.openDocument(path, &error));
        QCOMPARE(
            error,
            QStringLiteral("The file \"%1\" could not be opened: Not a regular file.").arg(QFileInfo(path).fileName()));
    }
    QVERIFY(controller.documents().isEmpty());
}

TVX_PLAYER_TEST_MAIN(PlaylistFileWindowTest)
#include "PlaylistFileWindowTest.moc"
