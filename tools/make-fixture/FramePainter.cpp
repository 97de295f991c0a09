/*
 * Draws the road scene for a given clip time and encodes all pictures of a movie as JPEG. The sky,
 * ground and skyline are drawn once when the painter is made; paint() copies the background and
 * lays the skyline, road, traffic light, lane dashes and texts over it, in that order, from the
 * plan's drive state and fix for that time. paint() changes no member, which lets encodeFrames()
 * share one painter among its threads.
 */
#include "tools/make-fixture/FramePainter.h"

#include <QBuffer>
#include <QFont>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace tvx::fixture {
namespace {

constexpr double kHorizon = 0.45; // of the height

QString clockText(double t)
{
    // The small addition keeps a product that lands a hair below a whole tenth from dropping to
    // the tenth before. For t = 75.3 there are 753 tenths: 753 / 600 = 1 minute, 75 % 60 = 15
    // seconds and 3 tenths, shown as 01:15.3. Minutes run on past 59, so one hour reads 60:00.0.
    const int tenths = int(std::floor(t * 10 + 1e-6));
    return QString::asprintf("%02d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
}

QImage makeBackground(QSize size)
{
    // A new QImage has undefined pixels. The two fills below meet at the same whole-number horizon
    // and together cover the full height, so none are left over.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    const int horizon = int(h * kHorizon);
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(190, 215, 235));
    p.fillRect(0, 0, w, horizon, sky);
    QLinearGradient ground(0, horizon, 0, h);
    ground.setColorAt(0, QColor(120, 150, 100));
    ground.setColorAt(1, QColor(70, 110, 60));
    p.fillRect(0, horizon, w, h - horizon, ground);
    return img;
}

QImage makeSkyline(QSize size)
{
    const int w = size.width() * 2;
    const int h = int(size.height() * kHorizon);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The fixed seed gives the same buildings for the same size on each run. The calls to next()
    // also have to keep their order, since each one advances the seed for those after it.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(std::max(range, 1)));
    };
    int x = 0;
    while (x < w) {
        // The minimum of 4 pixels makes x advance on each pass, so the loop ends. At a frame width
        // of 320 a building is 13 + 0..19 pixels wide.
        const int bw = std::max(4, size.width() / 24 + next(size.width() / 16));
        const int bh = h / 6 + next(h / 2);
        const int shade = 95 + next(60);
        p.fillRect(x, h - bh, std::min(bw, w - x), bh, QColor(shade, shade + 5, shade + 20));
        x += bw + next(3);
    }
    return img;
}

} // namespace

// The plan is held by reference and must outlive the painter.
FramePainter::FramePainter(const TelemetryPlan& plan, QSize size, bool telemetryShown)
    : mPlan(plan), mSize(size), mTelemetryShown(telemetryShown), mBackground(makeBackground(size)),
      mSkyline(makeSkyline(size))
{}

