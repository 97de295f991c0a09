// The memory a playlist read takes beyond the file's own bytes, over the file's size: for an
// honest playlist, and for files crafted to make the check or libplist allocate for what the
// file only declares (an object for every few bytes; one long string referenced again and
// again, which libplist copies for every reference). Each read runs in a child process of its
// own, whose peak resident size is reset once the file is in memory. Not part of ctest:
//   build/bench/playlist/playlist_memory_bench

#include "document/KeyedArchive.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

using namespace tvx::document;

namespace {

QByteArray bigEndian(std::uint64_t value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xFF);
    return bytes;
}

QByteArray binaryPlist(const QList<QByteArray>& objects, int offsetSize, int refSize, std::uint64_t top = 0)
{
    QByteArray data("bplist00");
    QByteArray table;
    for (const QByteArray& object : objects) {
        table += bigEndian(std::uint64_t(data.size()), offsetSize);
        data += object;
    }
    const std::uint64_t tableOffset = std::uint64_t(data.size());
    data += table;
    data += QByteArray(6, '\0') + char(offsetSize) + char(refSize);
    return data + bigEndian(std::uint64_t(objects.size()), 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
}

QByteArray honestPlaylist(int count)
{
    QList<PlaylistItem> items;
    for (int i = 0; i < count; ++i)
        items.append(PlaylistItem(QUrl(QStringLiteral("file:///media/sd/DCIM/Movie/2026_0101_%1_F.MOV").arg(i))));
    return KeyedArchive::archivePlaylist(items);
}

// As many one-byte objects as a file of about size bytes holds, with three-byte offsets.
QByteArray declaredObjects(qsizetype size)
{
    const qsizetype count = (size - 40) / 4;
    QByteArray data("bplist00");
    data += QByteArray(count, '\x08');
    const std::uint64_t tableOffset = std::uint64_t(data.size());
    data.reserve(data.size() + 3 * count + 32);
    for (qsizetype i = 0; i < count; ++i)
        data += bigEndian(std::uint64_t(8 + i), 3);
    data += QByteArray(6, '\0') + char(3) + char(3);
    return data + bigEndian(std::uint64_t(count), 8) + bigEndian(0, 8) + bigEndian(tableOffset, 8);
}

// {"a": [s, s, ... references times]} with s one string of length bytes.
QByteArray sharedString(int references, int length)
{
    QByteArray array = QByteArray(1, '\xAF') + '\x12' + bigEndian(std::uint64_t(references), 4);
    for (int i = 0; i < references; ++i)
        array += bigEndian(3, 4);
    const QByteArray string =
        QByteArray(1, '\x5F') + '\x12' + bigEndian(std::uint64_t(length), 4) + QByteArray(length, 'x');
    return binaryPlist(
        {QByteArray(1, '\xD1') + bigEndian(1, 4) + bigEndian(2, 4), QByteArray(1, '\x51') + 'a', array, string}, 4, 4);
}

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return -1;
}

// In a process of its own, started afresh so that no freed memory of the making is used
// again: reads the file, resets the peak resident size, reads the playlist from the bytes and
// prints the file's size, the peak beyond what the process held before, and whether it read.
int readInThisProcess(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray data = file.readAll();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = statusKilobytes("VmRSS:");
    const bool ok = KeyedArchive::unarchivePlaylist(data).ok;
    const long peak = statusKilobytes("VmHWM:");
    std::printf("%lld %lld %d\n", static_cast<long long>(data.size()), (peak - before) * 1024LL, ok ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--read")
        return readInThisProcess(argv[2]);
    const std::string self = argv[0];
    const std::string path =
        (qEnvironmentVariableIsSet("TMPDIR") ? qEnvironmentVariable("TMPDIR").toStdString() : std::string("/tmp"))
        + "/tvx-playlist-memory-bench.bplist";
    const struct {
        const char* name;
        std::function<QByteArray()> make;
    } cases[] = {
        {"honest playlist, 20000 movies", [] { return honestPlaylist(20000); }},
        {"an object declared every 4 bytes, 61 MB", [] { return declaredObjects(61 * 1024 * 1024); }},
        {"one 10 MB string referenced 200 times", [] { return sharedString(200, 10 * 1024 * 1024); }},
        {"one 50 MB string referenced 1000 times", [] { return sharedString(1000, 50 * 1024 * 1024); }},
    };
    std::printf("%-42s %12s %14s %8s  %s\n", "file", "file bytes", "read's peak", "ratio", "read");
    for (const auto& c : cases) {
        {
            QFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::WriteOnly) || file.write(c.make()) < 0)
                return 1;
        }
        long long size = 0;
        long long cost = -1;
        int accepted = 0;
        FILE* child = ::popen(("'" + self + "' --read '" + path + "'").c_str(), "r");
        if (!child || std::fscanf(child, "%lld %lld %d", &size, &cost, &accepted) != 3)
            cost = -1;
        if (child)
            ::pclose(child);
        if (cost < 0) {
            std::printf("%-42s %12s %14s %8s  %s\n", c.name, "-", "-", "-", "failed (out of memory?)");
            continue;
        }
        std::printf("%-42s %12lld %14lld %8.2f  %s\n", c.name, size, cost, size > 0 ? double(cost) / double(size) : 0.0,
                    accepted ? "read" : "refused");
    }
    QFile::remove(QString::fromStdString(path));
    std::printf("\nratio: memory the read took beyond the file's bytes / the file's size\n");
    return 0;
}
