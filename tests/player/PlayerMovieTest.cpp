// The document with real movies played by libmpv: failed opens, the end of a movie
// moving on to the next item, rates and captures of the movie's own frames.

#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/KeyedArchive.h"
#include "document/MyDocument.h"
#include "playback/MpvMovie.h"
#include "views/MovieView.h"
#include "telemetry/TelemetryStore.h"

#include "ui_MyDocument.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;

namespace {

std::unique_ptr<MyDocument> documentWith(const QStringList& paths)
{
    auto document = std::make_unique<MyDocument>();
    document->setPresentsErrorsInDialogs(false);
    QList<PlaylistItem> items;
    for (const QString& path : paths)
        items.append(PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path)));
    document->setPlaylist(items);
    document->movieWindow()->resize(1280, 800);
    document->movieWindow()->show();
    return document;
}

QString label(MyDocument& document, const char* name)
{
    return document.movieWindow()->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

PlaylistIndexes row(int index)
{
    return PlaylistIndexes{QList<int>{index}};
}

// A web server on the loopback address that counts the connections made to it and
// answers each with "404".
class CountingServer : public QObject {
public:
    CountingServer()
    {
        mServer.listen(QHostAddress::LocalHost);
        connect(&mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = mServer.nextPendingConnection()) {
                ++requests;
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(mServer.serverPort()); }
    int requests = 0;

private:
    QTcpServer mServer;
};

void clickRow(QTableView* table, int row)
{
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// One second of silence as a WAV file: sound and no picture.
bool writeSilence(const QString& path)
{
    const quint32 rate = 8000, bytes = rate * 2;
    QByteArray data;
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](quint16 v) {
        data.append(char(v & 0xff));
        data.append(char(v >> 8));
    };
    data.append("RIFF");
    u32(36 + bytes);
    data.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2); // bytes a second
    u16(2);
    u16(16);
    data.append("data");
    u32(bytes);
    data.append(QByteArray(int(bytes), '\0'));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

class PlayerMovieTest : public QObject {
    Q_OBJECT
private slots:
    void init() { tvx::telemetry::resetTelemetryStoreForTesting(); }
    void failedOpensArePresented_data();
    void failedOpensArePresented();
    void endOfMovieMovesOn();
    void ratesMoveTheMovie();
    void captureHasTheMovieFrameSize();
    void everyFixtureLoadsOrFailsCleanly();
    void commandLineMoviesStartOneDocument();
    void aMovieThatFailsShowsNoTimesOfTheOneBefore();
    void onlyLocalFilesReachThePlayer_data();
    void onlyLocalFilesReachThePlayer();
    void aSoundFileSaysNoPicture();
    void rewindStopsAtTheStart();
    void changesOfMoviePlayInOneHandle();
};

void PlayerMovieTest::failedOpensArePresented_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("not a movie") << fixturePath("not-a-movie.MOV") << true;
    QTest::newRow("missing file") << fixturePath("no-such-drive.AVI") << false;
}

void PlayerMovieTest::failedOpensArePresented()
{
    QFETCH(QString, path);
    QFETCH(bool, fileExists);
    auto document = documentWith({fixturePath("drive10.MOV"), path});
    document->setSelectedPlaylistIndexes(row(0));
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovieDuration() > 0.0, 10000);
    QCOMPARE(label(*document, "fileDuration"), QStringLiteral("00:00:10"));

    QSignalSpy errors(document.get(), &MyDocument::errorPresented);
    document->setSelectedPlaylistIndexes(row(1));
    QVERIFY(errors.count() > 0 || errors.wait(10000));
    QCOMPARE(errors.count(), 1);
    const QString description = errors.at(0).at(0).toString();
    QVERIFY2(description.contains(QFileInfo(path).fileName()), qPrintable(description));
    // A file that has gone is named as such, with the whole path, not as a failed load.
    if (!fileExists)
        QCOMPARE(description, QStringLiteral("The movie file \"%1\" does not exist.").arg(path));
    QVERIFY(!document->selectedMovie());
    QVERIFY(!document->hasCheckMovieTimeTimer());
    QCOMPARE(document->selectedMovieDuration(), 0.0);
    if (fileExists) {
        QCOMPARE(label(*document, "fileLocation"), path);
        // The movie before has gone, and its duration with it.
        QCOMPARE(label(*document, "fileDuration"), QStringLiteral("---"));
    } else {
        QCOMPARE(label(*document, "fileLocation"), path);
        for (const char* name : {"fileCreatedDate", "fileDuration", "fileSize", "fileLocked"})
            QCOMPARE(label(*document, name), QStringLiteral("---"));
    }
    QCOMPARE(label(*document, "lblLatitudeHour"), QStringLiteral("---"));
    QCOMPARE(label(*document, "lblSpeed"), QStringLiteral("---"));
}

