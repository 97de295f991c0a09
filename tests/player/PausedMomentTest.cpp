// The displays follow the position wherever the user moves it: while paused the slider, a
// step and Stop make the labels, gauge and map marker show that moment once; in fast
// forward and rewind the marker moves with the labels. Checked against the fixture's own
// record of its fixes, and the marker as the map page holds it.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/MyDocument.h"
#include "map/MapBridge.h"

#include "ui_MyDocument.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStyleOptionSlider>
#include <QTableView>

#include <cmath>
#include <functional>

using tvx::document::MyDocument;
using tvx::document::PlaylistItem;

namespace {

struct WrittenFix {
    double latitude = 0;
    double longitude = 0;
    double knots = 0;
};

QList<WrittenFix> writtenFixes(const QString& movie)
{
    // The record lies beside the movie under its full name plus .json, as in drive10.MOV.json.
    QFile file(movie + QStringLiteral(".json"));
    QList<WrittenFix> fixes;
    // An unreadable record comes back as an empty list, so a caller must check the count before
    // indexing into it.
    if (!file.open(QIODevice::ReadOnly))
        return fixes;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("fixes").toArray()) {
        const QJsonObject o = value.toObject();
        fixes.append(
            {o.value("latitude").toDouble(), o.value("longitude").toDouble(), o.value("speedKnots").toDouble()});
    }
    return fixes;
}

// The fix the displays show at movie time t: (s - 1) * 5 + the fifth of the second.
int fixAt(double t)
{
    // At 7.5 s this is (7 - 1) * 5 + int(2.5) = 32. Below 1 s the result is negative, so only
    // times from 1 s on may be used as an index; with 50 fixes the last usable moment lies just
    // under 11 s.
    return (int(std::floor(t)) - 1) * 5 + int((t - std::floor(t)) * 5.0);
}

QString kmh(const WrittenFix& fix)
{
    // Rounded down, not to nearest: 10 knots are 18.52 km/h and read "18".
    return QString::number(int(std::floor(fix.knots * 1.852)));
}

// Drives one document whose movies are all fakes, so a test sets the movie time itself. The list
// of movies is declared before the document because the factory appends to it: it is built first
// and destroyed last.
class Window {
public:
    Window()
        : document([this](const QUrl& url) {
              auto* m = new FakeMovie(url);
              movies.append(m);
              return m;
          })
    {
        document.setPresentsErrorsInDialogs(false);
    }
    QList<QPointer<FakeMovie>> movies;
    MyDocument document;
    Ui::MyDocument& ui() { return *document.ui(); }
    // Null until a movie is selected, so select one before calling tick or load.
    FakeMovie* movie() { return qobject_cast<FakeMovie*>(document.selectedMovie()); }
    QString text(const char* name)
    {
        // The label is used unchecked, so the name must be that of a QLabel in the window.
        return document.movieWindow()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // The time is set first, so that the check which follows sees the new moment; calling the
    // check directly spares waiting for a timer.
    void tick(double t)
    {
        movie()->setTime(t);
        document.checkMovieTime();
    }
    // The marker as the page has it, once the page has run what it was sent.
    std::optional<QPointF> marker()
    {
        QVariant answer;
        bool answered = false;
        // The script gives "lat,lng" only for a marker that is on this map, otherwise an empty
        // text. That splits into one part, not two, and so ends as no marker, the same result as a
        // page that doesn't answer in time.
        document.mapBridge()->evaluateForTesting(
            QStringLiteral("marker && marker.getMap && marker.getMap() === map ? marker.getPosition().lat() + ',' + "
                           "marker.getPosition().lng() : ''"),
            [&](const QVariant& value) {
                answer = value;
                answered = true;
            });
        if (!QTest::qWaitFor([&] { return answered; }, 15000))
            return std::nullopt;
        const QStringList parts = answer.toString().split(QLatin1Char(','));
        if (parts.size() != 2)
            return std::nullopt;
        // Latitude travels as x and longitude as y; near and where rely on this order.
        return QPointF(parts[0].toDouble(), parts[1].toDouble());
    }
    // Sends the key only while the window is active, and tries again because activation can fail.
    // An effect that takes longer than 300 ms gets a second key press, so read the resulting state
    // afterwards instead of assuming exactly one step.
    bool press(Qt::Key key, const std::function<bool()>& effect)
    {
        QWidget* window = document.movieWindow();
        for (int attempt = 0; attempt < 5; ++attempt) {
            window->raise();
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window, 1000))
                continue;
            QTest::keyClick(window, key);
            if (QTest::qWaitFor(effect, 300))
                return true;
        }
        return false;
    }
};

