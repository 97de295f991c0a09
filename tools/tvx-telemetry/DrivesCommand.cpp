/*
 * Runs the drives command: parses the words, scans the named folders, groups the clips into drives
 * and prints them in one of three forms. The stages are tied by index, as a drive names its clips
 * by their place in scan.clips, so that list must stay unchanged until the output is built.
 * Problems go to err first and set the status to 1, but the drives that were found are still
 * written. GPX and GeoJSON read the clip files a second time to get at the fixes.
 */
#include "tools/tvx-telemetry/DrivesCommand.h"

#include "drives/CardScan.h"
#include "drives/DriveGrouping.h"
#include "tools/tvx-telemetry/DriveRouteWriter.h"
#include "tools/tvx-telemetry/TextFormat.h"
#include "tools/tvx-telemetry/Usage.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <string>
#include <vector>

namespace tvx::tools {
namespace {

using drives::ClipSummary;
using drives::Drive;
using drives::DriveClip;

enum class DrivesFormat {
    Json,
    Gpx,
    GeoJson
};

// Whole seconds with a trailing Z, the milliseconds dropped: 1500 gives 1970-01-01T00:00:01Z.
std::string isoUtc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toStdString();
}

// Distances and speeds to a tenth, times to a hundredth: finer digits are noise of
// the receiver, and stable texts make the output comparable between runs.
std::string rounded(double value, int decimals)
{
    // JSON cannot hold NaN or infinity, so such a value becomes 0.
    return doubleFixedText(std::isfinite(value) ? value : 0.0, decimals);
}

// Gives one object ending in a line feed. Several drives therefore make a sequence of objects with
// no array around them, unlike the two document forms.
std::string driveJson(const Drive& drive, const std::vector<ClipSummary>& clips)
{
    std::string text = "{\"start\":\"" + isoUtc(drive.startMs) + "\",\"end\":\"" + isoUtc(drive.endMs) + "\"";
    text += ",\"durationSeconds\":" + rounded(drive.durationSeconds, 2);
    text += ",\"distanceMeters\":" + rounded(drive.distanceMeters, 1);
    text += ",\"movingSeconds\":" + rounded(drive.movingSeconds, 1);
    text += ",\"maxSpeedKmh\":" + rounded(drive.maxSpeedKmh, 1);
    text += ",\"averageSpeedKmh\":" + rounded(drive.averageSpeedKmh(), 1);
    text += ",\"clips\":[";
    for (std::size_t i = 0; i < drive.clips.size(); ++i) {
        const DriveClip& c = drive.clips[i];
        // c.clip is an index and is not checked here: clips has to be the same list, in the same
        // order, that the drives were grouped from.
        const ClipSummary& clip = clips[std::size_t(c.clip)];
        text += i ? "," : "";
        text += "{\"file\":" + jsonString(clip.path);
        text += ",\"start\":\"" + isoUtc(c.startMs) + "\"";
        text += ",\"offsetSeconds\":" + rounded(c.offsetSeconds, 2);
        text += ",\"durationSeconds\":" + rounded(c.durationSeconds, 2);
        text += ",\"telemetry\":" + std::string(clip.state == drives::ClipState::Telemetry ? "true" : "false");
        text += ",\"placedByFileTime\":" + std::string(c.placedByFileTime ? "true" : "false");
        text += ",\"clockSuspect\":" + std::string(c.clockSuspect ? "true" : "false");
        text += "}";
    }
    text += "]}\n";
    return text;
}

// The fixes of a drive's clips, read again: the scan keeps summaries, not fixes.
ClipFixes fixesOfDrive(const Drive& drive, const std::vector<ClipSummary>& clips)
{
    std::vector<QString> paths;
    for (const DriveClip& c : drive.clips) {
        paths.push_back(clips[std::size_t(c.clip)].path);
    }
    return readClipFixes(paths);
}

} // namespace

int runDrivesCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    DrivesFormat format = DrivesFormat::Json;
    double gap = drives::kDefaultDriveGapSeconds;
    QStringList roots;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        // An option needs a word after it, which ++i consumes so that it is not taken for a
        // folder. As the last word, --format or --gap fails this test and ends as an unknown
        // option further down.
        if (word == QLatin1String("--format") && i + 1 < args.size()) {
            const QString name = args[++i];
            if (name == QLatin1String("json")) {
                format = DrivesFormat::Json;
            } else if (name == QLatin1String("gpx")) {
                format = DrivesFormat::Gpx;
            } else if (name == QLatin1String("geojson")) {
                format = DrivesFormat::GeoJson;
            } else {
                return usageError(err, QStringLiteral("unknown drives format %1").arg(name));
            }
        } else if (word == QLatin1String("--gap") && i + 1 < args.size()) {
            const auto seconds = parseNumber(args[++i]);
            if (!seconds || *seconds < 0) {
                return usageError(err, QStringLiteral("--gap needs seconds, 0 or more"));
            }
            gap = *seconds;
        } else if (word.startsWith(QLatin1Char('-'))) {
            return usageError(err, QStringLiteral("unknown option %1").arg(word));
        } else {
            roots << word;
        }
    }
    if (roots.isEmpty()) {
        return usageError(err, QStringLiteral("drives needs a folder"));
    }

    drives::CardScanOptions options;
    options.suffixes = {QStringLiteral("mov"), QStringLiteral("avi")};
    // The scan takes a cancel flag; nothing in this command sets it, so the scan runs to its end.
    std::atomic_bool cancel{false};
    const drives::CardScanResult scan = drives::scanCard(roots, options, cancel);
    const drives::Grouping grouping = drives::groupIntoDrives(scan.clips, gap);

    // Trouble can come from three places: the scan's problems, clips the grouping lists as
    // unreadable, and the scan's own message. One of them is enough for status 1, and none stops
    // the output.
    int status = 0;
    for (const drives::ScanProblem& problem : scan.problems) {
        err << "tvx-telemetry: " << problem.path << ": " << problem.reason << '\n';
        status = 1;
    }
    // These are indices into scan.clips, where the path and the reason are kept.
    for (int index : grouping.unreadable) {
        const ClipSummary& clip = scan.clips[std::size_t(index)];
        err << "tvx-telemetry: " << clip.path << ": " << clip.reason << '\n';
        status = 1;
    }
    if (!scan.message.isEmpty()) {
        err << "tvx-telemetry: " << scan.message << '\n';
        status = 1;
    }
    // Sends the messages out before the result, so on a shared terminal they come first.
    err.flush();

    std::string text;
    // With no drives the JSON form is empty text, while GPX and GeoJSON still give a complete
    // document with nothing between header and footer.
    switch (format) {
    case DrivesFormat::Json:
        for (const Drive& drive : grouping.drives) {
            text += driveJson(drive, scan.clips);
        }
        break;
    case DrivesFormat::Gpx:
        text = gpxHeaderOfDrives();
        for (const Drive& drive : grouping.drives) {
            // The fixes live only for this call, so those of one drive at a time are held in
            // memory, however many drives there are.
            text += gpxTrackOfDrive(drive, fixesOfDrive(drive, scan.clips));
        }
        text += gpxFooterOfDrives();
        break;
    case DrivesFormat::GeoJson:
        text = geoJsonHeaderOfDrives();
        // Counted by index because the feature needs its place to decide on the comma before it.
        for (std::size_t d = 0; d < grouping.drives.size(); ++d) {
            text += geoJsonFeatureOfDrive(grouping.drives[d], fixesOfDrive(grouping.drives[d], scan.clips), d);
        }
        text += geoJsonFooterOfDrives();
        break;
    }
    out << QString::fromStdString(text);
    out.flush();
    return status;
}

} // namespace tvx::tools
