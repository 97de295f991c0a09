// Writes seed files for the telemetry fuzzers into <corpus root>/<fuzzer name>/.

#include "TelemetryFixtures.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tvx::telemetry::testing;

namespace {

// Creates missing parent folders too, and overwrites a seed that already has this name.
bool writeSeed(const QString& root, const QString& fuzzer, const QString& name, const QByteArray& bytes)
{
    const QString folder = root + QLatin1Char('/') + fuzzer;
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray movWith(const std::vector<int>& newest, bool damaged)
{
    MovBuilder builder;
    for (int n : newest) {
        builder.blocks.push_back(MovBlock{
            blockRecords(static_cast<uint8_t>(n), {}, damaged ? std::vector<int>{1, 5, 9, 28} : std::vector<int>{})});
    }
    return builder.build().bytes;
}

QByteArray aviWith(int count)
{
    AviBuilder builder;
    for (int k = 0; k < count; ++k) {
        PlainFix fix;
        fix.sequenceNumber = static_cast<uint8_t>(k);
        // Only index 2 is damaged, so a count of 3 gives two normally encoded records, then the
        // damaged one.
        builder.entries.push_back({k == 2 ? damagedRecord(fix) : encodeRecord(fix)});
    }
    return builder.build();
}

// Joins the records without header or separator, since the record decoder fuzzer cuts its input
// into fixed-size records from offset 0.
QByteArray recordsOf(const std::vector<QByteArray>& records)
{
    QByteArray bytes;
    for (const QByteArray& record : records) {
        bytes.append(record);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_ROOT\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // Using &= instead of && still writes the remaining seeds after one has failed.
    ok &= writeSeed(root, "mov_reader_fuzzer", "one-block.mov", movWith({4}, false));
    // The step of five carries on through the 8-bit wrap: 254 + 5 = 259, and 259 - 256 = 3.
    ok &= writeSeed(root, "mov_reader_fuzzer", "wrap.mov", movWith({249, 254, 3, 8}, true));
    ok &= writeSeed(root, "mov_reader_fuzzer", "middle.mov", movWith({124, 129, 134}, false));
    ok &= writeSeed(root, "avi_reader_fuzzer", "three.avi", aviWith(3));
    // The explicit length keeps the embedded NULs: 8 header bytes plus two 16-byte entries make
    // 40, and the size field 0x20 covers the 32 entry bytes. The literal is split so that the
    // digits of "00dc" and "01wb" are not read as part of the preceding \0 escape.
    ok &= writeSeed(root, "avi_reader_fuzzer", "index-only.avi",
                    QByteArray("idx1\x20\0\0\0"
                               "00dc\0\0\0\0\0\0\0\0\0\0\0\0"
                               "01wb\0\0\0\0\0\0\0\0\0\0\0\0",
                               40));
    ok &= writeSeed(root, "record_decoder_fuzzer", "block.bin", recordsOf(blockRecords(10)));
    ok &= writeSeed(root, "record_decoder_fuzzer", "wrapping-block.bin", recordsOf(blockRecords(3, {}, {0, 7, 8})));
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