bool near(const std::optional<QPointF>& marker, const WrittenFix& fix)
{
    // The tolerance of 0.00002 degrees is about 2 m of latitude, which leaves room for rounding on
    // the way to the page. A missing marker is near nothing.
    return marker && std::abs(marker->x() - fix.latitude) < 2e-5 && std::abs(marker->y() - fix.longitude) < 2e-5;
}

QString where(const std::optional<QPointF>& marker)
{
    return marker ? QStringLiteral("%1,%2").arg(marker->x(), 0, 'f', 6).arg(marker->y(), 0, 'f', 6)
                  : QStringLiteral("none");
}

} // namespace

class PausedMomentTest : public QObject {
    Q_OBJECT
private slots:
    void movingThePositionWhilePausedShowsThatMoment();
    void markerFollowsFastForwardAndRewind();
};

void PausedMomentTest::movingThePositionWhilePausedShowsThatMoment()
{
    const QString path = fixturePath("drive10.MOV");
    const QList<WrittenFix> fixes = writtenFixes(path);
    // Ten seconds at five fixes each; this also stops the test before an empty record could be
    // indexed.
    QCOMPARE(fixes.size(), 50);
    Window w;
    w.document.setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path))});
    QWidget* window = w.document.movieWindow();
    window->resize(1280, 720);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTableView* table = w.ui().fileListTableView;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    QVERIFY(w.movie());
    w.movie()->load(10.0);
    // Repeated steps of 0.2 gather rounding error, so the limit sits a little above 8.6 to keep
    // that last tick in.
    for (double t = 7.0; t < 8.61; t += 0.2)
        w.tick(t);
    QCOMPARE(w.text("lblSpeed"), kmh(fixes[fixAt(8.6)]));

    // Paused with the play button.
    QTest::mouseClick(w.ui().playButton, Qt::LeftButton);
    QVERIFY(!w.document.selectedMovieIsPlaying());

    // The slider dragged to 3.4 s: the displays show 3.4 s.
    QSlider* slider = w.ui().movieSlider;
    // The style decides where handle and groove are drawn, so it is asked with the slider's
    // present state instead of assuming pixel positions.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    // The handle's centre travels the groove less one handle width. With a 1000 px groove and a 20
    // px handle that is 980 px, and 3.4 s of 10 s puts the centre 10 + 333 px from the groove's
    // left edge.
    const int span = groove.width() - handle.width();
    const QPoint from = handle.center();
    const QPoint to(groove.left() + handle.width() / 2 + int(std::lround(span * 3.4 / 10.0)), from.y());
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    // A move has no button of its own, hence NoButton; the left one is passed as held, which makes
    // this a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), slider->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
    const double there = w.movie()->currentTime().value_or(-1.0);
    // Whole pixels can't hit 3.4 s exactly, so a range is accepted and the displays are then
    // compared with the time really reached. A movie without a time gives -1 and fails here.
    QVERIFY2(there > 2.5 && there < 4.5, qPrintable(QString::number(there)));
    const WrittenFix& shown = fixes[fixAt(there)];
    QCOMPARE(w.text("lblSpeed"), kmh(shown));
    QVERIFY2(near(w.marker(), shown), qPrintable(where(w.marker())));
    // The paused tick after it changes nothing.
    w.tick(there);
    QCOMPARE(w.text("lblSpeed"), kmh(shown));

    // Right steps 5 s on: that moment.
    QVERIFY(w.press(Qt::Key_Right, [&] { return w.movie()->currentTime().value_or(0.0) > there + 4.0; }));
    const double stepped = w.movie()->currentTime().value_or(0.0);
    QCOMPARE(w.text("lblSpeed"), kmh(fixes[fixAt(stepped)]));
    QVERIFY2(near(w.marker(), fixes[fixAt(stepped)]), qPrintable(where(w.marker())));

    // Stop: the start of the movie, with nothing shown yet and the marker at the start.
    QTest::mouseClick(w.ui().stopButton, Qt::LeftButton);
    QCOMPARE(w.movie()->currentTime().value_or(-1.0), 0.0);
    // At 0 s fixAt would give -5: no fix belongs to that moment, hence the dashes, while the
    // marker is expected on the first fix.
    QCOMPARE(w.text("lblSpeed"), QStringLiteral("---"));
    QCOMPARE(w.text("currentTimeMovie"), QStringLiteral("00:00:00"));
    QVERIFY2(near(w.marker(), fixes[0]), qPrintable(where(w.marker())));

    // Playing again goes on as before: the tick, not the moment, drives the displays.
    QTest::mouseClick(w.ui().playButton, Qt::LeftButton);
    QVERIFY(w.document.selectedMovieIsPlaying());
    w.tick(2.0);
    QCOMPARE(w.text("lblSpeed"), kmh(fixes[fixAt(2.0)]));
}

