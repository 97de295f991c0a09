// Two playlists open at once, each playing a drive of its own: every telemetry display of
// each window follows its own movie, tick after tick, whatever the other window read last.
// What each window should show comes from the trace of its own file, the window-less tick.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/MyDocument.h"
#include "map/MapBridge.h"
#include "telemetry/ReaderTable.h"
#include "tools/tvx-telemetry/TraceCommand.h"
#include "views/GSensorPlot.h"
#include "views/SpeedometerView.h"

#include "ui_MyDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>

#include <qcustomplot.h>

#include <cmath>
#include <memory>

using tvx::document::MyDocument;
using tvx::document::PlaylistItem;

namespace {

struct Window {
    QString file;
    QList<QPointer<FakeMovie>> movies;
    std::unique_ptr<MyDocument> document;
    std::vector<QJsonObject> trace; // what the window shows after each tick

    explicit Window(const QString& path) : file(path)
    {
        document = std::make_unique<MyDocument>([this](const QUrl& url) {
            auto* movie = new FakeMovie(url);
            movies.append(movie);
            return movie;
        });
        document->setPresentsErrorsInDialogs(false);
        // The trace is that of a map drawn in GCJ-02, where Shanghai's marker is shifted.
        tvx::settings::PlayerSettings gcj02 = document->playerSettings();
        gcj02.tiles = {QString::fromLatin1(tvx::settings::kCustomTiles),
                       QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"), QStringLiteral("test tiles"), 18,
                       tvx::settings::TileDatum::Gcj02};
        document->applySettings(gcj02);
        document->setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path))});
    }
    FakeMovie* movie() const { return qobject_cast<FakeMovie*>(document->selectedMovie()); }
    QLabel* label(const QString& name) const { return document->movieWindow()->findChild<QLabel*>(name); }
};

QJsonObject parse(const std::string& line)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

} // namespace

class TwoDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { tvx::telemetry::resetTelemetryStoreForTesting(); }
    void eachWindowShowsItsOwnDrive();

private:
    // Every display of the window against the trace line of its tick; which: for messages.
    static void compareDisplays(const Window& w, const QJsonObject& shown, const QString& which);
};

void TwoDocumentsTest::compareDisplays(const Window& w, const QJsonObject& shown, const QString& which)
{
    for (const char* name :
         {"currentTimeMovie", "lblNSIndex", "lblEWIndex", "lblLatitudeHour", "lblLatitudeMin", "lblLatitudeSec",
          "lblLongitudeHour", "lblLongitudeMin", "lblLongitudeSec", "lblSpeed", "gsXAxis", "gsYAxis", "gsZAxis"}) {
        const QJsonValue expected = shown.value(QLatin1String(name));
        if (expected.isNull())
            continue;
        QLabel* label = w.label(QLatin1String(name));
        QVERIFY2(label, name);
        QVERIFY2(
            label->text() == expected.toString(),
            qPrintable(which
                       + QStringLiteral(": %1 shows %2, its drive %3").arg(name, label->text(), expected.toString())));
    }
    for (const char* name : {"imgLeftArrow", "imgRightArrow", "imgAcceleratingArrow", "imgDecceleratingArrow"}) {
        const QJsonValue expected = shown.value(QLatin1String(name));
        if (!expected.isNull())
            QVERIFY2(w.label(QLatin1String(name))->property("pictureName").toString() == expected.toString(),
                     qPrintable(which + QLatin1Char(' ') + QLatin1String(name)));
    }
    // The window's own record of its displays is the trace's, display for display.
    const tvx::playback::DisplayState& held = w.document->displays();
    for (const auto& [name, value] :
         {std::pair{"lblSpeed", held.lblSpeed}, std::pair{"lblLatitudeSec", held.lblLatitudeSec},
          std::pair{"gsYAxis", held.gsYAxis}, std::pair{"imgLeftArrow", held.imgLeftArrow},
          std::pair{"imgDecceleratingArrow", held.imgDecceleratingArrow}}) {
        if (!shown.value(QLatin1String(name)).isNull())
            QVERIFY2(value && QString::fromStdString(*value) == shown.value(QLatin1String(name)).toString(),
                     qPrintable(which + QStringLiteral(": held ") + QLatin1String(name)));
    }
    const Ui::MyDocument& ui = *w.document->ui();
    QVERIFY2(std::abs(ui.speedView->speed() - shown.value("speedView").toDouble()) < 1e-4, qPrintable(which));
    if (!shown.value("imgCompassMove").isNull())
        QVERIFY2(std::abs(ui.imgCompassMove->property("compassDegrees").toDouble()
                          - shown.value("imgCompassMove").toDouble())
                     < 1e-4,
                 qPrintable(which + QStringLiteral(" compass")));
    if (!shown.value("plotCursor").isNull())
        QVERIFY2(w.document->plot()->timeCursor() == shown.value("plotCursor").toDouble(),
                 qPrintable(which + QStringLiteral(" plot cursor")));
}

