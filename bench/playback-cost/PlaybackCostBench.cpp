// playback_cost_bench [--seconds S] [--runs N] [--changes K] [--outputs LIST] [MOVIE...]
//
// CPU seconds over S seconds of playback (default 20) of the player's whole process tree
// (web engine helpers included) against mpv alone on the same movie and display, run in
// turn, N times each (default 3, medians printed); the peak resident memory of each tree;
// mpv's dropped frames in the player; and, after the playback, K changes of movie in the
// player (Page Down/Up): milliseconds from the key to the next movie's first frame and the
// longest stall of the GUI thread. Without MOVIE it makes the three movies it reports on:
// a 640x360 12 fps MJPEG drive like the demo, a 1920x1080 30 fps one (make-fixture) and a
// 1920x1080 30 fps H.264 movie (ffmpeg). LIST names the player's outputs to run (default
// "auto,opengl": the output this machine picks and the OpenGL widget composed by Qt).
// Run it under the display to measure, e.g. xvfb-run -s "-screen 0 1920x1080x24".

#include "PlayerRun.h"
#include "ProcessTree.h"

#include "map/WebEngineSetup.h"
#include "views/ApplicationAttributes.h"
#include "views/VideoOutput.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// What one run of one side yields. A cpu of -1 marks a run that was not measured; player stays
// empty for mpv and otherwise holds the output's name and the fields of the child's result line.
struct Sample {
    double cpu = -1.0;
    double peakMiB = 0.0;
    QJsonObject player;
};

// Drops negative values, which stand for missing figures, and gives -1 if none remain. With {9,
// -1, 7} the middle two are 7 and 9, so the answer is 8.
double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0.0; }), values.end());
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// True only if the program started, ended by itself within ten minutes and returned 0. Its error
// output goes straight through to ours.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Samples CPU over `seconds` once the process is under way; memory all along.
void measure(QProcess& process, double seconds, Sample* sample)
{
    const pid_t pid = pid_t(process.processId());
    // The processor time used so far is subtracted at the end, so start-up before this call is not
    // counted.
    const double start = tvx::bench::treeCpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds * 1000)) {
        // The peak is the highest of samples taken about 200 ms apart, roughly a hundred over 20
        // s; a shorter spike can fall between two of them.
        sample->peakMiB = std::max(sample->peakMiB, tvx::bench::treeResidentMiB(pid));
        QThread::msleep(200);
    }
    sample->cpu = tvx::bench::treeCpuSeconds(pid) - start;
}

// Runs mpv by itself in a window of the size asked for, which is the player's movie view as last
// reported. If mpv cannot be started the sample keeps its cpu of -1.
Sample measureMpv(const QString& movie, const QString& output, QSize size, double seconds)
{
    Sample sample;
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The user's own mpv settings are kept out and decoding stays in software, so the figures do
    // not hang on either. The null audio output comes last, for machines without sound, and
    // keep-open holds the process alive if the movie ends before the measuring does.
    mpv.start(QStringLiteral("mpv"),
              {QStringLiteral("--no-config"), QStringLiteral("--vo=") + output, QStringLiteral("--gpu-sw=yes"),
               QStringLiteral("--hwdec=no"), QStringLiteral("--ao=pipewire,pulse,alsa,null"),
               QStringLiteral("--really-quiet"), QStringLiteral("--keep-open=yes"),
               QStringLiteral("--geometry=%1x%2").arg(size.width()).arg(size.height()), movie});
    if (!mpv.waitForStarted(10000))
        return sample;
    // Two seconds for mpv to open the movie and settle before the first reading of its processor
    // time.
    QThread::msleep(2000);
    measure(mpv, seconds, &sample);
    // Asks mpv to quit and kills it only after ten seconds without an end. The last wait collects
    // the process before its QProcess goes out of scope.
    mpv.terminate();
    if (!mpv.waitForFinished(10000))
        mpv.kill();
    mpv.waitForFinished(5000);
    return sample;
}

