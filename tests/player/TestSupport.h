#pragma once
// What every player test shares: the application set up as main() sets it up, with no
// map tiles from the network and the user's files kept out of reach.

#include "map/WebEngineSetup.h"
#include "views/ApplicationAttributes.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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

// Shows the window and makes it the active one; other tests' windows on the same display
// may take the focus for a moment, so it asks again.
inline bool showAndActivate(QWidget* window)
{
    window->show();
    for (int attempt = 0; attempt < 5; ++attempt) {
        window->raise();
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 1000))
            return true;
    }
    return false;
}

// Opens the menu title of the window's menu bar with the mouse and clicks its item (the
// text before any tab, without its mnemonic); false when either is not there.
inline bool chooseMenuItem(QMainWindow* window, const QString& title, const QString& item)
{
    QMenuBar* bar = window->menuBar();
    QAction* menuAction = nullptr;
    for (QAction* action : bar->actions())
        if (action->text().remove(QLatin1Char('&')) == title)
            menuAction = action;
    if (!menuAction)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 2000))
        return false;
    for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == item) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    menu->hide();
    return false;
}
