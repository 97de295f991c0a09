// Writes a picture of the instruments on the window's dark ground: the gauge at a few speeds,
// the compass at a few headings, the arrows off and lit, and the G-sensor plot of a sample
// drive. Usage: tvx-instruments-picture OUTPUT.png (run with QT_QPA_PLATFORM=offscreen).
#include "views/GSensorPlot.h"
#include "views/ImageRotation.h"
#include "views/Pictures.h"
#include "views/SpeedometerView.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <cstdio>

using namespace tvx::views;

namespace {

// Feeds the plot from one in-memory list. Both overrides hand that list to free functions of the
// same names, and the list is public because main reads its length.
class SampleDrive : public GSensorPlotDataSource {
public:
    tvx::telemetry::GSensorList list;
    SampleDrive()
    {
        // One record stands for one second, so the 120 records match the 120 s named in the plot's
        // caption.
        for (int i = 0; i < 120; ++i) {
            const float t = static_cast<float>(i);
            // A half sine wave makes one braking dip on the second axis: it starts at i = 71, is
            // deepest at i = 74 with sin(4 / 8 * pi) = 1 and so -0.9, and fades by i = 77. At 70
            // and 78 the sine would be about zero, so the dip joins the curve without a step.
            const float braking = (i > 70 && i < 78) ? -0.9f * std::sin((t - 70) / 8 * 3.14159f) : 0.0f;
            list.push_back({0.35f * std::sin(t / 9.0f) + 0.05f * std::sin(t * 1.7f),
                            0.25f * std::sin(t / 5.0f + 1.0f) + braking, 0.98f + 0.06f * std::sin(t * 0.9f)});
        }
    }
    unsigned numberOfRecordsForPlot(const QString& plot) override
    {
        // The namespace has to be spelled out: inside the class the bare name finds this
        // two-argument member rather than the free function.
        return tvx::views::numberOfRecordsForPlot(&list, plot);
    }
    double numberForPlot(const QString& plot, unsigned field, unsigned index) override
    {
        return tvx::views::numberForPlot(&list, plot, field, index);
    }
};

void caption(QPainter& painter, const QRect& box, const QString& text)
{
    painter.setPen(QColor(200, 204, 210));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication has already removed the options it knows, such as -platform, from argc and
    // argv, so just the output path should be left here.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvx-instruments-picture OUTPUT.png\n");
        return 2;
    }
    const QColor window = QColor::fromRgbF(0.2f, 0.21f, 0.23f);
    const int width = 1040;
    QImage canvas(width, 640, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(window);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);

    // Gauges.
    const float speeds[] = {0.0f, 60.0f, 120.0f, 200.0f};
    for (int i = 0; i < 4; ++i) {
        SpeedometerView gauge;
        gauge.resize(240, 130);
        gauge.setSpeed(speeds[i]);
        const QPoint at(20 + i * 255, 20);
        // With DrawChildren alone the widget's window background is not painted, so the canvas
        // colour stays visible around the dial. The gauge never needs to be shown.
        gauge.render(&painter, at, QRegion(), QWidget::DrawChildren);
        caption(painter, QRect(at.x(), at.y() + 136, 240, 20), QStringLiteral("%1 km/h").arg(speeds[i]));
    }

    // Compass at a few headings, then the arrows off and lit.
    const QImage compass = pictureNamed(QStringLiteral("compass2-move.png"));
    const double headings[] = {0.0, 45.0, 135.0, 270.0};
    for (int i = 0; i < 4; ++i) {
        const QImage turned = rotateIndividualImage(compass, headings[i]);
        const QPoint at(30 + i * 120, 200);
        // Whatever size the turned picture has, it is scaled into the same 96 x 96 square.
        painter.drawImage(QRect(at, QSize(96, 96)), turned);
        caption(painter, QRect(at.x() - 10, at.y() + 102, 116, 20), QStringLiteral("course %1°").arg(headings[i]));
    }
    // Base names: the plain file is the unlit arrow and the "_active" one the lit arrow, drawn
    // side by side.
    const char* arrows[] = {"car_left", "car_right", "car_up_2", "car_down_2"};
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(arrows[i]);
        painter.drawImage(QRect(520 + i * 124, 196, 56, 56), pictureNamed(name + QStringLiteral(".png")));
        painter.drawImage(QRect(580 + i * 124, 196, 56, 56), pictureNamed(name + QStringLiteral("_active.png")));
    }
    caption(painter, QRect(520, 258, 500, 20), QStringLiteral("turn and accelerate/brake arrows, off and lit"));
    // The same pairs again at 32 pixels, to judge them at a smaller size.
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(arrows[i]);
        painter.drawImage(QRect(540 + i * 124, 284, 32, 32), pictureNamed(name + QStringLiteral(".png")));
        painter.drawImage(QRect(590 + i * 124, 284, 32, 32), pictureNamed(name + QStringLiteral("_active.png")));
    }

    // G-sensor plot of the sample drive, the cursor at second 37.
    SampleDrive drive;
    // The plot is given a pointer to the drive, so the drive is declared first and destroyed last.
    GSensorPlot plot(&drive);
    plot.hostView()->resize(width - 40, 250);
    plot.drawScatterPlot(static_cast<int>(drive.list.size()), 0);
    plot.updateScatterYAxis(37);
    plot.hostView()->replot();
    // The pixmap is asked for in the size the view was given, 1000 x 250, and so lands unscaled
    // between y = 350 and y = 600, just above its caption.
    painter.drawPixmap(20, 350, plot.hostView()->toPixmap(width - 40, 250));
    caption(painter, QRect(20, 606, width - 40, 20),
            QStringLiteral("G-sensor X (green), Y (red), Z (blue) over 120 s, time cursor at 37 s"));
    // The painter must let go of the canvas before the image is saved.
    painter.end();

    // The format is fixed as PNG whatever the file's suffix. A failed write exits with 1, wrong
    // usage with 2.
    if (!canvas.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "tvx-instruments-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
