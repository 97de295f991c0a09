// TVX Player: plays drive recorder movies with their telemetry. Every argument is
// opened (playlists as their documents, movies in one new playlist); with none the
// demo drive is shown.

#include "app/DemoDrive.h"

#include "document/DocumentController.h"
#include "document/MyDocument.h"
#include "map/WebEngineSetup.h"
#include "views/VideoOutput.h"
#include "views/ApplicationAttributes.h"

#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    tvx::map::prepareWebEngineEnvironment();
    tvx::views::prepareSoftwareRendering();
    tvx::views::setApplicationAttributes();
    QApplication app(argc, argv);
    // libmpv needs C number formatting; Qt has just set the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("TVX Player"));
    QApplication::setApplicationName(QStringLiteral("tvx-player"));
    // Window titles end with it ("city.tvxplaylist — TVX Player Ver.1.0"), so Qt adds no
    // second program name after them.
    QApplication::setApplicationDisplayName(QString::fromLatin1(tvx::document::MyDocument::kWindowTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("tvx-player"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/tvx-player.svg")));

    QStringList arguments = QApplication::arguments().mid(1);

    tvx::document::DocumentController controller;
    if (arguments.isEmpty()) {
        QString error;
        arguments = tvx::app::demoDriveFiles(&error);
        if (arguments.isEmpty() && !error.isEmpty())
            std::fprintf(stderr, "The demo drive could not be made: %s\n", qPrintable(error));
    }
    if (controller.openArguments(arguments).isEmpty())
        controller.newDocument();
    return app.exec();
}
