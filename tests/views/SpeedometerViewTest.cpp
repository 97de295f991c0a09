#include "views/SpeedometerView.h"
#include "views/DrawingExtensions.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace tvx::views;

namespace {

const QColor kWindow = QColor::fromRgbF(0.2f, 0.21f, 0.23f);

// Renders the gauge on the window colour and answers pixels in gauge coordinates (y up).
struct Rendered {
    QImage image;
    int ratio = 1;
    QColor at(double x, double y) const
    {
        return image.pixelColor(int(std::lround(x * ratio)), image.height() - 1 - int(std::lround(y * ratio)));
    }
    QColor polar(QPointF c, double radius, double degrees) const
    {
        const double a = degrees * M_PI / 180.0;
        return at(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
    }
};

Rendered render(SpeedometerView& view, int ratio = 1)
{
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kWindow);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return {image, ratio};
}

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class SpeedometerViewTest : public QObject {
    Q_OBJECT
private slots:
    void startsAtZeroWithTwentyOneTicks()
    {
        SpeedometerView view;
        QCOMPARE(view.speed(), 0.0f);
        QCOMPARE(view.ticks(), 21);
        QVERIFY(!view.draggingIndicator());
        QVERIFY(view.boundingFrame().isEmpty());
    }

    void clampsTheSpeed_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<float>("stored");
        QTest::newRow("below zero") << -5.0f << 0.0f;
        QTest::newRow("above the dial") << 250.0f << 200.0f;
        QTest::newRow("inside") << 87.0f << 87.0f;
    }
    void clampsTheSpeed()
    {
        QFETCH(float, given);
        QFETCH(float, stored);
        SpeedometerView view;
        view.setSpeed(given);
        QCOMPARE(view.speed(), stored);
    }

    // In mph the dial ends at 120 and its numbers count in mph; the needle stands where the
    // same share of the dial would put it in km/h.
    void numbersAndScaleInTheUnitShown()
    {
        SpeedometerView view;
        QCOMPARE(view.dialNumbers(), (QList<int>{0, 40, 80, 120, 160, 200}));
        view.setSpeed(150.0f);
        view.setScale(120.0f, QStringLiteral("mph"));
        QCOMPARE(view.unit(), QStringLiteral("mph"));
        QCOMPARE(view.dialNumbers(), (QList<int>{0, 20, 40, 60, 80, 100, 120}));
        QCOMPARE(view.speed(), 120.0f); // the 150 given before is beyond this dial
        view.setSpeed(60.0f);
        QCOMPARE(view.speed(), 60.0f);
        view.setSpeed(-3.0f);
        QCOMPARE(view.speed(), 0.0f);

        // 60 mph of 120 lights the band as 100 km/h of 200 does.
        view.resize(240, 130);
        view.setSpeed(60.0f);
        const QImage mph = view.grab().toImage();
        SpeedometerView kmh;
        kmh.resize(240, 130);
        kmh.setSpeed(100.0f);
        const QImage same = kmh.grab().toImage();
        const QPoint justBeforeHalf(120 - 40, 130 - 60); // inside the band, left of the top
        QCOMPARE(mph.pixelColor(justBeforeHalf), same.pixelColor(justBeforeHalf));
    }

    void repaintsOnlyWhenTheClampedSpeedChanges()
    {
        // A sentinel beside the gauge in the same window: its repaint is flushed together with
        // any repaint the gauge has asked for, so "no paint of the gauge" needs no waiting.
        QWidget window;
        window.resize(300, 130);
        auto* view = new SpeedometerView(&window);
        view->setGeometry(0, 0, 240, 130);
        auto* sentinel = new QWidget(&window);
        sentinel->setGeometry(250, 0, 40, 40);
        PaintCounter viewPaints;
        PaintCounter sentinelPaints;
        view->installEventFilter(&viewPaints);
        sentinel->installEventFilter(&sentinelPaints);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(viewPaints.paints > 0 && sentinelPaints.paints > 0);

        auto gaugePaintedAfter = [&](float speed) {
            viewPaints.paints = 0;
            sentinelPaints.paints = 0;
            view->setSpeed(speed);
            sentinel->update();
            [&] { QTRY_VERIFY(sentinelPaints.paints > 0); }();
            return viewPaints.paints > 0;
        };
        QVERIFY(gaugePaintedAfter(60.0f));
        QVERIFY(!gaugePaintedAfter(60.0f));
        QVERIFY(gaugePaintedAfter(250.0f));
        QCOMPARE(view->speed(), 200.0f);
        QVERIFY(!gaugePaintedAfter(300.0f)); // clamps to the 200 already shown
        QVERIFY(!gaugePaintedAfter(200.0f));
        QVERIFY(gaugePaintedAfter(-5.0f));
        QVERIFY(!gaugePaintedAfter(-1.0f));
    }

