#pragma once
// The card that make-fixture --card writes, and a scratch copy of it for tests that
// change files.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tvx::drives::testing {

inline QString cardDir()
{
    return QStringLiteral(TVX_CARD_DIR);
}

inline QString cardFile(const QString& relative)
{
    return QDir(cardDir()).filePath(relative);
}

inline QStringList cardSuffixes()
{
    return {QStringLiteral("mov"), QStringLiteral("avi")};
}

// A copy of the card's clip folder (regular files only, file times kept).
std::unique_ptr<QTemporaryDir> copyOfClips();

} // namespace tvx::drives::testing