void TwoDocumentsTest::eachWindowShowsItsOwnDrive()
{
    // A drive in Tokyo with a G-sensor, one in Shanghai with its own, and an AVI of Tokyo
    // without samples, each in a window of its own.
    std::vector<std::unique_ptr<Window>> windows;
    for (const char* name : {"drive10.MOV", "china.MOV", "drive10.AVI"})
        windows.push_back(std::make_unique<Window>(fixturePath(QLatin1String(name))));

    std::vector<double> times;
    for (int k = 0; k < 45; ++k)
        times.push_back(0.6 + 0.2 * k);
    for (auto& w : windows) {
        const auto reading = tvx::telemetry::readTelemetryForPath(w->file);
        QCOMPARE(reading.outcome, tvx::telemetry::ReadingOutcome::Telemetry);
        for (const std::string& line : tvx::tools::traceLines(reading, 10.0, times))
            w->trace.push_back(parse(line));
    }

    // The user picks the row of each playlist with the mouse, one window after the other.
    for (auto& w : windows) {
        QWidget* window = w->document->movieWindow();
        window->resize(1280, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTableView* table = w->document->ui()->fileListTableView;
        const QRect row = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QTRY_VERIFY(w->movie());
        w->movie()->load(10.0);
    }
    const QString names[] = {QStringLiteral("Tokyo MOV window"), QStringLiteral("Shanghai MOV window"),
                             QStringLiteral("Tokyo AVI window")};
    const int latitudes[] = {35, 31, 35};
    for (std::size_t i = 0; i < times.size(); ++i) {
        for (std::size_t n = 0; n < windows.size(); ++n) {
            windows[n]->movie()->setTime(times[i]);
            windows[n]->document->updateSelectedMovieCurrentTime();
            // After each window's tick, every window shows its own drive: the one that
            // ticked at this time, the others as at their last tick.
            for (std::size_t m = 0; m < windows.size(); ++m) {
                const std::size_t at = m <= n ? i : i - 1;
                if (m > n && i == 0)
                    continue;
                compareDisplays(*windows[m], windows[m]->trace[at],
                                names[m] + QStringLiteral(" at %1 s").arg(times[at]));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
    for (std::size_t n = 0; n < windows.size(); ++n)
        QCOMPARE(windows[n]->label(QStringLiteral("lblLatitudeHour"))->text(), QString::number(latitudes[n]));

    // Each plot holds its own drive's samples; the AVI has none.
    for (std::size_t n = 0; n < windows.size(); ++n) {
        const auto reading = windows[n]->document->reading();
        QCPGraph* y = windows[n]->document->plot()->plotNamed(QStringLiteral("Y Axis Plot"));
        QVERIFY(y);
        const int samples = reading->gsensor ? int(reading->gsensor->size()) : 0;
        QCOMPARE(y->data()->size(), samples);
        for (int k = 0; k < samples; ++k)
            QCOMPARE(float(y->data()->at(k)->value), (*reading->gsensor)[std::size_t(k)].gsY);
    }

    // Each map's marker stands where its own drive's last marker tick put it. Paused first:
    // the windows' own timers tick on while the pages answer.
    for (auto& w : windows)
        w->document->setSelectedMovieIsPlaying(false);
    for (std::size_t n = 0; n < windows.size(); ++n) {
        QJsonObject lastMarker;
        for (const QJsonObject& shown : windows[n]->trace)
            if (shown.value("marker").isObject() && shown.value("marker").toObject().value("set").isArray())
                lastMarker = shown.value("marker").toObject();
        QVERIFY2(!lastMarker.isEmpty(), qPrintable(names[n]));
        QVariant onPage;
        windows[n]->document->mapBridge()->evaluateForTesting(
            QStringLiteral("marker.getPosition().lat() + ',' + marker.getPosition().lng()"),
            [&](const QVariant& value) { onPage = value; });
        QTRY_VERIFY_WITH_TIMEOUT(onPage.isValid(), 15000);
        const QStringList position = onPage.toString().split(QLatin1Char(','));
        QCOMPARE(position.size(), 2);
        const QJsonArray set = lastMarker.value("set").toArray();
        QVERIFY2(std::abs(position[0].toDouble() - set[0].toDouble()) < 1e-5, qPrintable(names[n] + onPage.toString()));
        QVERIFY2(std::abs(position[1].toDouble() - set[1].toDouble()) < 1e-5, qPrintable(names[n] + onPage.toString()));
    }
}

TVX_PLAYER_TEST_MAIN(TwoDocumentsTest)
#include "TwoDocumentsTest.moc"