void PausedMomentTest::markerFollowsFastForwardAndRewind()
{
    const QString path = fixturePath("drive10.MOV");
    const QList<WrittenFix> fixes = writtenFixes(path);
    Window w;
    w.document.setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path))});
    w.document.movieWindow()->resize(1280, 720);
    w.document.movieWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.document.movieWindow()));
    w.document.setSelectedPlaylistIndexes(tvx::document::PlaylistIndexes{QList<int>{0}});
    w.movie()->load(10.0);
    w.tick(2.0);

    // Accepts any of the five fixes of a second, since the marker needn't sit on the exact fifth
    // at speed. Second 2 covers fixes 5 to 9.
    const auto within = [&](const std::optional<QPointF>& marker, int second) {
        for (int i = (second - 1) * 5; i < second * 5; ++i)
            if (near(marker, fixes[i]))
                return true;
        return false;
    };
    // Fast forward: 2.5 times as fast, a second every two ticks.
    QTest::mouseClick(w.ui().fastForwardButton, Qt::LeftButton);
    QCOMPARE(w.movie()->rate(), 2.5f);
    // Steps of 0.5 are exact in binary, so both loops reach their end values, 8.0 here and 2.0 in
    // the rewind.
    for (double t = 2.0; t <= 8.01; t += 0.5) {
        w.tick(t);
        QVERIFY2(within(w.marker(), int(std::floor(t))),
                 qPrintable(QStringLiteral("at %1: %2").arg(t).arg(where(w.marker()))));
    }
    // Rewind, back to the second second.
    QTest::mouseClick(w.ui().rewindButton, Qt::LeftButton);
    // Rewind is pressed while fast forward still runs, so the rate must turn from 2.5 straight to
    // -2.5.
    QCOMPARE(w.movie()->rate(), -2.5f);
    for (double t = 7.5; t >= 2.0; t -= 0.5) {
        w.tick(t);
        QVERIFY2(within(w.marker(), int(std::floor(t))),
                 qPrintable(QStringLiteral("at %1: %2").arg(t).arg(where(w.marker()))));
    }
}

TVX_PLAYER_TEST_MAIN(PausedMomentTest)
#include "PausedMomentTest.moc"