QImage FramePainter::paint(double t) const
{
    QImage img = mBackground.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = mSize.width();
    const double h = mSize.height();
    const double horizon = h * kHorizon;
    const DriveState& s = mPlan.stateAt(t);

    // The skyline drifts as the car turns, so turns show in the picture.
    const int sw = mSkyline.width() / 2;
    // A quarter turn moves the skyline by one frame width. At width 320, heading 45 gives 45 / 90
    // * 320 = 160 pixels to the left, and heading 135 gives 480, which fmod brings back to 160.
    const int offset = int(std::fmod(s.heading / 90.0 * sw, double(sw)));
    p.drawImage(-offset, 0, mSkyline);
    p.drawImage(sw - offset, 0, mSkyline);

    // The road bends towards the side the car is turning to.
    const double bend = std::clamp(s.yawRate / 15.0, -1.0, 1.0) * w * 0.18;
    // Only the far end of the road moves; its near corners stay fixed just outside the picture. At
    // width 320 a yaw rate of 7.5 gives a bend of half of 57.6, so vx is 160 + 28.8 = 188.8. From
    // 15 degrees a second on, the bend grows no further.
    const double vx = w / 2 + bend;
    QPainterPath road;
    road.moveTo(vx - w * 0.03, horizon);
    road.lineTo(vx + w * 0.03, horizon);
    road.cubicTo(QPointF(vx + w * 0.1, horizon + (h - horizon) * 0.3), QPointF(w * 0.9, h * 0.85),
                 QPointF(w * 1.05, h));
    road.lineTo(-w * 0.05, h);
    road.cubicTo(QPointF(w * 0.1, h * 0.85), QPointF(vx - w * 0.1, horizon + (h - horizon) * 0.3),
                 QPointF(vx - w * 0.03, horizon));
    p.fillPath(road, QColor(75, 75, 80));
    p.setPen(QPen(QColor(235, 235, 235), std::max(1.0, w / 200.0)));
    p.setBrush(Qt::NoBrush);
    QPainterPath leftEdge(QPointF(vx - w * 0.025, horizon));
    leftEdge.cubicTo(QPointF(vx - w * 0.09, horizon + (h - horizon) * 0.3), QPointF(w * 0.12, h * 0.85),
                     QPointF(w * 0.02, h));
    QPainterPath rightEdge(QPointF(vx + w * 0.025, horizon));
    rightEdge.cubicTo(QPointF(vx + w * 0.09, horizon + (h - horizon) * 0.3), QPointF(w * 0.88, h * 0.85),
                      QPointF(w * 0.98, h));
    p.drawPath(leftEdge);
    p.drawPath(rightEdge);

    // A traffic light at the kerb: red while the car stands, green once it moves.
    {
        const double lx = w * 0.9;
        const double top = horizon - h * 0.12;
        const double r = std::max(2.0, h * 0.022);
        p.fillRect(QRectF(lx - r * 0.25, top, r * 0.5, horizon + h * 0.14 - top), QColor(60, 60, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        p.drawRoundedRect(QRectF(lx - r * 1.5, top - r * 5.6, r * 3, r * 6.2), r * 0.6, r * 0.6);
        // 0.3 m/s is about 1 km/h, so a car that barely rolls still counts as standing.
        const bool stopped = s.speed < 0.3;
        p.setBrush(stopped ? QColor(240, 40, 30) : QColor(70, 20, 20));
        p.drawEllipse(QPointF(lx, top - r * 4.2), r, r);
        p.setBrush(QColor(70, 60, 15));
        p.drawEllipse(QPointF(lx, top - r * 2.5), r, r);
        p.setBrush(stopped ? QColor(15, 60, 30) : QColor(40, 220, 90));
        p.drawEllipse(QPointF(lx, top - r * 0.8), r, r);
    }

    // Lane dashes in perspective, moving with the distance driven.
    constexpr double kCameraHeight = 1.3;
    constexpr double kDash = 3.0;
    constexpr double kGap = 6.0;
    // The factor 2.2 cancels against the division below, so a point z metres ahead lies 1.3 / z of
    // the ground height under the horizon: a tenth of it at 13 m.
    const double focal = (h - horizon) * 2.2;
    const double phase = std::fmod(s.distance, kDash + kGap);
    // Starting at 2 - phase brings the dashes nearer as the distance grows, and after 9 m, one
    // dash and one gap, the pattern repeats. At 10 m driven the phase is 1 and the first dash
    // spans 1 to 4 m. Its near end is then cut to 1.6 m, because z can be zero or negative here
    // and is used as a divisor.
    for (double z = 2.0 - phase; z < 80.0; z += kDash + kGap) {
        const double z0 = std::max(z, 1.6);
        const double z1 = z + kDash;
        if (z1 <= 1.6)
            continue;
        const double y0 = horizon + focal * kCameraHeight / z0 / 2.2;
        const double y1 = horizon + focal * kCameraHeight / z1 / 2.2;
        const double f0 = std::min(1.0, (y0 - horizon) / (h - horizon));
        const double f1 = (y1 - horizon) / (h - horizon);
        const double hw0 = w * 0.012 * f0;
        const double hw1 = w * 0.012 * f1;
        // The dashes follow the road's bend: the full shift at the horizon (f = 0), a quarter of
        // it halfway down and none at the bottom edge.
        const double c0 = w / 2 + bend * (1 - f0) * (1 - f0);
        const double c1 = w / 2 + bend * (1 - f1) * (1 - f1);
        QPainterPath dash;
        dash.moveTo(c0 - hw0, std::min(y0, h));
        dash.lineTo(c0 + hw0, std::min(y0, h));
        dash.lineTo(c1 + hw1, y1);
        dash.lineTo(c1 - hw1, y1);
        dash.closeSubpath();
        p.fillPath(dash, QColor(240, 220, 90));
    }

    // Burned-in texts: what a player in step should be showing now.
    QFont big("DejaVu Sans");
    big.setBold(true);
    big.setPixelSize(std::max(10, int(h / 7)));
    QFont small("DejaVu Sans");
    small.setPixelSize(std::max(8, int(h / 16)));

    QString speed = QStringLiteral("no telemetry");
    if (mTelemetryShown) {
        const WrittenFix* fix = mPlan.fixAt(t);
        if (!fix)
            speed = QStringLiteral("-- km/h");
        else if (!fix->valid)
            speed = QStringLiteral("no fix");
        else {
            // Rounds down, never to nearest: 1389 cm/s is 50.004 km/h and shows 50, while 1388
            // cm/s is 49.968 and shows 49. The step through a float in knots is part of the
            // result, since it can decide which side of a whole number the value falls on.
            const float knots = float(fix->speedCmPerSecond * 0.019438444924422843);
            speed = QStringLiteral("%1 km/h").arg(int(std::floor(double(knots) * 1.852)));
        }
    }

    auto label = [&](const QString& text, const QFont& font, Qt::Alignment align, double y) {
        p.setFont(font);
        const QRectF box(w * 0.03, y, w * 0.94, QFontMetricsF(font).height() * 1.1);
        // Measured with the same box and alignment as the drawing below, so the dark patch ends up
        // right behind the text.
        const QRectF bounds = QFontMetricsF(font).boundingRect(box, int(align), text);
        p.fillRect(bounds.adjusted(-6, -2, 6, 2), QColor(0, 0, 0, 150));
        p.setPen(Qt::white);
        p.drawText(box, int(align), text);
    };
    label(clockText(t), big, Qt::AlignLeft | Qt::AlignTop, h * 0.03);
    label(speed, big, Qt::AlignHCenter | Qt::AlignTop, h * 0.78);
    if (const WrittenFix* fix = mPlan.fixAt(t); mTelemetryShown && fix && fix->valid)
        label(QString::asprintf("%.5f %.5f  %03.0f\xC2\xB0", fix->latitude(), fix->longitude(), fix->course()), small,
              Qt::AlignRight | Qt::AlignTop, h * 0.05);
    return img;
}

std::vector<QByteArray> encodeFrames(const TelemetryPlan& plan, const FixtureOptions& options)
{
    const int count = std::max(options.durationSeconds, 0) * std::max(options.fps, 1);
    // Sized before the threads start, so each one writes to its own element without a lock and the
    // vector never moves its storage.
    std::vector<QByteArray> frames(std::size_t(std::max(count, 0)));
    const FramePainter painter(plan, options.frameSize, !options.noTelemetry);
    std::atomic<int> next{0};
    auto work = [&]() {
        // The atomic counter hands each frame number to exactly one thread, whatever the order
        // they finish in. Frame 25 at 10 frames a second is painted for 2.5 s.
        for (int f = next++; f < count; f = next++) {
            const QImage img = painter.paint(double(f) / options.fps);
            QBuffer buffer(&frames[std::size_t(f)]);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(options.jpegQuality);
            writer.write(img);
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
    // The calling thread works too, so 4 threads means 3 in the pool.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must all have ended before it
    // returns.
    for (auto& t : pool)
        t.join();
    return frames;
}

} // namespace tvx::fixture
