/*
 * Checks that pictures are found by name, that the arrows stand out on the dark window, and that
 * images turn counter-clockwise. Brightness is measured by composing a picture on the window
 * colour, because its transparent parts take on that colour in use. Rotation is measured by
 * following a red mark on a white image to its expected pixel. The table-driven tests get their
 * rows from the function of the same name ending in _data, which Qt Test runs first.
 */
#include "views/Pictures.h"
#include "views/ImageRotation.h"

#include <QPainter>
#include <QtTest>

using namespace tvx::views;

namespace {

// Its lightness is about 55 of 255, the base for the brightness limits below.
const QColor kWindow = QColor::fromRgbF(0.2f, 0.21f, 0.23f);

// Lightness of the picture's opaque pixels composed on the window colour, brightest first.
int brightestOnWindow(const QImage& picture)
{
    QImage composed(picture.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(kWindow);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&composed);
        painter.drawImage(0, 0, picture);
    }
    // Transparent pixels count with the window's own lightness, so a fully transparent picture
    // gives about 55, not 0.
    int best = 0;
    for (int y = 0; y < composed.height(); ++y)
        for (int x = 0; x < composed.width(); ++x)
            best = std::max(best, composed.pixelColor(x, y).lightness());
    return best;
}

// Despite the name, the sides may differ. The mark is 4 x 4 pixels: for a width of 40 it covers
// columns 18 to 21 and rows 0 to 3.
QImage markedSquare(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // A red mark in the middle of the top edge.
    for (int y = 0; y < 4; ++y)
        for (int x = w / 2 - 2; x < w / 2 + 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

// The limits leave room for smoothing during rotation, while white fails on its green and blue.
bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void everyNamedPictureLoadsAndReadsOnTheDarkWindow_data()
    {
        QTest::addColumn<QString>("inactive");
        QTest::addColumn<QString>("active");
        QTest::newRow("left") << "car_left.png"
                              << "car_left_active.png";
        QTest::newRow("right") << "car_right.png"
                               << "car_right_active.png";
        QTest::newRow("up") << "car_up_2.png"
                            << "car_up_2_active.png";
        QTest::newRow("down") << "car_down_2.png"
                              << "car_down_2_active.png";
    }
    void everyNamedPictureLoadsAndReadsOnTheDarkWindow()
    {
        QFETCH(QString, inactive);
        QFETCH(QString, active);
        const QImage off = pictureNamed(inactive);
        const QImage on = pictureNamed(active);
        QVERIFY(!off.isNull());
        QVERIFY(!on.isNull());
        QCOMPARE(off.size(), QSize(96, 96));
        QCOMPARE(on.size(), QSize(96, 96));
        // Grey but visible when off, clearly brighter when lit.
        const int offLight = brightestOnWindow(off);
        const int onLight = brightestOnWindow(on);
        // With the window at about 55, the unlit arrow must have a pixel lighter than about 95,
        // and the lit one must beat the unlit by more than 30.
        QVERIFY2(offLight > kWindow.lightness() + 40, qPrintable(QString::number(offLight)));
        QVERIFY2(onLight > offLight + 30, qPrintable(QStringLiteral("%1 vs %2").arg(onLight).arg(offLight)));
    }

    void compassAndUnknownNames()
    {
        const QImage compass = pictureNamed(QStringLiteral("compass2-move.png"));
        QVERIFY(!compass.isNull());
        QCOMPARE(compass.width(), compass.height());
        // The eight arrows of the table above and the compass make nine; adding a picture means
        // raising this number.
        QCOMPARE(pictureNames().size(), 9);
        QVERIFY(pictureNamed(QStringLiteral("car_sideways.png")).isNull());
        // A path is not accepted in place of a name, even when it ends in a known one.
        QVERIFY(pictureNamed(QStringLiteral("../pictures/car_left.png")).isNull());
        QVERIFY(!pixmapNamed(QStringLiteral("car_left.png")).isNull());
    }

    // Where the mark from the top middle of the picture lands, as seen on the screen.
    void rotationTurnsCounterClockwise_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QSize>("rotatedSize");
        QTest::addColumn<QPoint>("mark");
        // The sampled points lie one pixel in from the edge, inside the four-pixel mark, so a
        // softened border does not decide the result.
        QTest::newRow("square, 0") << QSize(40, 40) << 0.0 << QSize(40, 40) << QPoint(20, 1);
        QTest::newRow("square, 90") << QSize(40, 40) << 90.0 << QSize(40, 40) << QPoint(1, 20);
        QTest::newRow("square, 180") << QSize(40, 40) << 180.0 << QSize(40, 40) << QPoint(20, 38);
        QTest::newRow("square, -90") << QSize(40, 40) << -90.0 << QSize(40, 40) << QPoint(38, 20);
        // 450 is one full turn plus 90, so the mark lands where it does for 90.
        QTest::newRow("square, 450") << QSize(40, 40) << 450.0 << QSize(40, 40) << QPoint(1, 20);
        // Column 20 of the top edge ends up on the left edge, near the middle of the new height of
        // 40.
        QTest::newRow("wide, 90: sides exchanged") << QSize(40, 20) << 90.0 << QSize(20, 40) << QPoint(1, 20);
    }
    void rotationTurnsCounterClockwise()
    {
        QFETCH(QSize, size);
        QFETCH(double, degrees);
        QFETCH(QSize, rotatedSize);
        QFETCH(QPoint, mark);
        const QImage rotated = rotateIndividualImage(markedSquare(size.width(), size.height()), degrees);
        // A wrong size ends the test here, before a pixel outside the image could be asked for.
        QCOMPARE(rotated.size(), rotatedSize);
        QVERIFY2(isRed(rotated.pixelColor(mark)), qPrintable(rotated.pixelColor(mark).name()));
    }

    void rotationOfANullImageIsNull() { QVERIFY(rotateIndividualImage(QImage(), 30).isNull()); }
};

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
