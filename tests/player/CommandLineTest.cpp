// tvx-player's command line: the real program answers --help and --version without a
// display and refuses unknown options; what it opens is checked before any row is made
// (missing files are reported, folders are passed on to be scanned).

#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/MyDocument.h"
#include "document/PlayerCommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include "ui_MyDocument.h"

using tvx::document::parsePlayerCommandLine;
using tvx::document::PlayerCommandLine;

namespace {

// Creates an empty file, or empties one that is there; QFile closes it when it goes out of scope.
// A failed QVERIFY leaves only this helper: the failure is recorded, but the calling test runs on
// to its next line.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Two of the tests start the built program as a child process and read its streams and exit code;
// the other two call parsePlayerCommandLine() in this process, which lets them look at the parsed
// fields directly.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void programAnswersAndRefuses_data();
    void programAnswersAndRefuses();
    void programReportsAMissingFileAndGoesOn();
    void filesAreCheckedBeforeTheyBecomeRows();
    void aFolderIsHandedOnAsItIs();
};

// QTest pairs this with programAnswersAndRefuses() by the _data suffix and runs that slot once for
// each row. A column's name and type must match its QFETCH there.
void CommandLineTest::programAnswersAndRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withDisplay");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // what standard output holds ("": nothing)
    QTest::addColumn<QString>("err"); // what standard error holds ("": nothing)
    const QString usage = QStringLiteral("Usage: tvx-player [options] [FILE...]");
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << usage << QString();
    QTest::newRow("--help beside files") << QStringList{"a.MOV", "--help"} << false << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << "tvx-player 1.0\n" << QString();
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << "tvx-player 1.0\n" << QString();
    // The one row that runs with a display. The option is reported without its dashes, so --foo
    // gives 'foo', and the usage line has to follow the message directly. The existing file name
    // beside it does not rescue the command: the status is 2.
    QTest::newRow("an unknown option") << QStringList{"--foo", "a.MOV"} << true << 2 << QString()
                                       << "tvx-player: Unknown option 'foo'.\n" + usage;
}

void CommandLineTest::programAnswersAndRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDisplay);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess player;
    // Starts from the test's own environment, so that whatever else the program needs to run is
    // still set, and then changes only what concerns the display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Help and version are answered on a terminal with no display at all.
    if (withDisplay) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // This one goes too: a test run that is itself offscreen would hand the setting down, and
        // the program could then start its GUI without a display and hide that it needed one.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    player.setProcessEnvironment(environment);
    player.start(QStringLiteral(TVX_PLAYER_PROGRAM), arguments);
    // A program that opened a window instead of answering would not end by itself, so it fails
    // here after 30 seconds.
    QVERIFY(player.waitForFinished(30000));
    const QString stdoutText = QString::fromLocal8Bit(player.readAllStandardOutput());
    const QString stderrText = QString::fromLocal8Bit(player.readAllStandardError());
    // Compared before the exit code, because the code means something only for a process that
    // ended normally.
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), status);
    // Standard output has to begin with the expected text, as the help goes on after its usage
    // line. Standard error below need only contain it. An empty expectation is strict in both
    // cases: the stream must have stayed empty.
    if (out.isEmpty())
        QCOMPARE(stdoutText, QString());
    else
        QVERIFY2(stdoutText.startsWith(out), qPrintable(stdoutText));
    if (err.isEmpty())
        QCOMPARE(stderrText, QString());
    else
        QVERIFY2(stderrText.contains(err), qPrintable(stderrText));
    // The help says which arguments the player takes.
    if (out == QLatin1String("Usage: tvx-player [options] [FILE...]")) {
        QVERIFY(stdoutText.contains(QStringLiteral("FILE")));
        QVERIFY(stdoutText.contains(QStringLiteral("folder")));
        QVERIFY(stdoutText.contains(QStringLiteral("--version")));
    }
}

