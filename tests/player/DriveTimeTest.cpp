// The recording's own date and time in the window: the file information's "Recorded"
// and the time of day beside the movie time, chosen and followed as a user does.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/MyDocument.h"

#include "ui_MyDocument.h"

#include <QDateEdit>
#include <QLabel>
#include <QTableView>

#include <memory>

using tvx::document::MyDocument;
using tvx::document::PlaylistItem;

class DriveTimeTest : public QObject {
    Q_OBJECT
private slots:
    void recordedDateAndTimeOfDayFollowTheMovie();
};

void DriveTimeTest::recordedDateAndTimeOfDayFollowTheMovie()
{
    QList<QPointer<FakeMovie>> movies;
    MyDocument document([&](const QUrl& url) {
        auto* movie = new FakeMovie(url);
        movies.append(movie);
        return movie;
    });
    document.setPresentsErrorsInDialogs(false);
    // The fixtures' recorder clock starts at 09:30:01 on 17 May 2026 (the fields as written).
    document.setPlaylist({PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("drive10.MOV"))),
                          PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("no-fix.MOV"))),
                          PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("drive10.AVI")))});
    QMainWindow* window = document.movieWindow();
    window->resize(1280, 720);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* recorded = window->findChild<QLabel*>(QStringLiteral("fileRecorded"));
    auto* timeOfDay = window->findChild<QLabel*>(QStringLiteral("driveTimeOfDay"));
    QVERIFY(recorded && timeOfDay);
    QCOMPARE(recorded->text(), QStringLiteral("---"));
    QVERIFY(timeOfDay->isVisible());
    // Beside the movie time, before it.
    QVERIFY(timeOfDay->mapTo(window, QPoint(0, 0)).x()
            < document.ui()->currentTimeMovie->mapTo(window, QPoint(0, 0)).x());
    QCOMPARE(timeOfDay->mapTo(window, QPoint(0, 0)).y(),
             document.ui()->currentTimeMovie->mapTo(window, QPoint(0, 0)).y());

    QTableView* table = document.ui()->fileListTableView;
    const auto click = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 0)).center());
    };
    click(0);
    QCOMPARE(recorded->text(), QStringLiteral("2026-05-17 09:30:01"));
    FakeMovie* movie = movies.last();
    movie->load(10.0);
    const struct {
        double movieTime;
        const char* shown;
    } moments[] = {{0.0, "09:30:00"}, {1.0, "09:30:01"}, {6.4, "09:30:06"}, {9.9, "09:30:09"}, {3.2, "09:30:03"}};
    for (const auto& m : moments) {
        movie->setTime(m.movieTime);
        document.checkMovieTime();
        QCOMPARE(timeOfDay->text(), QString::fromLatin1(m.shown));
    }
    // The date picker still shows today.
    QCOMPARE(document.ui()->calendar->date(), QDate::currentDate());

    // A movie whose telemetry has no valid fix has no clock: nothing of the one before stays.
    click(1);
    QCOMPARE(recorded->text(), QStringLiteral("---"));
    QCOMPARE(timeOfDay->text(), QStringLiteral("---"));
    movies.last()->load(10.0);
    movies.last()->setTime(4.0);
    document.checkMovieTime();
    QCOMPARE(timeOfDay->text(), QStringLiteral("---"));

    // The AVI reader gives the same clock.
    click(2);
    QCOMPARE(recorded->text(), QStringLiteral("2026-05-17 09:30:01"));
}

TVX_PLAYER_TEST_MAIN(DriveTimeTest)
#include "DriveTimeTest.moc"
