/*
 * Walks folder trees with the POSIX calls and gathers the wanted files, together with the paths
 * that failed and why. Each root is resolved with stat and goes to the file or the folder step;
 * the folder step lists one directory, records its files, then descends into its subfolders.
 * Device and inode numbers kept across all roots stop a second visit to the same place. The result
 * is sorted and handed over once, at the end.
 */
#include "drives/FolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace tvx::drives {
namespace {

using Identity = std::pair<dev_t, ino_t>;

class Walk {
public:
    Walk(const QStringList& suffixes, int maxDepth, const std::atomic_bool* cancel)
        : mMaxDepth(maxDepth), mCancel(cancel)
    {
        for (const QString& suffix : suffixes) {
            mSuffixes.push_back(suffix.toLower());
        }
    }

    void root(const QString& path)
    {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        struct stat st {};
        // stat follows links, so a root that is a link counts as what it points to.
        if (::stat(QFile::encodeName(absolute).constData(), &st) != 0) {
            problem(absolute, errno);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            folder(absolute, st, 0);
        } else if (S_ISREG(st.st_mode)) {
            // A root file is taken without the suffix test; only files met while listing folders
            // go through wanted().
            file(absolute, st);
        } else {
            mResult.problems.push_back({absolute, QStringLiteral("not a file or folder")});
        }
    }

    FolderScanResult take()
    {
        // Sorting breaks the indexes kept in mFiles, so this must come after the last root.
        std::sort(mResult.movies.begin(), mResult.movies.end(),
                  [](const FoundMovie& a, const FoundMovie& b) { return a.path < b.path; });
        return std::move(mResult);
    }

private:
    bool cancelled()
    {
        // Relaxed order is enough, as the flag guards no other data. Once seen, the cancellation
        // stays in the result, and the folders still to come return at once.
        if (mCancel && mCancel->load(std::memory_order_relaxed)) {
            mResult.cancelled = true;
        }
        return mResult.cancelled;
    }

    void problem(const QString& path, int error)
    {
        mResult.problems.push_back({path, QString::fromLocal8Bit(std::strerror(error))});
    }

    bool wanted(const QString& name) const
    {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Catches both a name without a dot (-1) and one whose only dot comes first (0).
        if (dot <= 0) {
            return false;
        }
        const QString suffix = name.mid(dot + 1).toLower();
        return std::find(mSuffixes.begin(), mSuffixes.end(), suffix) != mSuffixes.end();
    }

    void file(const QString& path, const struct stat& st)
    {
        struct stat own {};
        // st describes the target, so a second look without following links is needed. Only the
        // last part of the path is tested: a plain file below a linked folder does not count as a
        // link.
        const bool viaLink = ::lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISLNK(own.st_mode);
        // The index is the list's size before the push below, which is exactly where the new movie
        // will land.
        const auto [it, added] = mFiles.emplace(Identity{st.st_dev, st.st_ino}, Seen{mResult.movies.size(), viaLink});
        if (!added) {
            // The same file again: keep the path that is not a link, which is where the
            // recorder wrote it.
            if (it->second.viaLink && !viaLink) {
                // Size and time stay as they are, since both paths lead to the same inode.
                mResult.movies[it->second.index].path = path;
                it->second.viaLink = false;
            }
            return;
        }
        FoundMovie movie;
        movie.path = path;
        movie.size = st.st_size;
        movie.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        mResult.movies.push_back(std::move(movie));
    }

    void folder(const QString& path, const struct stat& st, int depth)
    {
        // The folder is marked before it is listed, so a link inside it that leads back here finds
        // it already present.
        if (cancelled() || !mFolders.insert({st.st_dev, st.st_ino}).second) {
            return;
        }
        const QByteArray encoded = QFile::encodeName(path);
        DIR* dir = ::opendir(encoded.constData());
        if (!dir) {
            problem(path, errno);
            return;
        }
        // Subfolders wait until the directory is closed, so a deep tree holds one directory handle
        // open at a time.
        std::vector<std::pair<QString, struct stat>> folders;
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') {
                continue; // ".", ".." and hidden entries alike
            }
            const QString name = QFile::decodeName(entry->d_name);
            const QString child = path + QLatin1Char('/') + name;
            struct stat childStat {};
            if (::stat(QFile::encodeName(child).constData(), &childStat) != 0) {
                // A dangling link, for instance, is reported only when its name looks like a
                // movie.
                if (wanted(name)) {
                    problem(child, errno);
                }
                continue;
            }
            if (S_ISDIR(childStat.st_mode)) {
                folders.emplace_back(child, childStat);
            } else if (S_ISREG(childStat.st_mode) && wanted(name)) {
                file(child, childStat);
            }
        }
        ::closedir(dir);
        // The files of a folder at the limit have been taken by now; only its subfolders are left
        // out. Roots have depth 0.
        if (depth >= mMaxDepth) {
            return;
        }
        // readdir promises no order. Sorting fixes which of two sibling folders is walked first,
        // and so which path claims a file reached through both.
        std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [child, childStat] : folders) {
            folder(child, childStat, depth + 1);
        }
    }

    int mMaxDepth = kDefaultFolderDepth;
    const std::atomic_bool* mCancel = nullptr;
    std::vector<QString> mSuffixes;
    // Keyed by device as well as inode, because inode numbers are unique only within one file
    // system.
    std::set<Identity> mFolders;
    struct Seen {
        std::size_t index = 0;
        bool viaLink = false;
    };
    std::map<Identity, Seen> mFiles;
    FolderScanResult mResult;
};

} // namespace

FolderScanResult findMovieFiles(const QStringList& roots, const QStringList& suffixes, int maxDepth,
                                const std::atomic_bool* cancel)
{
    Walk walk(suffixes, maxDepth, cancel);
    for (const QString& root : roots) {
        walk.root(root);
    }
    return walk.take();
}

} // namespace tvx::drives
