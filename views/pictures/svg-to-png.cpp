// Build-time tool: renders an SVG picture to a square PNG of the given size.
//   svg-to-png INPUT.svg OUTPUT.png SIZE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Qt takes its own options, such as -platform, out of argc and argv, so this must come before
    // the count is checked.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg-to-png INPUT.svg OUTPUT.png SIZE\n");
        return 2;
    }
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    // At the limit the image takes 4096 * 4096 * 4 bytes, 64 MiB.
    if (!ok || size <= 0 || size > 4096) {
        std::fprintf(stderr, "svg-to-png: bad size %s\n", argv[3]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg-to-png: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The picture fills the square whatever its own proportions, so one that is not square is
        // stretched.
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "svg-to-png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
