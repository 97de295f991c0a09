#pragma once
// The movie files under the folders a user opens: a recorder's card or a copy of it.
// Symbolic links are followed, but each folder and each file is visited once, however
// many ways lead to it, so a link back up the tree cannot make the walk endless.

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <vector>

namespace tvx::drives {

struct FoundMovie {
    QString path; // absolute
    qint64 size = 0;
    qint64 modifiedMs = 0; // file modification time, ms since the epoch (UTC)
};

struct ScanProblem {
    QString path;
    QString reason;
};

struct FolderScanResult {
    std::vector<FoundMovie> movies;    // in path order
    std::vector<ScanProblem> problems; // folders that could not be listed, and the like
    bool cancelled = false;
};

inline constexpr int kDefaultFolderDepth = 12;

// Files whose suffix is one of suffixes (any letter case, without the dot) under roots;
// a root that is itself a movie file is taken as it is. Hidden folders and files (a name
// starting with '.') are skipped; folders deeper than maxDepth below a root are not
// entered. cancel, when given and set, ends the walk early.
FolderScanResult findMovieFiles(const QStringList& roots, const QStringList& suffixes,
                                int maxDepth = kDefaultFolderDepth, const std::atomic_bool* cancel = nullptr);

} // namespace tvx::drives
