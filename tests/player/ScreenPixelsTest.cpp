// What the screen shows of the window while a movie plays is what its panels draw: a
// native window for the picture once left the playlist and the controls black on the
// display, though every widget still drew itself correctly when asked.

#include "TestSupport.h"

#include "document/MyDocument.h"
#include "ui_MyDocument.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

using tvx::document::MyDocument;

namespace {

// The share of the pixels of two pictures of one size that are plainly not the same.
double differingShare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32).scaled(x.size());
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            differing += std::abs(qRed(p[col]) - qRed(q[col])) > 48 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 48
                         || std::abs(qBlue(p[col]) - qBlue(q[col])) > 48;
    }
    return x.isNull() ? 1.0 : double(differing) / (double(x.width()) * x.height());
}

// The share of a picture that is black: the panels are dark grey, never black.
double blackShare(const QImage& image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    qint64 black = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            black += qRed(p[col]) < 8 && qGreen(p[col]) < 8 && qBlue(p[col]) < 8;
    }
    return x.isNull() ? 1.0 : double(black) / (double(x.width()) * x.height());
}

} // namespace

class ScreenPixelsTest : public QObject {
    Q_OBJECT
private slots:
    void panelsOnTheScreenAreWhatTheyDraw();
};

void ScreenPixelsTest::panelsOnTheScreenAreWhatTheyDraw()
{
    MyDocument document;
    document.setPresentsErrorsInDialogs(false);
    QWidget* window = document.movieWindow();
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    document.addFiles({fixturePath(QStringLiteral("drive10.MOV")), fixturePath(QStringLiteral("drive10.AVI")),
                       fixturePath(QStringLiteral("short.MOV")), fixturePath(QStringLiteral("highway.MOV"))});
    document.setSelectedPlaylistIndexes(QList<int>{0});
    QTRY_VERIFY_WITH_TIMEOUT(document.selectedMovieCurrentTime() > 1.0, 30000);
    QTest::qWait(400);

    Ui::MyDocument& ui = *document.ui();
    // The playlist, away from the picture whose own window only mpv fills: its rows came
    // after the movie view's window did.
    const QList<QWidget*> panels = {ui.fileListTableView};
    for (QWidget* panel : panels) {
        QVERIFY(!panel->isAncestorOf(document.movieView()));
        const QImage drawn = panel->grab().toImage();
        const QPoint at = panel->mapToGlobal(QPoint(0, 0));
        const QImage shown =
            window->windowHandle()->screen()->grabWindow(0, at.x(), at.y(), panel->width(), panel->height()).toImage();
        QVERIFY2(!shown.isNull(), qPrintable(panel->objectName()));
        // A panel left undrawn shows black, or what it showed before the movie came.
        const double differing = differingShare(drawn, shown);
        QVERIFY2(differing < 0.02 && blackShare(shown) < blackShare(drawn) + 0.2,
                 qPrintable(QStringLiteral("%1: %2 % of it on the screen is not what it draws; black %3 % against %4 %")
                                .arg(panel->objectName())
                                .arg(100 * differing, 0, 'f', 1)
                                .arg(100 * blackShare(shown), 0, 'f', 0)
                                .arg(100 * blackShare(drawn), 0, 'f', 0)));
    }
}

TVX_PLAYER_TEST_MAIN(ScreenPixelsTest)
#include "ScreenPixelsTest.moc"
