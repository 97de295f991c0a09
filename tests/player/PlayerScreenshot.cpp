// Makes docs/images/player.png: the player on the demo drive after a few seconds of
// playback, grabbed from the screen. Run under a virtual display:
//   xvfb-run -a -s "-screen 0 1400x900x24" build/tests/player/player-screenshot docs/images/player.png
// The window is 1280x800 or the screen, whichever is smaller: a screen of 1024x600 gives
// docs/images/player-1024x600.png. A third argument "card" opens a card of three drives
// as a folder and plays its first drive: docs/images/drives.png; "incident" opens the
// incident drive and moves to its impact, paused: docs/images/events.png.

#include "document/DocumentController.h"
#include "document/DrivesPanel.h"
#include "document/MyDocument.h"
#include "map/WebEngineSetup.h"
#include "tools/make-fixture/CardSet.h"
#include "tools/make-fixture/FixtureSet.h"
#include "views/ApplicationAttributes.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    tvx::map::prepareWebEngineEnvironment();
    tvx::views::setApplicationAttributes();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("TVX Player Screenshot"));
    QApplication::setApplicationName(QStringLiteral("tvx-player-screenshot"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("player.png");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 12;
    QSettings().setValue(QStringLiteral("MapTileURL"), QString());

    QTemporaryDir dir;
    QString error;
    if (!tvx::fixture::writeDemo(
            dir.path(), [](const tvx::fixture::WrittenMovie&) {}, &error)) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(error));
        return 1;
    }
    tvx::document::DocumentController controller;
    controller.setExitHandler([](int) {});
    // A third argument "empty" shows a new, empty document instead.
    const bool empty = argc > 3 && QByteArray(argv[3]) == "empty";
    const bool card = argc > 3 && QByteArray(argv[3]) == "card";
    const bool incident = argc > 3 && QByteArray(argv[3]) == "incident";
    if (incident)
        for (const tvx::fixture::FixtureSpec& spec : tvx::fixture::fixtureSet())
            if (spec.name == QLatin1String("incident.MOV")
                && !tvx::fixture::writeMovie(dir.filePath(spec.name), spec.options, nullptr, &error)) {
                std::fprintf(stderr, "incident: %s\n", qPrintable(error));
                return 1;
            }
    if (card
        && !tvx::fixture::writeCard(
            dir.filePath("card"), [](const tvx::fixture::WrittenMovie&) {}, &error)) {
        std::fprintf(stderr, "card: %s\n", qPrintable(error));
        return 1;
    }
    const auto documents = empty      ? QList<tvx::document::MyDocument*>{controller.newDocument()}
                           : card     ? controller.openArguments({dir.filePath("card")})
                           : incident ? controller.openArguments({dir.filePath("incident.MOV")})
                                      : controller.openArguments({dir.filePath("demo.MOV"), dir.filePath("demo.AVI")});
    if (card && !documents.isEmpty()) {
        tvx::document::MyDocument* document = documents.first();
        QObject::connect(document, &tvx::document::MyDocument::drivesChanged, document, [document] {
            if (document->drives().size() == 3 && document->playingDrive() < 0) {
                document->playDrive(0);
                if (auto* tree = document->drivesPanel()->tree())
                    tree->expandAll();
            }
        });
    }
    if (documents.isEmpty())
        return 1;
    tvx::document::MyDocument* document = documents.first();
    if (incident)
        QTimer::singleShot(std::max(1, seconds - 2) * 1000, document, [document] {
            // As Playback > Play / Pause does.
            document->setSelectedMovieIsPlaying(false);
            document->play();
            document->seekToEvent(1);
        });
    document->movieWindow()->resize(QSize(1280, 800).boundedTo(document->movieWindow()->screen()->availableSize()));
    document->movieWindow()->move(0, 0);
    int status = 1;
    QTimer::singleShot(seconds * 1000, &app, [&] {
        QWidget* window = document->movieWindow();
        // The card's picture is about the lists: the widgets draw themselves, whatever
        // the screen holds of the native picture and map windows at that moment.
        const QPixmap shot = card ? window->grab() : window->screen()->grabWindow(window->winId());
        status = shot.save(out) ? 0 : 1;
        if (qEnvironmentVariableIsSet("TVX_SCREENSHOT_GEOMETRY"))
            for (QWidget* child : window->findChildren<QWidget*>())
                if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
                    std::printf("%s %d,%d %dx%d (at least %dx%d)\n", qPrintable(child->objectName()), child->x(),
                                child->y(), child->width(), child->height(), child->minimumSizeHint().width(),
                                child->minimumSizeHint().height());
        std::printf("%s %dx%d at %.1f s\n", qPrintable(out), shot.width(), shot.height(),
                    document->selectedMovieCurrentTime());
        app.quit();
    });
    app.exec();
    return status;
}
