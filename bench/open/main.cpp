// open_bench FILE: prints one JSON object with the milliseconds from choosing FILE in a
// document window to its telemetry, load, first frame and route, against the movie alone.

#include "OpenBenchmark.h"

#include "map/WebEngineSetup.h"
#include "views/ApplicationAttributes.h"

#include <QApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    tvx::map::prepareWebEngineEnvironment();
    tvx::views::setApplicationAttributes();
    QApplication app(argc, argv);
    // libmpv needs C number formatting; Qt has just set the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("TVX Player"));
    QApplication::setApplicationName(QStringLiteral("tvx-player-bench"));
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: open_bench FILE\n");
        return 2;
    }
    return tvx::bench::runOpenBenchmark(arguments.at(0));
}
