/*
 * Builds the list of test movies and writes it out as files in one folder. fixtureSet() pairs a
 * name and a description with options; writeFixtureSet() writes the demo first, then passes each
 * entry to writeMovie(), which picks the AVI or MOV writer from the path and describes the result
 * from the WrittenMovie that the writer filled. The truncated copies are cut from drive10.MOV and
 * drive10.AVI after that loop, so both names must stay in the set. The first failure ends the run
 * and leaves the files written so far in place.
 */
#include "tools/make-fixture/FixtureSet.h"

#include "tools/make-fixture/MovieWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tvx::fixture {
namespace {

// Starts from the FixtureOptions defaults and lowers the picture work: 10 s at 5 frames a second
// is 50 pictures of 160x90, each a quarter of the default 320x180 area. Entries then change just
// the options their movie is about.
FixtureOptions small(int seconds)
{
    FixtureOptions o;
    o.durationSeconds = seconds;
    o.fps = 5;
    o.frameSize = QSize(160, 90);
    return o;
}

} // namespace

std::vector<FixtureSpec> fixtureSet()
{
    std::vector<FixtureSpec> set;
    // The options come in by value and are stored as a copy, so one object can serve both a MOV
    // and an AVI entry, and changing it later does not alter entries already added.
    auto add = [&set](const QString& name, const QString& what, FixtureOptions o) { set.push_back({name, what, o}); };

    FixtureOptions ten = small(10);
    ten.fps = 10;
    ten.frameSize = QSize(320, 180);
    add("drive10.MOV", "10 s town drive in Tokyo, 320x180 at 10 fps, mono 8000 Hz 'twos'", ten);
    add("drive10.AVI", "the same drive as AVI", ten);

    FixtureOptions wrap = small(20);
    wrap.startSequence = 240;
    add("wrap.MOV", "20 s, counters start at 240 and wrap from 255 to 0 after 16 fixes", wrap);
    add("wrap.AVI", "the same as AVI", wrap);

    FixtureOptions middle = small(10);
    // At 5 fixes a second, 10 s gives 50 fixes, so the counters run from 100 to 100 + 49 = 149.
    // They pass from 127 to 128 on the way, where a counter held in a signed byte would turn
    // negative.
    middle.startSequence = 100;
    add("counter-128.MOV", "10 s, counters 100 to 149: one block's newest start at 130 after 125-129", middle);

    FixtureOptions failing = small(10);
    failing.failingRecords = true;
    add("failing-records.MOV",
        "10 s; every 7th fix (10, 17, 24 ...) fails its check in its own block, "
        "and a fifth of the older records in every block fail",
        failing);
    add("failing-records.AVI", "10 s; the records of fixes 10, 17, 24 ... fail their check", failing);

    FixtureOptions shuffled = small(10);
    shuffled.shuffle = true;
    add("shuffled.MOV", "10 s; records of each block in random order, some older ones repeated", shuffled);

    FixtureOptions far = small(10);
    far.farFirstFix = true;
    add("far-first-fix.MOV", "10 s; the first fix lies 8 degrees north of the rest of the drive", far);
    add("far-first-fix.AVI", "the same as AVI", far);

    FixtureOptions noFix = small(10);
    noFix.noFix = true;
    add("no-fix.MOV", "10 s; every record has status V (no fix), position and speed 0", noFix);
    add("no-fix.AVI", "the same as AVI", noFix);

    FixtureOptions plain = small(5);
    plain.noTelemetry = true;
    add("no-telemetry.MOV", "5 s plain movie: no blocks after the sound chunks", plain);
    add("no-telemetry.AVI", "5 s plain movie: no records at the indexed distance", plain);

    FixtureOptions chance = small(5);
    chance.noTelemetry = true;
    // Needs noTelemetry as well: the MOV writer looks at this flag only when it writes no
    // telemetry blocks. The movie must also last at least 4 s, since the second record goes into
    // second 3, counted from 0.
    chance.chanceRecords = true;
    add("chance-records.MOV",
        "5 s plain movie whose data after the sound of seconds 1 and 3 holds two records "
        "that pass the check by chance: one 188 degrees south at 1248 knots, one alone",
        chance);
    add("chance-records.AVI", "the same as AVI, at sound chunks 5 and 15", chance);

    FixtureOptions china = small(10);
    china.region = Region::China;
    add("china.MOV", "10 s drive on the Bund, Shanghai (inside the mainland offset region)", china);
    add("china.AVI", "the same as AVI", china);
    FixtureOptions taiwan = small(10);
    taiwan.region = Region::Taiwan;
    add("taiwan.MOV", "10 s drive in Xinyi, Taipei", taiwan);
    add("taiwan.AVI", "the same as AVI", taiwan);

    FixtureOptions stereo = small(5);
    // 16000 samples x 2 channels x 2 bytes gives the 64000 bytes a second named in the
    // description, so the three must be changed together.
    stereo.sampleRate = 16000;
    stereo.channels = 2;
    stereo.littleEndianSound = true;
    add("stereo-sowt.MOV", "5 s with stereo 16000 Hz little-endian 'sowt' sound (64000 bytes a second)", stereo);

    FixtureOptions highway = small(10);
    highway.drive = DriveKind::Highway;
    add("highway.MOV", "10 s at about 100 km/h with gentle curves", highway);

    FixtureOptions harsh = small(40);
    harsh.drive = DriveKind::Harsh;
    add("harsh.MOV", "40 s: a hard stop from 50 km/h at about 0.55 g at 12-15 s, a sharp right turn at "
                     "30 km/h (about 0.45 g) at 24-27 s",
        harsh);

    FixtureOptions parked = small(5);
    parked.drive = DriveKind::Parked;
    add("parked.MOV", "5 s standing still (speed 0)", parked);

    FixtureOptions incident = small(20);
    incident.drive = DriveKind::Incident;
    add("incident.MOV",
        "20 s at 50 km/h, a hard brake of about 0.6 g at 5-7 s to a stop, a knock from behind of about 1.7 g "
        "at 9 s, off again from 12 s",
        incident);
    add("incident.AVI", "the same as AVI (no G-sensor: the brake is in the fixes, the knock is not)", incident);

    FixtureOptions shortOne = small(2);
    shortOne.frameSize = QSize(64, 36);
    add("short.MOV", "2 s, smaller than the 512000-byte tail window", shortOne);
    add("short.AVI", "2 s, smaller than the 512000-byte tail window", shortOne);
    return set;
}