void PlayerMovieTest::endOfMovieMovesOn()
{
    auto document = documentWith({fixturePath("short.MOV"), fixturePath("short.AVI")});
    QSignalSpy selections(document.get(), &MyDocument::selectedPlaylistIndexesChanged);
    document->setSelectedPlaylistIndexes(row(0));
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedPlaylistIndexes() == row(1), 10000);
    QVERIFY(document->selectedMovieIsPlaying());
    QCOMPARE(document->selectedMovie()->url(), QUrl::fromLocalFile(fixturePath("short.AVI")));
    // The last item ends paused at its end and stays selected.
    QTRY_VERIFY_WITH_TIMEOUT(!document->selectedMovieIsPlaying(), 10000);
    QCOMPARE(document->selectedPlaylistIndexes(), row(1));
    QVERIFY(!document->ui()->playButton->isChecked());
    QVERIFY(document->selectedMovie());
    QVERIFY(document->selectedMovieCurrentTime() > 1.5);
}

void PlayerMovieTest::ratesMoveTheMovie()
{
    auto document = documentWith({fixturePath("drive10.MOV")});
    document->setSelectedPlaylistIndexes(row(0));
    document->setSelectedMovieCurrentTime(7.0);
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovieCurrentTime() > 7.2, 10000);
    // Rewind while playing: the published time falls.
    document->ui()->rewindButton->click();
    QCOMPARE(document->selectedMovie()->rate(), -2.5f);
    QTest::qWait(400);
    const double before = document->selectedMovieCurrentTime();
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovieCurrentTime() < before - 0.5, 3000);
    // Pause holds it.
    document->ui()->playButton->click();
    QCOMPARE(document->selectedMovie()->rate(), 0.0f);
    QTest::qWait(500);
    const double held = document->selectedMovieCurrentTime();
    QTest::qWait(600);
    QVERIFY(qAbs(document->selectedMovieCurrentTime() - held) < 0.05);
    // Mute and volume reach mpv.
    document->ui()->muteButton->click();
    QTRY_VERIFY(document->selectedMovie()->muted());
    document->ui()->volumeSlider->setValue(35);
    QTRY_VERIFY(qAbs(document->selectedMovie()->volume() - 0.35f) < 0.01f);
}

void PlayerMovieTest::captureHasTheMovieFrameSize()
{
    auto document = documentWith({fixturePath("drive10.AVI")});
    const QString file = document->capturePath();
    QFile::remove(file);
    document->setSelectedPlaylistIndexes(row(0));
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovieCurrentTime() > 0.5, 10000);
    QTRY_VERIFY_WITH_TIMEOUT((document->captureMovie(), QFile::exists(file)), 5000);
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("tiff"));
    QCOMPARE(reader.size(), QSize(320, 180));
}