    // Pixels of the face, the band and the pointer at speeds 0, 60 and 200 on 240 x 130.
    void drawsFaceBandAndPointer_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("standard screen") << 1;
        QTest::newRow("high-density screen") << 2;
    }
    void drawsFaceBandAndPointer()
    {
        QFETCH(int, ratio);
        SpeedometerView view;
        view.resize(240, 130);
        const QColor face = QColor::fromRgbF(0.89f, 0.88f, 0.88f);
        const QColor band = QColor::fromRgbF(0.2635f, 0.51f, 0.7705f);
        const QColor pointer = QColor::fromRgbF(0.29f, 0.29f, 0.33f);
        const QPointF c(120.0, 13.5945);
        const double midRing = (27.6 + 94.4055) / 2.0;

        view.setSpeed(60.0f);
        Rendered r = render(view, ratio);
        QVERIFY2(near(r.polar(c, midRing, 40), face), qPrintable(describe(r.polar(c, midRing, 40))));
        QVERIFY2(near(r.polar(c, midRing, 150), band), qPrintable(describe(r.polar(c, midRing, 150))));
        QVERIFY2(near(r.polar(c, 40, 124), pointer), qPrintable(describe(r.polar(c, 40, 124))));
        // Beyond the dial only the window shows, apart from the pointer's tip.
        QVERIFY(near(r.polar(c, 105, 40), kWindow));
        QVERIFY(near(r.at(2, 125), kWindow));
        // The hub circle stays at its fixed place, white.
        QVERIFY2(near(r.at(110.5, 13), Qt::white, 40), qPrintable(describe(r.at(110.5, 13))));
        QCOMPARE(view.boundingFrame().boundingRect().isEmpty(), false);

        view.setSpeed(0.0f);
        r = render(view, ratio);
        QVERIFY(near(r.polar(c, midRing, 150), face));
        QVERIFY(near(r.polar(c, 40, 124), face));
        QVERIFY(near(r.polar(c, 60, 175), pointer, 40) || r.polar(c, 60, 175).lightness() < 100);

        view.setSpeed(200.0f);
        r = render(view, ratio);
        QVERIFY(near(r.polar(c, midRing, 90), band));
        QVERIFY(near(r.polar(c, midRing, 20), band));
        QVERIFY(near(r.polar(c, 40, 5.5), pointer, 40));
    }

    void drawSavesTheSweepAndLetsTheMouseSetTheLevel()
    {
        SpeedometerView view;
        view.resize(240, 130);
        view.setLevelForMouse(QPointF(200, 5)); // no sweep yet: nothing happens
        QCOMPARE(view.speed(), 0.0f);
        view.setSpeed(60.0f);
        render(view);
        QCOMPARE(view.centerPoint().x(), 120.0);
        QVERIFY(std::abs(view.centerPoint().y() - 13.5945) < 1e-3);
        QVERIFY(std::abs(view.startAngle() - 15.537f) < 1e-3);
        QVERIFY(std::abs(view.endAngle() - 164.463f) < 1e-3);
        view.setLevelForMouse(QPointF(120, 100));
        QVERIFY(std::abs(view.speed() - 50.0f) < 1e-3);
        view.setLevelForMouse(QPointF(200, 5));
        QCOMPARE(view.speed(), 100.0f);
        view.setLevelForMouse(QPointF(40, 5));
        QCOMPARE(view.speed(), 0.0f);
        view.setLevelForMouse(view.centerPoint());
        QCOMPARE(view.speed(), 0.0f);
    }

    void pointerOutlineMatchesTheCoreBounds()
    {
        QImage scratch(240, 130, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        SpeedometerView view;
        const QRectF b = view.speedPointerPath(painter).boundingRect();
        QVERIFY(std::abs(b.x() - 130.358) < 1e-3);
        QVERIFY(std::abs(b.width() - 7.592) < 1e-3);
        QVERIFY(std::abs(b.height() - 67.389) < 1e-3);
    }

    // The shadow falls down and to the right whether the painter is flipped or not, and is soft.
    void shadowFallsByAngleOnTheScreen_data()
    {
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<float>("degrees");
        QTest::addColumn<QPoint>("shaded");
        QTest::addColumn<QPoint>("beyondEdge");
        QTest::addColumn<QPoint>("clear");
        // Square on the screen from (20, 20) to (40, 40); a shadow offset by 4 at -35 degrees
        // ends at x 43.3, one at 90 degrees by 2 at y 18 (screen coordinates, y down).
        QTest::newRow("y up, down-right") << true << 1 << -35.0f << QPoint(42, 34) << QPoint(45, 34) << QPoint(17, 34);
        QTest::newRow("y down, down-right")
            << false << 1 << -35.0f << QPoint(42, 34) << QPoint(45, 34) << QPoint(17, 34);
        QTest::newRow("y up, straight up") << true << 1 << 90.0f << QPoint(30, 18) << QPoint(30, 16) << QPoint(30, 43);
        QTest::newRow("y down, straight up")
            << false << 1 << 90.0f << QPoint(30, 18) << QPoint(30, 16) << QPoint(30, 43);
        QTest::newRow("y up, down-right, ratio 2")
            << true << 2 << -35.0f << QPoint(42, 34) << QPoint(45, 34) << QPoint(17, 34);
    }
    void shadowFallsByAngleOnTheScreen()
    {
        QFETCH(bool, flipped);
        QFETCH(int, ratio);
        QFETCH(float, degrees);
        QFETCH(QPoint, shaded);
        QFETCH(QPoint, beyondEdge);
        QFETCH(QPoint, clear);
        QImage image(60 * ratio, 60 * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            if (flipped) {
                painter.translate(0, 60);
                painter.scale(1, -1);
            }
            QPainterPath square;
            square.addRect(QRectF(20, 20, 20, 20));
            painter.setBrush(Qt::red);
            ShadowDrawing::fillWithShadowAtDegrees(painter, square, degrees, 4.0f * (degrees == 90.0f ? 0.5f : 1.0f));
        }
        auto at = [&](QPoint p) { return image.pixelColor(p * ratio); };
        QCOMPARE(at(QPoint(30, 30)), QColor(Qt::red));
        QVERIFY2(at(shaded).red() < 235 && at(shaded).red() > 150,
                 qPrintable(describe(at(shaded)))); // about 30 % black
        // Soft: the blur reaches past where a hard offset copy would stop.
        QVERIFY2(at(beyondEdge).red() < 253 && at(beyondEdge).red() > at(shaded).red(),
                 qPrintable(describe(at(beyondEdge))));
        QVERIFY2(at(clear).red() > 250, qPrintable(describe(at(clear))));
    }

    void textOutlinesStandUpright()
    {
        QVERIFY(BezierConversions::bezierWithFont(QString(), QFont()).isEmpty());
        QFont font;
        font.setPixelSize(40);
        const QPainterPath t = BezierConversions::bezierWithFont(QStringLiteral("T"), font);
        QVERIFY(!t.isEmpty());
        const QRectF b = t.boundingRect();
        // With y up, the bar of the T is at the top (large y), its foot alone at the bottom.
        QVERIFY(t.contains(QPointF(b.left() + 1, b.bottom() - 1)));
        QVERIFY(!t.contains(QPointF(b.left() + 1, b.top() + 1)));
        QVERIFY(t.contains(QPointF(b.center().x(), b.top() + 1)));
    }
};

QTEST_MAIN(SpeedometerViewTest)
#include "SpeedometerViewTest.moc"
