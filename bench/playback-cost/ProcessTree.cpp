/*
 * Each call takes a fresh snapshot of /proc, keeps the processes whose chain of parents reaches
 * the root, and sums one figure over them. Nothing is kept between calls, so two calls may see
 * different processes, and the CPU sum can fall when one has gone. An unknown root gives 0.
 */
#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <unistd.h>

namespace tvx::bench {

namespace {

struct Stat {
    pid_t parent = 0;
    double cpuSeconds = 0.0;
    double residentMiB = 0.0;
};

// The fields after the command name, which may hold spaces and parentheses.
bool readStat(pid_t pid, Stat* stat)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    const qsizetype end = text.lastIndexOf(')');
    if (end < 0)
        return false;
    // Skips the parenthesis and the space: "42 (a) b) S 7" leaves "S 7", so the state is field 0
    // and the parent field 1.
    const QList<QByteArray> fields = text.mid(end + 2).split(' ');
    // state(0) ppid(1) ... utime(11) stime(12) ... rss(21)
    if (fields.size() < 22)
        return false;
    static const double ticks = double(sysconf(_SC_CLK_TCK));
    static const double pageMiB = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    stat->parent = pid_t(fields.at(1).toLong());
    // With 100 ticks a second, 250 user and 50 system ticks make 3 seconds.
    stat->cpuSeconds = (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
    stat->residentMiB = fields.at(21).toDouble() * pageMiB;
    return true;
}

QList<Stat> treeOf(pid_t root)
{
    QHash<pid_t, Stat> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLong(&number));
        Stat stat;
        // Names such as "self" are not numbers, and a process may end between the listing and the
        // read; both are left out.
        if (number && readStat(pid, &stat))
            all.insert(pid, stat);
    }
    QList<Stat> tree;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // Walk up to the root or to the first process.
        pid_t at = it.key();
        // The limit ends the walk even if entries read at different moments form a loop.
        for (int depth = 0; depth < 64 && at > 1; ++depth) {
            if (at == root) {
                tree.append(it.value());
                break;
            }
            // A parent missing from the snapshot yields a default Stat, whose parent 0 ends the
            // walk.
            at = all.value(at).parent;
        }
    }
    return tree;
}

} // namespace

double treeCpuSeconds(pid_t root)
{
    double sum = 0.0;
    for (const Stat& stat : treeOf(root))
        sum += stat.cpuSeconds;
    return sum;
}

// A page shared by several processes counts once in each.
double treeResidentMiB(pid_t root)
{
    double sum = 0.0;
    for (const Stat& stat : treeOf(root))
        sum += stat.residentMiB;
    return sum;
}

} // namespace tvx::bench
