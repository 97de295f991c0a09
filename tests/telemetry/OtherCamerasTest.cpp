// Real movies of other cameras hold no recorder telemetry, yet their bytes are read as if
// they might: each must read as no telemetry, under a .MOV name too. They are not part of
// the project; the test reads them where this machine keeps them beside the checkout, or
// from TVX_OTHER_CAMERAS_DIR, and says so when they are not there.

#include "map/MapPlan.h"
#include "telemetry/MovReaderState.h"
#include "telemetry/Readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tvx::telemetry;

namespace {

QString otherCamerasDir()
{
    if (const char* dir = std::getenv("TVX_OTHER_CAMERAS_DIR"); dir && *dir) {
        return QString::fromLocal8Bit(dir);
    }
    return QDir(QStringLiteral(TVX_SOURCE_DIR_PATH)).filePath(QStringLiteral("../shared/samples/other-cameras"));
}

} // namespace

TEST(OtherCameras, RealMoviesReadAsNoTelemetry)
{
    const QDir dir(otherCamerasDir());
    const char* const names[] = {"quicktime-sample.mov", "action-camera.mp4"};
    for (const char* name : names) {
        if (!QFileInfo::exists(dir.filePath(QString::fromLatin1(name)))) {
            GTEST_SKIP() << "no " << name << " in " << dir.absolutePath().toStdString()
                         << " (set TVX_OTHER_CAMERAS_DIR to the folder of the other cameras' movies)";
        }
    }
    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    for (const char* name : names) {
        const QString source = dir.filePath(QString::fromLatin1(name));
        // The MOV reader takes every file named .MOV, whatever it holds.
        for (const QString& copyName : {QFileInfo(source).fileName(), QFileInfo(source).completeBaseName() + ".MOV"}) {
            SCOPED_TRACE(copyName.toStdString());
            const QString copy = copies.filePath(copyName);
            ASSERT_TRUE(QFile::copy(source, copy));
            const TelemetryReading reading = readTelemetryForPath(copy);
            EXPECT_EQ(reading.outcome, ReadingOutcome::NoTelemetry);
            EXPECT_TRUE(reading.fixes.empty());
            EXPECT_FALSE(reading.gsensor) << "no G-sensor noise for the plot";
            EXPECT_FALSE(tvx::map::mapPlanForReading(reading).routeScript);
            if (reading.reader == "mov") {
                ReaderState state;
                readMovTelemetry(copy, state);
                EXPECT_EQ(state.previousSequenceNumber, -1);
            }
        }
    }
}