// Starts this same program again with --play and follows its standard output: a line beginning
// with "playing" opens the measurement, and a "result" line, read after the child has ended,
// brings its own figures. viewSize is changed only when the first of these carries the size.
Sample measurePlayer(const QString& movie, const QString& output, double seconds, int changes, QSize* viewSize)
{
    Sample sample;
    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value inherited from the shell would override the automatic choice, so the variable is
    // taken out rather than left as it is.
    if (output == QLatin1String("auto"))
        environment.remove(QStringLiteral("TVX_VIDEO_OUTPUT"));
    else
        environment.insert(QStringLiteral("TVX_VIDEO_OUTPUT"), output);
    player.setProcessEnvironment(environment);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The player side plays a little longer than measured: its start-up is not counted.
    player.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--play"), movie, QStringLiteral("--seconds"), QString::number(seconds + 2.5),
                  QStringLiteral("--changes"), QString::number(changes)});
    QByteArray line;
    QElapsedTimer clock;
    clock.start();
    // Lines before "playing" are read and passed over. A wait of one second without output is no
    // failure while the child still runs; only its end or the 90 s limit gives up.
    while (!line.startsWith("playing") && clock.elapsed() < 90000) {
        if (player.canReadLine())
            line = player.readLine();
        else if (!player.waitForReadyRead(1000) && player.state() == QProcess::NotRunning)
            break;
    }
    // Nothing has been measured yet, so the sample goes back with a cpu of -1 and main turns that
    // into a failing status.
    if (!line.startsWith("playing")) {
        player.kill();
        player.waitForFinished(5000);
        return sample;
    }
    // A line "playing 960 540 NAME" gives a view of 960x540 and the output NAME. With fewer than
    // four words both are left unset here.
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() >= 4) {
        *viewSize = QSize(words.at(1).toInt(), words.at(2).toInt());
        sample.player.insert(QStringLiteral("output"), QString::fromUtf8(words.at(3)));
    }
    // With the default of 20 s the child is told to play 22.5 s: two seconds of settling and 20 of
    // measuring leave half a second over.
    QThread::msleep(2000);
    measure(player, seconds, &sample);
    // The movie changes come after the playback, so the limit grows with them: six changes allow
    // 60 + 66 = 126 s.
    player.waitForFinished(60000 + changes * 11000);
    while (player.canReadLine()) {
        const QByteArray out = player.readLine();
        if (out.startsWith("result ")) {
            // The seven characters of "result " are cut off and the rest is parsed as a JSON
            // object. Its fields are merged into the sample, replacing one of the same name.
            const QJsonObject result = QJsonDocument::fromJson(out.mid(7)).object();
            for (auto it = result.begin(); it != result.end(); ++it)
                sample.player.insert(it.key(), it.value());
        }
    }
    // A child that outlasts the limit is killed, but the processor time and memory already
    // measured are kept.
    if (player.state() != QProcess::NotRunning) {
        player.kill();
        player.waitForFinished(5000);
    }
    return sample;
}

// Medians of -1 and zeros give a dash instead of a number, so a side without figures never shows a
// false ratio; 3 over 2 prints as 1.50.
QString ratio(double a, double b)
{
    return a > 0.0 && b > 0.0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-");
}

} // namespace

