// The names the VideoOutput setting and TVX_VIDEO_OUTPUT take (the software output drawing
// a real movie is tested with the movie view, under TVX_VIDEO_OUTPUT=sw).

#include "views/VideoOutput.h"

#include <QTest>

using tvx::views::VideoOutput;

class VideoOutputTest : public QObject {
    Q_OBJECT
private slots:
    void namesAreReadBack_data();
    void namesAreReadBack();
};

void VideoOutputTest::namesAreReadBack_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("known");
    // The enum travels as an int, which Qt Test can store and print without further declarations.
    QTest::addColumn<int>("output");
    QTest::newRow("x11") << QByteArray("x11") << true << int(VideoOutput::NativeX11);
    QTest::newRow("gpu") << QByteArray("gpu") << true << int(VideoOutput::NativeGpu);
    QTest::newRow("opengl") << QByteArray("opengl") << true << int(VideoOutput::OpenGl);
    QTest::newRow("sw") << QByteArray("sw") << true << int(VideoOutput::Software);
    // "auto" names no particular output, so the parser must refuse it just like an unknown or
    // empty name. The 0 in these rows is a filler that is not compared.
    QTest::newRow("auto") << QByteArray("auto") << false << 0;
    QTest::newRow("unknown") << QByteArray("vdpau") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
}

void VideoOutputTest::namesAreReadBack()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, known);
    QFETCH(int, output);
    // Gives the variable a defined value for names the parser refuses; it is looked at just for
    // known names.
    VideoOutput parsed = VideoOutput::NativeX11;
    QCOMPARE(tvx::views::parseVideoOutput(name, &parsed), known);
    // A known name must survive the round trip: text to enum, and enum back to the same text.
    if (known) {
        QCOMPARE(int(parsed), output);
        QCOMPARE(tvx::views::videoOutputName(parsed), name);
    }
}

QTEST_MAIN(VideoOutputTest)
#include "VideoOutputTest.moc"
