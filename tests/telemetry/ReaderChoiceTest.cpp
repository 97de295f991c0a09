/*
 * Builds small MOV and AVI files in memory and checks which reader a path gets, that a file and
 * the same bytes in memory read alike, and how unreadable input is reported. The fixture builders
 * make the bytes, writeFile puts them in a temporary directory, and the outcome, fixes and map
 * plan of the reading are compared with what was built in. Read errors are provoked without a
 * disk, through a ByteSource that refuses one position. A MOV reading also updates a ReaderState
 * passed by the caller, so the tests compare its previousSequenceNumber too.
 */
#include "TelemetryFixtures.h"

#include "map/MapPlan.h"
#include "telemetry/MovReaderState.h"
#include "telemetry/Readers.h"
#include "telemetry/SourceReaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

using namespace tvx::telemetry;
using tvx::map::MapCall;
using tvx::map::mapPlanForReading;
using namespace tvx::telemetry::testing;

namespace {

// The newest counters, 4 and 9, lie five apart, so the two blocks together give the ten fixes that
// the table of cases expects.
QByteArray smallMov()
{
    MovBuilder builder;
    builder.blocks.push_back(MovBlock{blockRecords(4)});
    builder.blocks.push_back(MovBlock{blockRecords(9)});
    return builder.build().bytes;
}

QByteArray smallAvi()
{
    AviBuilder builder;
    for (const uint8_t sequence : {1, 2}) {
        builder.entries.push_back({encodeRecord(PlainFix{.sequenceNumber = sequence})});
    }
    return builder.build();
}

// A failed open is reported with EXPECT because ASSERT returns without a value and cannot be used
// in a function that returns one. The file is flushed and closed when it goes out of scope, so the
// returned path can be read at once.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(ReaderChoice, ExtensionInAnyCaseChoosesTheReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reader;
        ReadingOutcome outcome;
        std::size_t fixes;
    };
    // The content does not choose the reader: MOV bytes named .avi go to the AVI reader and give
    // nothing. Only the last extension counts, so drive.mov.txt gets no reader.
    const Case cases[] = {
        {"drive.mov", smallMov(), "mov", ReadingOutcome::Telemetry, 10},
        {"DRIVE.MoV", smallMov(), "mov", ReadingOutcome::Telemetry, 10},
        {"drive.AVI", smallAvi(), "avi", ReadingOutcome::Telemetry, 2},
        {"mov.avi", smallMov(), "avi", ReadingOutcome::NoTelemetry, 0},
        {"drive.mp4", smallMov(), "none", ReadingOutcome::NoTelemetry, 0},
        {"drive", smallMov(), "none", ReadingOutcome::NoTelemetry, 0},
        {"drive.mov.txt", smallMov(), "none", ReadingOutcome::NoTelemetry, 0},
    };
    for (const Case& c : cases) {
        const TelemetryReading reading = readTelemetryForPath(writeFile(dir, c.name, c.bytes));
        EXPECT_EQ(reading.reader, c.reader) << c.name;
        EXPECT_EQ(reading.outcome, c.outcome) << c.name;
        EXPECT_EQ(reading.fixes.size(), c.fixes) << c.name;
        if (std::string(c.reader) == "none") {
            EXPECT_TRUE(mapPlanForReading(reading).calls.empty()) << c.name;
        }
    }
}

TEST(ReaderChoice, FileAndMemoryReadingsAgree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MovBuilder builder;
    // The newest counters run 4, 9, 14 up to 59, five new records a block, which makes the 60
    // fixes asserted below.
    for (int k = 0; k < 12; ++k) {
        builder.blocks.push_back(MovBlock{blockRecords(static_cast<uint8_t>(4 + 5 * k))});
    }
    builder.paddingBeforeTables = 520000; // longer than the tail window
    const QByteArray bytes = builder.build().bytes;
    // Each reading has its own state, so that what the two leave behind can be compared at the
    // end.
    ReaderState fromFile;
    ReaderState fromMemory;
    const TelemetryReading a = readMovTelemetry(writeFile(dir, "a.mov", bytes), fromFile);
    const TelemetryReading b = readMovTelemetryFromBytes(bytes, fromMemory);
    ASSERT_EQ(a.fixes.size(), 60u);
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(a.fixes.size(), b.fixes.size());
    for (std::size_t i = 0; i < a.fixes.size(); ++i) {
        EXPECT_EQ(a.fixes[i].sequenceNumber, b.fixes[i].sequenceNumber);
        EXPECT_EQ(a.fixes[i].dateTime, b.fixes[i].dateTime);
    }
    EXPECT_EQ(mapPlanForReading(a).calls, mapPlanForReading(b).calls);
    EXPECT_EQ(mapPlanForReading(a).routeScript, mapPlanForReading(b).routeScript);
    EXPECT_EQ(fromFile.previousSequenceNumber, fromMemory.previousSequenceNumber);

    const QByteArray avi = smallAvi();
    const TelemetryReading c = readAviTelemetry(writeFile(dir, "a.avi", avi));
    EXPECT_EQ(c.fixes.size(), readAviTelemetryFromBytes(avi).fixes.size());
}