int main(int argc, char** argv)
{
    // The program has two roles. With --play it is the player being measured; otherwise it starts
    // such children and mpv in turn and prints the table. The choice is made on the raw arguments
    // because the player needs its web engine and rendering set up before a QApplication exists,
    // while the measuring side makes do with a QCoreApplication.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--play") {
            tvx::map::prepareWebEngineEnvironment();
            tvx::views::prepareSoftwareRendering();
            tvx::views::setApplicationAttributes();
            QApplication app(argc, argv);
            // Has to follow the QApplication, which sets the user's locale; libmpv needs C number
            // formatting.
            std::setlocale(LC_NUMERIC, "C");
            QApplication::setOrganizationName(QStringLiteral("TVX Player"));
            QApplication::setApplicationName(QStringLiteral("tvx-player-bench"));
            QCommandLineParser parser;
            parser.addOptions({{"play", "", "FILE"}, {"seconds", "", "S"}, {"changes", "", "K"}});
            parser.process(app);
            return tvx::bench::runPlayer(parser.value("play"), parser.value("seconds").toDouble(),
                                         parser.value("changes").toInt());
        }
    }

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("CPU and memory of the player against mpv alone."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption("seconds", "Seconds of playback measured (default 20).", "S", "20");
    const QCommandLineOption runsOption("runs", "Runs of each (default 3).", "N", "3");
    const QCommandLineOption changesOption("changes", "Movie changes after each player run (default 6).", "K", "6");
    const QCommandLineOption outputsOption("outputs", "Player outputs, comma-separated (default auto,opengl).", "LIST",
                                           "auto,opengl");
    parser.addOptions({secondsOption, runsOption, changesOption, outputsOption});
    parser.addPositionalArgument("MOVIE", "Movies to play (default: the three made here).");
    parser.process(app);
    const double seconds = parser.value(secondsOption).toDouble();
    // Text that is no number converts to 0, which is raised to one run here; for the changes
    // below, 0 is a valid count and only negatives are lifted.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int changes = std::max(0, parser.value(changesOption).toInt());
    const QStringList outputs = parser.value(outputsOption).split(',', Qt::SkipEmptyParts);

    // Deletes the movies made here when main returns, so it has to live as long as the runs that
    // play them.
    QTemporaryDir dir;
    QStringList movies = parser.positionalArguments();
    if (movies.isEmpty()) {
        // For 20 s the movies are 35 s long, which covers the 22.5 s that the player child is
        // asked to play.
        const QString length = QString::number(int(seconds) + 15);
        const QString demo = dir.filePath("demo-640x360-12fps.MOV");
        const QString hd = dir.filePath("drive-1920x1080-30fps.MOV");
        const QString h264 = dir.filePath("plain-1920x1080-30fps-h264.mp4");
        std::fprintf(stderr, "making the movies...\n");
        // The commands run one after another, and the first that fails stops the rest.
        if (!run(TVX_MAKE_FIXTURE, {"--size", "640x360", "--fps", "12", "--duration", length, demo})
            || !run(TVX_MAKE_FIXTURE, {"--size", "1920x1080", "--fps", "30", "--duration", length, hd})
            || !run("ffmpeg", {"-v",
                               "error",
                               "-y",
                               "-f",
                               "lavfi",
                               "-i",
                               QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(length),
                               "-f",
                               "lavfi",
                               "-i",
                               QStringLiteral("sine=frequency=440:duration=%1").arg(length),
                               "-c:v",
                               "libx264",
                               "-preset",
                               "veryfast",
                               "-pix_fmt",
                               "yuv420p",
                               "-c:a",
                               "aac",
                               h264})) {
            std::fprintf(stderr, "The movies could not be made.\n");
            return 1;
        }
        movies = {demo, hd, h264};
    }

    int status = 0;
    for (const QString& movie : movies) {
        // Keyed by the name of the side, such as "player auto" or "mpv --vo=gpu", with one value
        // per run. The map keeps its keys sorted, so the mpv rows are printed above the player's.
        std::map<QString, std::vector<double>> cpu, memory, drops, keyToFrame, stalls;
        std::map<QString, QString> outputNames;
        // Used for mpv's window until a player run reports its view; later runs of the same movie
        // carry on with the last size reported.
        QSize viewSize(960, 540);
        for (int i = 0; i < runs; ++i) {
            // Player first: mpv then gets the movie view's size.
            for (const QString& output : outputs) {
                const Sample s = measurePlayer(movie, output, seconds, changes, &viewSize);
                const QString key = QStringLiteral("player ") + output;
                cpu[key].push_back(s.cpu);
                memory[key].push_back(s.peakMiB);
                // A field missing from the child's result becomes -1, so the median leaves it out
                // instead of counting it as zero.
                drops[key].push_back(s.player.value("droppedFrames").toDouble(-1.0));
                keyToFrame[key].push_back(s.player.value("keyToFirstFrameMedianMs").toDouble(-1.0));
                stalls[key].push_back(s.player.value("longestStallMs").toDouble(-1.0));
                outputNames[key] = s.player.value("output").toString();
                // One failed player run is enough for a failing exit status, but the remaining
                // runs go on and the table is still printed.
                if (s.cpu < 0.0)
                    status = 1;
            }
            for (const QString& vo : {QStringLiteral("gpu"), QStringLiteral("x11")}) {
                const Sample s = measureMpv(movie, vo, viewSize, seconds);
                cpu["mpv --vo=" + vo].push_back(s.cpu);
                memory["mpv --vo=" + vo].push_back(s.peakMiB);
            }
        }
        // The two mpv medians are the divisors of the ratio columns in every row, their own
        // included, so --vo=gpu shows 1.00 under /gpu.
        const double gpu = median(cpu["mpv --vo=gpu"]);
        const double x11 = median(cpu["mpv --vo=x11"]);
        std::printf("%s (view %dx%d, %d run%s of %.0f s)\n", qPrintable(QFileInfo(movie).fileName()), viewSize.width(),
                    viewSize.height(), runs, runs == 1 ? "" : "s", seconds);
        std::printf("  %-22s %8s %9s %8s %8s %8s %12s %10s\n", "", "CPU s", "peak MiB", "/gpu", "/x11", "dropped",
                    "key->frame", "stall ms");
        for (const auto& [key, values] : cpu) {
            const double c = median(values);
            const bool player = key.startsWith("player");
            const QString name = player && !outputNames[key].isEmpty() ? key + " (" + outputNames[key] + ")" : key;
            std::printf("  %-22s %8.2f %9.0f %8s %8s", qPrintable(name), c, median(memory[key]),
                        qPrintable(ratio(c, gpu)), qPrintable(ratio(c, x11)));
            // These columns exist only for the player. Dropped frames and key times are medians,
            // but the stall is the worst of all runs: 12, 60 and 15 ms print as 60, where a median
            // would hide it.
            if (player)
                std::printf(" %8.0f %10.0fms %10.0f", median(drops[key]), median(keyToFrame[key]),
                            *std::max_element(stalls[key].begin(), stalls[key].end()));
            std::printf("\n");
        }
        // Each movie takes minutes, so its finished table is pushed out at once even when the
        // output goes to a pipe or a file.
        std::fflush(stdout);
    }
    std::printf("goals: player / mpv --vo=gpu <= 1.5 at 1080p and <= 2 for the demo; key to first frame <= 100 ms "
                "(median); no stall over 50 ms during a change\n");
    // Missing the goals printed above does not change the status; only player runs without a
    // measurement do.
    return status;
}
