// TVX Player: plays drive recorder movies with their telemetry. Every file named is
// opened (playlists as their documents, movies and the movies of folders in one new
// playlist); with none the demo drive is shown. --help tells the arguments.

#include "app/DemoDrive.h"

#include "document/DocumentController.h"
#include "document/MyDocument.h"
#include "document/PlayerCommandLine.h"
#include "map/WebEngineSetup.h"
#include "views/ApplicationAttributes.h"
#include "views/VideoOutput.h"

#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char** argv)
{
    using tvx::document::PlayerCommandLine;
    {
        // Help and version are answered before the application starts: they need no display.
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw.append(QString::fromLocal8Bit(argv[i]));
        const PlayerCommandLine early = tvx::document::parsePlayerCommandLine(raw);
        if (early.action == PlayerCommandLine::Action::Answer) {
            print(stdout, early.output);
            return 0;
        }
    }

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

    // Qt has taken its own options (-platform, -style, ...) out: what is left is ours.
    const PlayerCommandLine line = tvx::document::parsePlayerCommandLine(QApplication::arguments());
    print(stderr, line.errors);
    if (line.action == PlayerCommandLine::Action::Fail)
        return line.exitStatus;
    if (line.action == PlayerCommandLine::Action::Answer) {
        print(stdout, line.output);
        return 0;
    }

    tvx::document::DocumentController controller;
    QStringList arguments = line.files;
    if (line.namedNoFile) {
        QString error;
        arguments = tvx::app::demoDriveFiles(&error);
        if (arguments.isEmpty() && !error.isEmpty())
            std::fprintf(stderr, "The demo drive could not be made: %s\n", qPrintable(error));
    }
    if (controller.openArguments(arguments).isEmpty())
        controller.newDocument();
    return app.exec();
}