TEST(ReaderChoice, UnreadableFilesSayWhyAndTouchNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("folder.mov");
    // Opening a pipe for reading would wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.mov")).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* error;
    };
    // A null error stands for an empty file, where any message will do as long as there is one.
    // The other cases must give exactly the text shown.
    const Case cases[] = {
        {dir.filePath("missing.mov"), "No such file or directory"},
        {dir.filePath("missing.AVI"), "No such file or directory"},
        {dir.filePath("folder.mov"), "Is a directory"},
        {dir.filePath("pipe.mov"), "Not a regular file"},
        {writeFile(dir, "empty.mov", QByteArray()), nullptr},
        {writeFile(dir, "empty.avi", QByteArray()), nullptr},
    };
    for (const Case& c : cases) {
        const TelemetryReading reading = readTelemetryForPath(c.path);
        EXPECT_EQ(reading.outcome, ReadingOutcome::Unreadable) << c.path.toStdString();
        EXPECT_TRUE(mapPlanForReading(reading).calls.empty()) << c.path.toStdString();
        EXPECT_FALSE(reading.gsensor);
        EXPECT_FALSE(reading.plotRecordCount);
        if (c.error) {
            EXPECT_EQ(reading.errorString.toStdString(), c.error);
        } else {
            EXPECT_FALSE(reading.errorString.isEmpty());
        }
    }
}

namespace {

// The bytes of a file whose reads fail where they touch one position, as a bad sector does.
class FailingSource final : public ByteSource {
public:
    // A bad byte at or past the end is never touched, so such a source reads like a sound one.
    FailingSource(QByteArray bytes, qsizetype badByte) : mBytes(std::move(bytes)), mBadByte(badByte) {}
    uint64_t size() const override { return static_cast<uint64_t>(mBytes.size()); }
    QString lastError() const override { return QStringLiteral("Input/output error"); }

protected:
    // A read fails as a whole when the bad byte lies in the half-open range from offset to offset
    // + length: with bad byte 100, ten bytes from 90 succeed and eleven fail. The range must lie
    // within size(), since the bytes are copied straight from the array.
    bool readExactly(uint64_t offset, char* out, std::size_t length) const override
    {
        const auto bad = static_cast<uint64_t>(mBadByte);
        if (bad >= offset && bad < offset + length) {
            return false;
        }
        std::memcpy(out, mBytes.constData() + offset, length);
        return true;
    }

private:
    QByteArray mBytes;
    qsizetype mBadByte;
};

} // namespace

// A read error is not a damaged part of the file to skip: a lost block or record would
// shift every later fix against the movie, so the reading reports the error instead.
TEST(ReaderChoice, ReadErrorsMakeTheReadingUnreadable)
{
    MovBuilder builder;
    for (const int newest : {4, 9, 14}) {
        builder.blocks.push_back(MovBlock{blockRecords(static_cast<uint8_t>(newest))});
    }
    builder.paddingBeforeTables = 512000; // the blocks lie before the tail window
    const MovFile mov = builder.build();
    AviBuilder aviBuilder;
    for (const uint8_t counter : {1, 2, 3}) {
        PlainFix fix;
        fix.sequenceNumber = counter;
        aviBuilder.entries.push_back({encodeRecord(fix)});
    }
    QByteArray avi = aviBuilder.build();
    // The zeros go in behind the records, so the positions of the records stay as built.
    avi.insert(avi.indexOf("idx1"), QByteArray(512000, '\0')); // the records lie before the tail window
    PlainFix second;
    second.sequenceNumber = 2;
    const qsizetype secondRecord = avi.indexOf(encodeRecord(second));
    // A record not found would give -1, and the bad byte of the case below would then fall on byte
    // 50 of the file instead of in the record.
    ASSERT_GE(secondRecord, 0);

    struct Case {
        const char* name;
        bool isMov;
        qsizetype badByte;
        ReadingOutcome outcome;
    };
    // Positions past the end are the control cases: the same bytes must read as telemetry when
    // nothing fails. secondRecord + 51 is the last of the record's 52 bytes, so a read that stops
    // short of it would not fail.
    const Case cases[] = {
        {"mov_past_the_end", true, mov.bytes.size() + 1, ReadingOutcome::Telemetry},
        {"mov_before_the_blocks", true, 0, ReadingOutcome::Telemetry},
        {"mov_second_block", true, static_cast<qsizetype>(mov.blockPositions[1] + 700), ReadingOutcome::Unreadable},
        {"mov_last_skip_length", true, static_cast<qsizetype>(mov.blockPositions[2] - 46), ReadingOutcome::Unreadable},
        {"mov_tables", true, mov.bytes.size() - 1, ReadingOutcome::Unreadable},
        {"avi_second_record", false, secondRecord + 51, ReadingOutcome::Unreadable},
        {"avi_past_the_records", false, avi.size() + 1, ReadingOutcome::Telemetry},
    };
    for (const Case& c : cases) {
        ReaderState state;
        // No block has 17 as its newest counter (they have 4, 9 and 14), so finding 17 afterwards
        // shows that the failed reading did not store one. The AVI reader takes no state and
        // leaves it alone in any case.
        state.previousSequenceNumber = 17;
        const TelemetryReading reading = c.isMov
                                             ? readMovTelemetryFromSource(FailingSource(mov.bytes, c.badByte), state)
                                             : readAviTelemetryFromSource(FailingSource(avi, c.badByte));
        EXPECT_EQ(reading.outcome, c.outcome) << c.name;
        if (c.outcome == ReadingOutcome::Unreadable) {
            EXPECT_EQ(reading.errorString.toStdString(), "Input/output error") << c.name;
            EXPECT_TRUE(mapPlanForReading(reading).calls.empty()) << c.name;
            EXPECT_EQ(state.previousSequenceNumber, 17) << c.name << ": the state is left as it was";
        }
    }
}
