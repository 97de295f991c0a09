// Not a test: writes the picture of the preferences dialog, e.g. docs/images/preferences.png,
// with a template of one's own chosen so that every field shows.

#include "document/PreferencesDialog.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    tvx::settings::PlayerSettings shown;
    shown.tiles = {QString::fromLatin1(tvx::settings::kCustomTiles),
                   QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"), QStringLiteral("\u00a9 Example Tiles"),
                   18, tvx::settings::TileDatum::Wgs84};
    tvx::document::PreferencesDialog dialog(shown);
    dialog.show();
    app.processEvents();
    return dialog.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