void PlayerMovieTest::everyFixtureLoadsOrFailsCleanly()
{
    // Damaged and odd files one after another in one playlist: each one either loads
    // and plays with its telemetry or presents its error; none takes the player down.
    QDir dir(fixturePath(QString()));
    const QStringList files = dir.entryList({"*.MOV", "*.AVI"}, QDir::Files, QDir::Name);
    QVERIFY(files.size() > 10);
    QStringList paths;
    for (const QString& file : files)
        paths.append(dir.filePath(file));
    auto document = documentWith(paths);
    for (int i = 0; i < paths.size(); ++i) {
        QSignalSpy errors(document.get(), &MyDocument::errorPresented);
        document->setSelectedPlaylistIndexes(row(i));
        const bool settled =
            QTest::qWaitFor([&] { return errors.count() > 0 || document->selectedMovieCurrentTime() > 0.3; }, 10000);
        QVERIFY2(settled, qPrintable(files.at(i)));
        const bool failed = errors.count() > 0;
        // Text, and the first half of a movie without its header, are no movies to mpv.
        const bool broken = files.at(i).startsWith(QLatin1String("not-a-movie"))
                            || (files.at(i).startsWith(QLatin1String("truncated")) && files.at(i).endsWith(".MOV"));
        QVERIFY2(failed == broken, qPrintable(files.at(i) + QLatin1Char(' ') + document->lastPresentedError()));
        if (!failed) {
            QVERIFY2(document->selectedMovieDuration() > 0.0, qPrintable(files.at(i)));
            QCOMPARE(document->lastReading().reader,
                     files.at(i).endsWith(".MOV") ? std::string("mov") : std::string("avi"));
        }
    }
}

void PlayerMovieTest::commandLineMoviesStartOneDocument()
{
    tvx::document::DocumentController controller;
    controller.setExitHandler([](int) {});
    const auto opened = controller.openArguments({fixturePath("drive10.MOV"), fixturePath("short.AVI")});
    QCOMPARE(opened.size(), 1);
    MyDocument* document = opened.first();
    QCOMPARE(document->playlist().size(), 2);
    QVERIFY(!document->isDocumentEdited());
    QCOMPARE(document->selectedPlaylistIndexes(), row(0));
    QVERIFY(document->movieWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovieCurrentTime() > 0.3, 10000);
    QCOMPARE(label(*document, "fileDuration"), QStringLiteral("00:00:10"));
}

// A damaged AVI plays; the junk MOV chosen after it cannot be opened and shows none of the
// AVI's duration, frame rate or time.
void PlayerMovieTest::aMovieThatFailsShowsNoTimesOfTheOneBefore()
{
    auto document = documentWith({fixturePath("truncated.AVI"), fixturePath("not-a-movie.MOV")});
    QVERIFY(QTest::qWaitForWindowExposed(document->movieWindow()));
    QTableView* table = document->ui()->fileListTableView;
    clickRow(table, 0);
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovieCurrentTime() > 1.2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(label(*document, "fileFrameRate") != QStringLiteral("---"), 5000);
    QVERIFY(label(*document, "durationMovie") != QStringLiteral("00:00:00"));
    QVERIFY(label(*document, "currentTimeMovie") != QStringLiteral("00:00:00"));

    QSignalSpy errors(document.get(), &MyDocument::errorPresented);
    clickRow(table, 1);
    QVERIFY(errors.count() > 0 || errors.wait(10000));
    QVERIFY(!document->selectedMovie());
    QCOMPARE(label(*document, "fileLocation"), fixturePath("not-a-movie.MOV"));
    QCOMPARE(label(*document, "durationMovie"), QStringLiteral("00:00:00"));
    QCOMPARE(label(*document, "currentTimeMovie"), QStringLiteral("00:00:00"));
    QCOMPARE(label(*document, "fileDuration"), QStringLiteral("---"));
    QCOMPARE(label(*document, "fileFrameRate"), QStringLiteral("---"));
    QCOMPARE(document->ui()->movieSlider->maximum(), 0);
    QVERIFY(!document->ui()->playButton->isChecked());
}

