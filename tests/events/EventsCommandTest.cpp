/*
 * Runs the events subcommand in-process on fixture movies and checks the exit status and the JSON
 * it prints. The events helper appends to the caller's two strings, so a test that calls it
 * repeatedly has to clear them before it looks at a later run. One test covers thresholds and
 * wrong arguments, the other the kind, time and strength of known incidents.
 */
#include "tools/tvx-telemetry/Cli.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tvx::tools {
namespace {

int events(const QStringList& args, QString& out, QString& err)
{
    QTextStream o(&out);
    QTextStream e(&err);
    return runTelemetryCli(QStringList{"events"} + args, o, e);
}

TEST(EventsCommand, OneObjectPerFileAndUsageErrors)
{
    const QString demo = QDir(QStringLiteral(TVX_FIXTURE_DIR)).filePath("demo.MOV");
    QString out, err;
    // Thresholds low enough that the demo's ordinary town driving crosses them.
    EXPECT_EQ(events({"--braking", "0.05", "--acceleration", "0.05", "--turn", "0.05", demo}, out, err), 0)
        << err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(object["file"].toString(), demo);
    EXPECT_EQ(object["outcome"].toString(), "telemetry");
    const QJsonArray found = object["events"].toArray();
    // Without this an empty list would pass, as the loop below would check nothing.
    ASSERT_FALSE(found.isEmpty());
    for (const auto& value : found) {
        const QJsonObject e = value.toObject();
        EXPECT_TRUE(QStringList({"harsh-braking", "harsh-acceleration", "sharp-turn", "impact"})
                        .contains(e["kind"].toString()));
        EXPECT_GT(e["time"].toDouble(), 0.0);
        // No event may be weaker than the threshold of 0.05 g given above.
        EXPECT_GE(e["peakG"].toDouble(), 0.05);
        // The time of day may be null, but the key must not hold a number or another type.
        EXPECT_TRUE(e["timeOfDay"].isString() || e["timeOfDay"].isNull());
    }
    // At the defaults the demo's town drive has nothing harsh in it.
    out.clear();
    EXPECT_EQ(events({demo}, out, err), 0);
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object()["events"].toArray().size(), 0);

    // Three refused command lines: no file, a threshold that is not a number, an unknown option.
    EXPECT_EQ(events({}, out, err), 2);
    EXPECT_EQ(events({"--braking", "x", demo}, out, err), 2);
    EXPECT_EQ(events({"--fast", demo}, out, err), 2);
    // Text left by the refused runs would satisfy the last check, whatever the missing file
    // printed.
    err.clear();
    EXPECT_EQ(events({"/no/such.MOV"}, out, err), 1);
    EXPECT_FALSE(err.isEmpty());
}

TEST(EventsCommand, TheIncidentFixtureHoldsOneHardBrakeAndOneImpact)
{
    const QDir fixtures(QStringLiteral(TVX_FIXTURE_DIR));
    struct Case {
        const char* file;
        QStringList kinds;
    };
    // The AVI has no G-sensor: its brake is found in the fixes, the knock not at all.
    for (const Case& c : {Case{"incident.MOV", {"harsh-braking", "impact"}}, Case{"incident.AVI", {"harsh-braking"}}}) {
        QString out, err;
        ASSERT_EQ(events({fixtures.filePath(c.file)}, out, err), 0) << err.toStdString();
        const QJsonArray found = QJsonDocument::fromJson(out.toUtf8()).object()["events"].toArray();
        QStringList kinds;
        for (const auto& value : found)
            kinds.append(value.toObject()["kind"].toString());
        // Compares the whole list, so an extra event or another order fails too.
        EXPECT_EQ(kinds, c.kinds) << c.file << " " << out.toStdString();
        // The comparison above does not end the test, and found[0] needs at least one event.
        if (found.isEmpty())
            continue;
        const QJsonObject brake = found[0].toObject();
        // Accepts 5 to 7 s, and the line below 0.55 to 0.65 g, because the two files tell the
        // brake by different sources.
        EXPECT_NEAR(brake["time"].toDouble(), 6.0, 1.0) << c.file;
        EXPECT_NEAR(brake["peakG"].toDouble(), 0.6, 0.05) << c.file;
        // Both recorders' clocks tell the brake's moment, the AVI's from its fix's fields.
        EXPECT_TRUE(QDateTime::fromString(brake["timeOfDay"].toString(), Qt::ISODate).isValid())
            << c.file << " " << out.toStdString();
        if (found.size() > 1) {
            const QJsonObject impact = found[1].toObject();
            // Exact, since G-sensor samples lie a second apart and an event falls on a whole
            // second: the sample at index 8 is reported at 9.0.
            EXPECT_DOUBLE_EQ(impact["time"].toDouble(), 9.0);
            EXPECT_GE(impact["peakG"].toDouble(), 1.5);
        }
    }
}

} // namespace
} // namespace tvx::tools
