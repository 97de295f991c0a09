#pragma once
// The card that make-fixture --card writes, and a scratch copy of it for tests that
// change files.

#include <QCoreApplication>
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

// The one application object of the test program, for tests that need an event loop.
inline QCoreApplication& testApp()
{
    static int argc = 1;
    static char name[] = "drives_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// A copy of the card's clip folder (regular files only, file times kept).
std::unique_ptr<QTemporaryDir> copyOfClips();

} // namespace tvx::drives::testing
