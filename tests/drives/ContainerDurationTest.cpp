/*
 * Checks that a movie's length is read from its container headers, for QuickTime and AVI, and that
 * damaged headers give no value instead of a wrong one. The damaged movies are made in memory by
 * patching bytes of fixture clips.
 */
#include "drives/ContainerDuration.h"

#include "CardTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tvx::drives {
namespace {

// A file that cannot be opened gives an empty array, so callers check for that before they patch
// bytes at fixed offsets.
QByteArray cardBytes(const char* name)
{
    QFile f(testing::cardFile(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<double> durationOf(const QByteArray& bytes)
{
    return movieDurationSeconds(telemetry::MemorySource(bytes));
}

TEST(ContainerDuration, RecorderMoviesOfBothKinds)
{
    // With no value the fallback of -1 fails the comparison instead of throwing.
    EXPECT_NEAR(movieDurationSeconds(testing::cardFile("DCIM/Movie/20260517_080000.MOV")).value_or(-1), 20.0, 0.01);
    EXPECT_NEAR(movieDurationSeconds(testing::cardFile("DCIM/Movie/20260517_080040.AVI")).value_or(-1), 20.0, 0.01);
    EXPECT_FALSE(movieDurationSeconds(testing::cardFile("no-such.MOV")).has_value());
}

TEST(ContainerDuration, DamagedHeadersNameNoLength)
{
    const QByteArray mov = cardBytes("DCIM/Movie/20260517_080000.MOV");
    const QByteArray avi = cardBytes("DCIM/Movie/20260517_080040.AVI");
    ASSERT_FALSE(mov.isEmpty());
    ASSERT_FALSE(avi.isEmpty());
    const qsizetype mvhd = mov.indexOf("mvhd");
    ASSERT_GT(mvhd, 0);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray zeroScale = mov;
    // After the four-byte tag come version and flags, creation time and modification time, 12
    // bytes in all, and then the time scale, by which the duration is divided.
    zeroScale.replace(mvhd + 4 + 12, 4, QByteArray(4, '\0'));
    QByteArray hugeAtom = mov;
    // An atom begins with its size as a big-endian 32-bit number, here almost 2 GiB.
    hugeAtom.replace(0, 4, QByteArray("\x7f\xff\xff\xff", 4));
    QByteArray noFrames = avi;
    // The RIFF header (12), the list header (12) and the chunk header (8) put the AVI main header
    // at 32; its total frame count is 16 bytes in.
    noFrames.replace(32 + 16, 4, QByteArray(4, '\0'));
    const Case cases[] = {
        {"empty", QByteArray()},
        {"noise", QByteArray(4096, '\x55')},
        {"movie header cut off", mov.left(mov.size() / 2)},
        {"time scale zero", zeroScale},
        {"first atom longer than the file", hugeAtom},
        {"AVI header only", avi.left(40)},
        {"AVI without frames", noFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(durationOf(c.bytes).has_value());
    }
    // The unpatched bytes still give 20 s, so the failures above come from the damage.
    EXPECT_NEAR(durationOf(mov).value_or(-1), 20.0, 0.01);
}

} // namespace
} // namespace tvx::drives
