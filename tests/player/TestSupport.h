#pragma once
// What every player test shares: the application set up as main() sets it up, with no
// map tiles from the network and the user's files kept out of reach.

#include "map/WebEngineSetup.h"
#include "views/ApplicationAttributes.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <clocale>

#define TVX_PLAYER_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        tvx::map::prepareWebEngineEnvironment();                                                                       \
        tvx::views::setApplicationAttributes();                                                                        \
        QApplication app(argc, argv);                                                                                  \
        std::setlocale(LC_NUMERIC, "C");                                                                               \
        QApplication::setOrganizationName(QStringLiteral("TVX Player Tests"));                                         \
        QApplication::setApplicationName(QStringLiteral(#TestClass));                                                  \
        QSettings().setValue(QStringLiteral("MapTileURL"), QString());                                                 \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

inline QString fixturePath(const QString& name)
{
    return qEnvironmentVariable("TVX_BUILD_DIR") + QStringLiteral("/fixtures/") + name;
}
