// make-fixture: writes synthetic recorder movies (MOV or AVI by the file's extension)
// with the telemetry laid out where the recorder puts it.

#include "tools/make-fixture/CardSet.h"
#include "tools/make-fixture/FixtureSet.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

using namespace tvx::fixture;

namespace {

void print(const WrittenMovie& m)
{
    std::printf("wrote %s\n", qPrintable(describe(m)));
    // Flushed after each movie, so that a caller reading through a pipe sees the line at once and
    // not when the process ends.
    std::fflush(stdout);
}

// Hands back the exit status instead of exiting, so callers return its result. The status is 2 for
// a failed write as well as for a wrong argument.
int usageError(const QString& message)
{
    std::fprintf(stderr, "make-fixture: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Text is drawn into the pictures, which needs a GUI application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // before this line. A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-fixture"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes drive recorder movies with telemetry: make-fixture [options] FILE.MOV|FILE.AVI"));
    parser.addHelpOption();
    const QCommandLineOption duration("duration", "Length in whole seconds (default 10).", "S", "10");
    const QCommandLineOption fps("fps", "Frames per second (default 10).", "N", "10");
    const QCommandLineOption size("size", "Frame size (default 320x180).", "WxH", "320x180");
    const QCommandLineOption drive("drive", "city, highway, parked, incident or harsh (a hard brake and a sharp turn; default city).", "KIND", "city");
    const QCommandLineOption region("region", "tokyo, china (Shanghai) or taiwan (Taipei).", "REGION", "tokyo");
    const QCommandLineOption failing("failing-records", "Damage some records' check bytes.");
    const QCommandLineOption shuffle("shuffle", "MOV: shuffle each block and repeat older records.");
    const QCommandLineOption startSequence("start-sequence", "Counter of the first fix, 0-255.", "N", "0");
    const QCommandLineOption farFirst("far-first-fix", "Put the first fix 8 degrees north of the drive.");
    const QCommandLineOption noFix("no-fix", "Every record without a fix (status V).");
    const QCommandLineOption noTelemetry("no-telemetry", "A plain movie without telemetry.");
    const QCommandLineOption chance("chance-records",
                                    "A plain movie whose data holds two records that pass the check by chance.");
    const QCommandLineOption startTime("start-time", "UTC start, e.g. 2026-05-17T09:30:00.", "ISO");
    const QCommandLineOption rate("rate", "Sound sample rate (default 8000).", "HZ", "8000");
    const QCommandLineOption channels("channels", "Sound channels, 1 or 2.", "N", "1");
    const QCommandLineOption littleEndian("little-endian", "MOV: 'sowt' sound instead of 'twos'.");
    const QCommandLineOption quality("quality", "JPEG quality 1-100 (default 75).", "Q", "75");
    const QCommandLineOption demo("demo", "Write the one-minute demo drive as DIR/demo.MOV and DIR/demo.AVI.", "DIR");
    const QCommandLineOption set("fixture-set", "Write the documented test fixtures into DIR.", "DIR");
    const QCommandLineOption card("card", "Write a recorder's card of several drives into DIR.", "DIR");
    const QCommandLineOption clipRun("clip-run", "Write --count consecutive one-minute clips into DIR.", "DIR");
    const QCommandLineOption count("count", "Clips for --clip-run (default 500).", "N", "500");
    // The parser knows only the options added here. One that is declared above but left out of
    // this list would be refused as unknown.
    for (const auto* o : {&duration, &fps,   &size,        &drive,  &region,    &failing, &shuffle,  &startSequence,
                          &farFirst, &noFix, &noTelemetry, &chance, &startTime, &rate,    &channels, &littleEndian,
                          &quality,  &demo,  &set,         &card,   &clipRun,   &count})
        parser.addOption(*o);
    parser.addPositionalArgument("FILE", "Movie to write; .MOV or .AVI.");
    // Ends the process itself on --help or an unknown option, so the code below runs only with
    // options the parser accepted.
    parser.process(app);

    QString error;
    // The modes that write into a directory are tried in a fixed order, and the first one present
    // wins: --fixture-set, --card, --clip-run, --demo. Each returns before the single-movie
    // options are read, so --fps or --size changes nothing there.
    if (parser.isSet(set)) {
        if (!writeFixtureSet(parser.value(set), print, &error))
            return usageError(error);
        return 0;
    }
    if (parser.isSet(card)) {
        if (!writeCard(parser.value(card), print, &error))
            return usageError(error);
        return 0;
    }
    if (parser.isSet(clipRun)) {
        bool good = false;
        const int n = parser.value(count).toInt(&good);
        // Text such as "abc" fails through good, while 0 and negative numbers do convert and need
        // the second test.
        if (!good || n < 1)
            return usageError(QStringLiteral("--count needs a whole number above 0"));
        if (!writeClipRun(parser.value(clipRun), n, 60, {}, &error))
            return usageError(error);
        return 0;
    }
    if (parser.isSet(demo)) {
        if (!writeDemo(parser.value(demo), print, &error))
            return usageError(error);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    // No name and several names are both refused, since one run in this mode writes one movie.
    if (files.size() != 1)
        return usageError(QStringLiteral("give one FILE.MOV or FILE.AVI (or --demo DIR / --fixture-set DIR)"));

    FixtureOptions o;
    bool ok = true;
    // Reads an option as a whole number. A bad value does not return at once: it clears ok and
    // sets error, and the check after the last call ends the run. With --fps 12.5 the message is
    // "--fps needs a whole number"; when several values are bad, it names the last one read.
    auto number = [&](const QCommandLineOption& opt) {
        bool good = false;
        const int v = parser.value(opt).toInt(&good);
        if (!good) {
            ok = false;
            error = QStringLiteral("--%1 needs a whole number").arg(opt.names().first());
        }
        return v;
    };
    o.durationSeconds = number(duration);
    o.fps = number(fps);
    o.startSequence = number(startSequence);
    o.sampleRate = number(rate);
    o.channels = number(channels);
    o.jpegQuality = number(quality);
    // Must stay ahead of any use of the numbers, because a value that failed to convert has been
    // stored as 0.
    if (!ok)
        return usageError(error);
    // The anchors make the whole text count: 640x360 gives 640 and 360, while 640X360, 640x and
    // -640x360 are refused.
    const auto sizeMatch = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(parser.value(size));
    if (!sizeMatch.hasMatch())
        return usageError(QStringLiteral("--size needs WxH, e.g. 640x360"));
    o.frameSize = QSize(sizeMatch.captured(1).toInt(), sizeMatch.captured(2).toInt());
    // Lower-cased first, so City and CITY are accepted too. An unknown word is an error and does
    // not fall back to the default drive.
    const QString kind = parser.value(drive).toLower();
    if (kind == "city")
        o.drive = DriveKind::City;
    else if (kind == "highway")
        o.drive = DriveKind::Highway;
    else if (kind == "parked")
        o.drive = DriveKind::Parked;
    else if (kind == "incident")
        o.drive = DriveKind::Incident;
    else if (kind == "harsh")
        o.drive = DriveKind::Harsh;
    else
        return usageError(QStringLiteral("--drive is city, highway, parked, incident or harsh"));
    const QString where = parser.value(region).toLower();
    if (where == "tokyo")
        o.region = Region::Tokyo;
    else if (where == "china")
        o.region = Region::China;
    else if (where == "taiwan")
        o.region = Region::Taiwan;
    else
        return usageError(QStringLiteral("--region is tokyo, china or taiwan"));
    // Without the option, startTime keeps the default set in FixtureOptions.
    if (parser.isSet(startTime)) {
        QDateTime t = QDateTime::fromString(parser.value(startTime), Qt::ISODate);
        if (!t.isValid())
            return usageError(QStringLiteral("--start-time needs an ISO date and time"));
        // A time written without a zone parses as local time. Changing only the time spec keeps
        // the clock reading, so 09:30:00 means 09:30 UTC on any machine. A time with an offset
        // skips this step and is converted below: 09:30+09:00 becomes 00:30 UTC.
        if (t.timeSpec() == Qt::LocalTime)
            t.setTimeSpec(Qt::UTC);
        o.startTime = t.toUTC();
    }
    o.failingRecords = parser.isSet(failing);
    o.shuffle = parser.isSet(shuffle);
    o.farFirstFix = parser.isSet(farFirst);
    o.noFix = parser.isSet(noFix);
    o.chanceRecords = parser.isSet(chance);
    // Chance records belong in a plain movie, so --chance-records turns the telemetry off even
    // when --no-telemetry is not given.
    o.noTelemetry = parser.isSet(noTelemetry) || o.chanceRecords;
    o.littleEndianSound = parser.isSet(littleEndian);

    WrittenMovie m;
    // The summary is printed only after a successful write; on failure the reason goes to stderr
    // and the status is 2.
    if (!writeMovie(files.first(), o, &m, &error))
        return usageError(error);
    print(m);
    return 0;
}