void CommandLineTest::programReportsAMissingFileAndGoesOn()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.MOV"));
    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The settings are looked up below the temporary folder, so the configuration of whoever runs
    // the test is neither read nor changed.
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
    // No map tiles from the network.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".config/TVX Player"))));
    {
        // The block closes the file, and so writes it out, before the program is started and reads
        // it.
        QFile settings(dir.filePath(QStringLiteral(".config/TVX Player/tvx-player.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nMapTileURL=\n");
    }
    player.setProcessEnvironment(environment);
    player.start(QStringLiteral(TVX_PLAYER_PROGRAM), {missing});
    QVERIFY(player.waitForStarted(10000));
    QString stderrText;
    const QString report = QStringLiteral("tvx-player: the file \"%1\" does not exist.").arg(missing);
    // Each read drains the pipe, so the pieces are joined until the usage line has come. A program
    // that ends early also stops the wait, which then fails on the checks below instead of using
    // up the 30 seconds.
    QVERIFY(QTest::qWaitFor(
        [&] {
            stderrText += QString::fromLocal8Bit(player.readAllStandardError());
            return stderrText.contains(QStringLiteral("Usage: tvx-player")) || player.state() == QProcess::NotRunning;
        },
        30000));
    QVERIFY2(stderrText.contains(report), qPrintable(stderrText));
    // It goes on without it: the player runs, with an empty playlist.
    QCOMPARE(player.state(), QProcess::Running);
    // The player would run until its window is closed. Waiting after the kill lets the process end
    // before its QProcess and the temporary folder are destroyed.
    player.kill();
    player.waitForFinished(10000);
}

void CommandLineTest::filesAreCheckedBeforeTheyBecomeRows()
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("drive.MOV"));
    touch(movie);
    const QString missing = dir.filePath(QStringLiteral("gone.MOV"));
    const QString dashed = dir.filePath(QStringLiteral("-dash.MOV"));
    touch(dashed);

    // The list is laid out like argv, with the program's name first. Neither that name nor the
    // "--" may turn up among the files, and the files that exist keep their order around the
    // missing one.
    PlayerCommandLine line = parsePlayerCommandLine({"tvx-player", movie, missing, "--", dashed});
    QCOMPARE(line.action, PlayerCommandLine::Action::Open);
    QCOMPARE(line.files, (QStringList{movie, dashed}));
    QVERIFY(!line.namedNoFile);
    QVERIFY(line.errors.startsWith(QStringLiteral("tvx-player: the file \"%1\" does not exist.\n").arg(missing)));
    QVERIFY(line.errors.contains(QStringLiteral("Usage: tvx-player")));

    // Only missing files: nothing to open, and not the demo either.
    line = parsePlayerCommandLine({"tvx-player", missing});
    QVERIFY(line.files.isEmpty());
    // This flag tells an empty list with a cause from a bare command line: it stays false when a
    // name was given but its file is missing, and is true for the program's name alone.
    QVERIFY(!line.namedNoFile);
    line = parsePlayerCommandLine({"tvx-player"});
    QVERIFY(line.namedNoFile);
    QVERIFY(line.errors.isEmpty());

    // What main() opens: rows for the files that are there, none for the missing one.
    tvx::document::DocumentController controller;
    // Takes the exit status and drops it, so that the controller cannot end the test process.
    controller.setExitHandler([](int) {});
    const auto opened = controller.openArguments(parsePlayerCommandLine({"tvx-player", movie, missing}).files);
    QCOMPARE(opened.size(), 1);
    // The movie is an empty file, so an error about it must not put a message box in front of the
    // table.
    opened.first()->setPresentsErrorsInDialogs(false);
    QTableView* table = opened.first()->ui()->fileListTableView;
    QVERIFY(QTest::qWaitForWindowExposed(table->window()));
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("drive.MOV"));
}

void CommandLineTest::aFolderIsHandedOnAsItIs()
{
    // A folder is a card, which the document scans for its movies: it is passed on whole,
    // in its place among the files.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("card"));
    QVERIFY(QDir().mkpath(folder));
    const QString movie = dir.filePath(QStringLiteral("a.MOV"));
    touch(movie);
    const PlayerCommandLine line = parsePlayerCommandLine({"tvx-player", movie, folder});
    // The folder is neither dropped as a non-file nor replaced by what it holds, and it counts as
    // present: no error is reported for it.
    QCOMPARE(line.files, (QStringList{movie, folder}));
    QVERIFY(line.errors.isEmpty());
}

TVX_PLAYER_TEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