// The description is made from what the writer recorded, so a local WrittenMovie takes its place
// when the caller passes null. A movie that fails gets no description, and a description that
// fails makes the call return false although the movie file is already there.
bool writeMovie(const QString& path, const FixtureOptions& options, WrittenMovie* written, QString* error)
{
    WrittenMovie local;
    WrittenMovie* out = written ? written : &local;
    const bool ok = isAviPath(path) ? writeAvi(path, options, out, error) : writeMov(path, options, out, error);
    return ok && writeMovieDescription(path, *out, error);
}

bool writeFixtureSet(const QString& dir, const std::function<void(const WrittenMovie&)>& report, QString* error)
{
    if (!writeDemo(dir, report, error))
        return false;
    for (const FixtureSpec& spec : fixtureSet()) {
        WrittenMovie m;
        if (!writeMovie(QDir(dir).filePath(spec.name), spec.options, &m, error))
            return false;
        if (report)
            report(m);
    }
    // Damaged copies: the first half of a movie, without its tables or index.
    for (const QString& name : {QStringLiteral("drive10.MOV"), QStringLiteral("drive10.AVI")}) {
        QFile whole(QDir(dir).filePath(name));
        const QString cutName = QStringLiteral("truncated.") + QFileInfo(name).suffix();
        QFile cut(QDir(dir).filePath(cutName));
        // The source is opened first, so if that fails no empty copy is created. The size is
        // halved with integer division (1001 bytes give 500), and a short read counts as a failure
        // just like a short write, because both make the written count differ.
        if (!whole.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || cut.write(whole.read(whole.size() / 2)) != whole.size() / 2) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(cut.fileName());
            return false;
        }
        // Only the path and the size are set: frames, seconds, fixes and samples stay at zero in
        // the report, and no description is written beside the copy.
        WrittenMovie m;
        m.path = cut.fileName();
        m.bytes = whole.size() / 2;
        if (report)
            report(m);
    }

    // Files that only look like movies by their names.
    const QByteArray text = "This is a shopping list, not a movie.\nmilk\nbread\n"
                            "moov mdat smhd stsd stco idx1 01wb\n";
    // The text contains type names such as moov and idx1 but no sizes or tables around them, so
    // finding such a name does not prove that a movie is there.
    for (const QString& name : {QStringLiteral("not-a-movie.MOV"), QStringLiteral("not-a-movie.AVI")}) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(f.fileName());
            return false;
        }
        WrittenMovie m;
        m.path = f.fileName();
        m.bytes = text.size();
        if (report)
            report(m);
    }
    return true;
}

// Each arg() call fills the lowest-numbered marker still open, so the calls must stay in the order
// of the numbers. A plain movie shows 0 fixes and 0 samples.
QString describe(const WrittenMovie& m)
{
    return QStringLiteral("%1: %2 bytes, %3 s, %4 frames, %5 fixes, %6 G-sensor samples")
        .arg(m.path)
        .arg(m.bytes)
        .arg(m.seconds)
        .arg(m.frames)
        .arg(m.fixes.size())
        .arg(m.gsensor.size());
}

} // namespace tvx::fixture
