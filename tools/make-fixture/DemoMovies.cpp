/*
 * Writes one drive as a MOV and an AVI, each with a JSON description beside it. The plan and the
 * encoded pictures are made once and passed to both writers. Each writer reports what it wrote,
 * and the description is made from that report, so it must come after the movie.
 */
#include "tools/make-fixture/DemoMovies.h"

#include "tools/make-fixture/FramePainter.h"
#include "tools/make-fixture/MovieWriters.h"
#include "tools/make-fixture/TelemetryPlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvx::fixture {

// Only the text after the last dot counts, so "a.avi.mov" is not an AVI.
bool isAviPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("avi"), Qt::CaseInsensitive) == 0;
}

// The name is added to the whole file name, giving demo.MOV.json and demo.AVI.json, so the two
// descriptions do not overwrite each other.
bool writeMovieDescription(const QString& moviePath, const WrittenMovie& m, QString* error)
{
    QJsonArray fixes;
    for (const WrittenFix& f : m.fixes) {
        QJsonObject o;
        o[QStringLiteral("sequenceNumber")] = int(f.sequenceNumber);
        o[QStringLiteral("status")] = f.valid ? QStringLiteral("A") : QStringLiteral("V");
        o[QStringLiteral("latitude")] = f.latitude();
        o[QStringLiteral("longitude")] = f.longitude();
        o[QStringLiteral("speedKnots")] = f.speedKnots();
        o[QStringLiteral("course")] = f.course();
        o[QStringLiteral("time")] = f.time.toString(Qt::ISODate);
        o[QStringLiteral("damaged")] = f.damaged;
        fixes.append(o);
    }
    // One array of three numbers per sample, in the order they were written; it stays empty for an
    // AVI.
    QJsonArray samples;
    for (const WrittenSample& s : m.gsensor)
        samples.append(QJsonArray{s.g[0], s.g[1], s.g[2]});
    QJsonObject root;
    root[QStringLiteral("seconds")] = m.seconds;
    root[QStringLiteral("frames")] = m.frames;
    root[QStringLiteral("fixes")] = fixes;
    root[QStringLiteral("gsensor")] = samples;
    QFile file(moviePath + QStringLiteral(".json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    return true;
}

// 60 seconds at 12 fps make 720 pictures to encode.
FixtureOptions demoOptions()
{
    FixtureOptions o;
    o.durationSeconds = 60;
    o.fps = 12;
    o.frameSize = QSize(640, 360);
    o.drive = DriveKind::City;
    o.region = Region::Tokyo;
    o.sampleRate = 16000;
    return o;
}

// Stops at the first failure and leaves the files already written in place. The report may be
// empty; otherwise it is called once a movie and its description are both written.
bool writeDemo(const QString& dir, const std::function<void(const WrittenMovie&)>& report, QString* error)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot make %1").arg(dir);
        return false;
    }
    const FixtureOptions options = demoOptions();
    const TelemetryPlan plan(options);
    const std::vector<QByteArray> frames = encodeFrames(plan, options);
    for (const QString& name : {QStringLiteral("demo.MOV"), QStringLiteral("demo.AVI")}) {
        const QString path = QDir(dir).filePath(name);
        WrittenMovie m;
        const bool ok = isAviPath(path) ? writeAvi(path, options, plan, frames, &m, error)
                                        : writeMov(path, options, plan, frames, &m, error);
        if (!ok || !writeMovieDescription(path, m, error))
            return false;
        if (report)
            report(m);
    }
    return true;
}

} // namespace tvx::fixture