// A playlist entry, however it came in, never makes the player fetch from a host or run
// a filter graph: entries whose path is an address or a protocol are refused before the
// player is made, and the content of a local file cannot name anything for it to open.
void PlayerMovieTest::onlyLocalFilesReachThePlayer_data()
{
    QTest::addColumn<QString>("entry");      // {address}: the server's; {escaped}: a quoted colon
    QTest::addColumn<QByteArray>("content"); // set: entry is a local file with this content
    QTest::newRow("web address in a file URL") << "file:http://{address}/drive.MOV" << QByteArray();
    QTest::newRow("host in a file URL") << "file://{address}/drive.MOV" << QByteArray();
    QTest::newRow("filter graph that fetches")
        << "file:av://lavfi:movie=http{escaped}//{escaped-address}/lavfi.MOV" << QByteArray();
    QTest::newRow("filter graph of its own") << "file:av://lavfi:testsrc" << QByteArray();
    QTest::newRow("m3u playlist") << "m3u.MOV" << QByteArray("#EXTM3U\nhttp://{address}/m3u.MOV\n");
    QTest::newRow("m3u playlist naming a filter graph")
        << "m3u-lavfi.MOV" << QByteArray("#EXTM3U\nav://lavfi:movie=http{escaped}//{escaped-address}/m3u-lavfi.MOV\n");
    QTest::newRow("pls playlist") << "pls.MOV"
                                  << QByteArray("[playlist]\nFile1=http://{address}/pls.MOV\nNumberOfEntries=1\n");
    QTest::newRow("edit list") << "edl.MOV" << QByteArray("# mpv EDL v0\nhttp://{address}/edl.MOV\n");
    QTest::newRow("stream list")
        << "hls.m3u8"
        << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://{address}/hls.ts\n#EXT-X-ENDLIST\n");
}

void PlayerMovieTest::onlyLocalFilesReachThePlayer()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, content);
    CountingServer server;
    QTemporaryDir dir;
    const auto withAddress = [&](QString text) {
        // A colon inside a filter's argument is quoted twice, for the graph and for the filter.
        const QString colon = QStringLiteral("\\\\:");
        QString escaped = server.address();
        escaped.replace(QLatin1Char(':'), colon);
        return text.replace(QStringLiteral("{address}"), server.address())
            .replace(QStringLiteral("{escaped-address}"), escaped)
            .replace(QStringLiteral("{escaped}"), colon);
    };
    QUrl url(withAddress(entry));
    if (!content.isNull()) {
        const QString path = dir.filePath(entry);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(withAddress(QString::fromLatin1(content)).toLatin1());
        file.close();
        url = QUrl::fromLocalFile(path);
    }
    // The entry comes from a playlist file, opened as the user opens one.
    const QString playlist = dir.filePath(QStringLiteral("drive.tvxplaylist"));
    {
        QFile file(playlist);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tvx::document::KeyedArchive::archivePlaylist({PlaylistItem::playlistItemWithURL(url)}));
    }
    tvx::document::DocumentController controller;
    controller.setExitHandler([](int) {});
    QString error;
    MyDocument* document = controller.openDocument(playlist, &error);
    QVERIFY2(document, qPrintable(error));
    document->setPresentsErrorsInDialogs(false);
    QVERIFY(QTest::qWaitForWindowExposed(document->movieWindow()));
    QCOMPARE(document->playlist().first().URL(), url);

    QSignalSpy errors(document, &MyDocument::errorPresented);
    QSignalSpy movies(document, &MyDocument::selectedMovieChanged);
    clickRow(document->ui()->fileListTableView, 0);
    QCOMPARE(document->selectedPlaylistIndexes(), row(0));
    QVERIFY2(errors.count() > 0 || errors.wait(10000), qPrintable(url.toString()));
    const QString description = errors.at(0).at(0).toString();
    QVERIFY(!document->selectedMovie());
    QVERIFY(!document->hasCheckMovieTimeTimer());
    if (content.isNull()) {
        // Refused before any player exists, and nothing read from what is no file here.
        QVERIFY2(description.contains(QStringLiteral("not a movie file on this computer"))
                     || description.contains(QStringLiteral("does not exist")),
                 qPrintable(description));
        QCOMPARE(movies.count(), 0);
        QCOMPARE(document->lastReading().outcome, tvx::telemetry::ReadingOutcome::Unreadable);
    } else {
        // The player is told of the failure as soon as the file itself is done with; what
        // the file names would be fetched after that, so give it the time to try.
        (void)QTest::qWaitFor([&] { return server.requests > 0; }, 1500);
    }
    QCOMPARE(server.requests, 0);
}

void PlayerMovieTest::aSoundFileSaysNoPicture()
{
    QTemporaryDir dir;
    const QString sound = dir.filePath("sound.wav");
    QVERIFY(writeSilence(sound));
    auto document = documentWith({fixturePath("drive10.MOV"), sound});
    QVERIFY(QTest::qWaitForWindowExposed(document->movieWindow()));
    auto* note = document->movieWindow()->findChild<QLabel*>(QStringLiteral("noPictureLabel"));
    QVERIFY(note);
    QTableView* table = document->ui()->fileListTableView;
    clickRow(table, 1);
    QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), 10000);
    QCOMPARE(document->selectedMovie()->hasVideo(), std::optional<bool>(false));
    clickRow(table, 0);
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovie()->hasVideo() == std::optional<bool>(true), 10000);
    QVERIFY(!note->isVisible());
}

void PlayerMovieTest::rewindStopsAtTheStart()
{
    auto document = documentWith({fixturePath("drive10.MOV")});
    QVERIFY(QTest::qWaitForWindowExposed(document->movieWindow()));
    document->setSelectedPlaylistIndexes(row(0));
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovieDuration() > 0.0, 10000);
    document->setSelectedMovieCurrentTime(2.0);
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovie()->currentTime().value_or(0.0) >= 2.0, 10000);
    QTest::mouseClick(document->ui()->rewindButton, Qt::LeftButton);
    QCOMPARE(document->selectedMovie()->rate(), -2.5f);
    // Back at the start the movie pauses, and the transport shows it.
    QTRY_VERIFY_WITH_TIMEOUT(!document->selectedMovieIsPlaying(), 15000);
    QVERIFY(document->selectedMovie()->currentTime().value_or(1.0) <= MyDocument::kStartTolerance);
    QCOMPARE(document->selectedMovie()->rate(), 0.0f);
    QVERIFY(!document->ui()->rewindButton->isChecked());
    QVERIFY(!document->ui()->playButton->isChecked());
    // Played again from there, it goes forward.
    QTest::mouseClick(document->ui()->playButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(document->selectedMovie()->currentTime().value_or(0.0) > 0.5, 10000);
}

void PlayerMovieTest::changesOfMoviePlayInOneHandle()
{
    // Page Down and Page Up go through the rows: each movie is loaded into the handle the
    // first one started, shows its own length and picture, and a damaged file in between
    // is presented and leaves the handle to the next.
    // Long enough that none ends (and moves on by itself) while it is checked.
    auto document = documentWith({fixturePath("drive10.MOV"), fixturePath("incident.MOV"),
                                  fixturePath("not-a-movie.MOV"), fixturePath("drive10.AVI")});
    QWidget* window = document->movieWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* view = document->movieView();
    document->setSelectedPlaylistIndexes(row(0));
    QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 0, 10000);
    auto* first = qobject_cast<tvx::playback::MpvMovie*>(document->selectedMovie());
    QVERIFY(first && first->handle());
    mpv_handle* const handle = first->handle();
    QVERIFY(showAndActivate(window));

    QSignalSpy errors(document.get(), &MyDocument::errorPresented);
    const struct {
        Qt::Key key;
        int row;
        double seconds; // 0: fails
    } steps[] = {{Qt::Key_PageDown, 1, 20.0}, {Qt::Key_PageDown, 2, 0.0}, {Qt::Key_PageDown, 3, 10.0},
                 {Qt::Key_PageUp, 2, 0.0},    {Qt::Key_PageUp, 1, 20.0},   {Qt::Key_PageUp, 0, 10.0}};
    for (const auto& step : steps) {
        const int before = errors.count();
        // The window's keys need it to be the active one, which other tests' windows on the
        // same display may take for a moment.
        QVERIFY(showAndActivate(window));
        QTest::keyClick(window, step.key);
        QCOMPARE(document->selectedPlaylistIndexes(), row(step.row));
        if (step.seconds == 0.0) {
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), before + 1, 10000);
            QVERIFY(!document->selectedMovie());
            continue;
        }
        auto* movie = qobject_cast<tvx::playback::MpvMovie*>(document->selectedMovie());
        QVERIFY(movie);
        QCOMPARE(movie->handle(), handle);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(document->selectedMovieDuration() - step.seconds) < 0.2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 0, 10000);
        QVERIFY(document->selectedMovieIsPlaying());
        QCOMPARE(errors.count(), before);
    }
}

TVX_PLAYER_TEST_MAIN(PlayerMovieTest)
#include "PlayerMovieTest.moc"
