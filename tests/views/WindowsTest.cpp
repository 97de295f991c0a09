/*
 * Exercises the window and widget classes through real events and rendered pixels. Escape is sent
 * to a full-screen window and must arrive at a toggleFullscreen slot in the parent chain or at a
 * delegate; small recording classes note who was passed as sender. Drags are played as press, move
 * and release. Custom painting is checked by rendering onto a transparent image, where a pixel
 * that was not painted keeps alpha 0. Tests that depend on layout or focus wait until the window
 * is exposed.
 */
#include "views/FullScreenOverlayWindowController.h"
#include "views/FullScreenWindow.h"
#include "views/MovieFileTableView.h"
#include "views/MyBox.h"
#include "views/MyMovieSlider.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QtTest>

using namespace tvx::views;

// FullScreenWindow cannot know this class, so the slot has to be reachable through Qt's
// meta-object system: Q_OBJECT, the slot's name and its QObject* argument all matter.
class ToggleHandler : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QList<QObject*> senders;
public slots:
    void toggleFullscreen(QObject* sender) { senders << sender; }
};

// Has the same slot but is no widget, so it cannot stand in the parent chain and must be given to
// the window as a property.
class ToggleDelegate : public QObject {
    Q_OBJECT
public:
    QList<QObject*> senders;
public slots:
    void toggleFullscreen(QObject* sender) { senders << sender; }
};

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void escapeReachesTheFirstHandlerUpTheChain()
    {
        ToggleHandler owner;
        // The chain upwards is field, inner, window, owner; outside skips inner. Parents own their
        // children, so the owner on the stack frees them all.
        auto* window = new FullScreenWindow(&owner);
        auto* inner = new ToggleHandler(window);
        auto* field = new QLineEdit(inner);
        auto* outside = new QLineEdit(window);
        QVERIFY(window->canBecomeKeyWindow());
        // Having a parent must not turn it into an embedded child widget.
        QVERIFY(window->isWindow());

        owner.show();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // From a field inside the nearer handler, the nearer one answers.
        field->setFocus();
        QCOMPARE(window->focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Escape);
        // The sender is the window, not the field that had the key press.
        QCOMPARE(inner->senders, QList<QObject*>{window});
        QVERIFY(owner.senders.isEmpty());

        // Escape is not a field's own key: from elsewhere it passes the window to its owner.
        outside->setFocus();
        QTest::keyClick(outside, Qt::Key_Escape);
        QCOMPARE(owner.senders, QList<QObject*>{window});
        // Still the one call from before: inner is not an ancestor of this field and must not hear
        // of it.
        QCOMPARE(inner->senders.size(), 1);
    }

    void escapeReachesTheWindowsDelegateOrNobody()
    {
        FullScreenWindow window;
        QTest::keyClick(&window, Qt::Key_Escape); // no handler anywhere: nothing happens
        ToggleDelegate delegate;
        // The value is wrapped as a plain QObject*, not as the delegate's own type.
        window.setProperty("actionDelegate", QVariant::fromValue<QObject*>(&delegate));
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(delegate.senders, QList<QObject*>{&window});
        // Called directly, the operation passes on its argument as the sender; the delegate is
        // used here because it can be told apart from the window.
        window.cancelOperation(&delegate);
        QCOMPARE(delegate.senders.last(), &delegate);
    }

    void overlayIsAHalfTransparentFramelessPanel()
    {
        FullScreenOverlayWindowController controller;
        // The window is not made with the controller. Asking for it loads it, and asking again
        // must answer the same one.
        QVERIFY(!controller.isWindowLoaded());
        QWidget* window = controller.window();
        QVERIFY(window);
        QCOMPARE(controller.window(), window);
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Half of 255 is no whole number: 127 gives 0.498 and 128 gives 0.502, and both are within
        // the tolerance.
        QVERIFY(std::abs(window->windowOpacity() - 0.5) < 0.01); // kept in 8 bits
        QVERIFY(controller.playPauseButton());
        QCOMPARE(controller.playPauseButton()->objectName(), QStringLiteral("playPauseButton"));

        window->move(100, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QPoint start = window->pos();
        const QPoint grip(5, 5); // background, away from the button
        QTest::mousePress(window, Qt::LeftButton, {}, grip);
        // Built by hand so that it states the held left button and the global position, which a
        // drag handler may rely on.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)),
                         window->mapToGlobal(QPointF(grip + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(window, &move);
        QTest::mouseRelease(window, Qt::LeftButton, {}, grip + QPoint(30, 20));
        // The window system may carry out the move later, so the position is polled.
        QTRY_COMPARE(window->pos(), start + QPoint(30, 20));
    }

    void boxFillsOnlyTheDirtyPartInOpaqueBlack()
    {
        MyBox box;
        box.resize(100, 80);
        // This format keeps alpha and colour as separate values, so untouched pixels compare equal
        // to plain zero.
        QImage image(100, 80, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // render() places the region's corner at the target offset and does not clip the painter,
        // so a box that painted beyond its dirty part would show beyond it here.
        box.render(&image, QPoint(10, 20), QRegion(10, 20, 30, 15), QWidget::DrawChildren);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                // The region's corner and the target offset are both (10, 20), so image and widget
                // coordinates agree. Dirty are columns 10 to 39 and rows 20 to 34.
                const bool dirty = x >= 10 && x < 40 && y >= 20 && y < 35;
                const QRgb expected = dirty ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0);
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16)));
            }
    }

    void sliderIsInvisibleYetFollowsADrag()
    {
        QWidget backdrop;
        backdrop.resize(220, 30);
        auto* slider = new MyMovieSlider(Qt::Horizontal, &backdrop);
        slider->setGeometry(10, 5, 200, 20);
        slider->setRange(0, 100);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));

        QImage image(slider->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        slider->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Neither groove nor handle may leave a trace, whatever style is in use.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);

        // The handle cannot be seen, so the style is asked where it would be. The option is filled
        // by hand because QSlider's own initStyleOption is protected.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        const QRect handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        QSignalSpy moved(slider, &QSlider::sliderMoved);
        const QPoint from = handle.center();
        // 100 pixels along a slider 200 wide with a range of 0 to 100 is about half the range. The
        // limit of 40 below leaves room for differences between styles.
        const QPoint to = from + QPoint(100, 0);
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), slider->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(slider, &move);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
        QVERIFY2(slider->value() > 40, qPrintable(QString::number(slider->value())));
        QVERIFY(!moved.isEmpty());
    }

    void tableDrawsOnlyItsRowsAndStillSelects()
    {
        // Declared before the table, so that the model outlives the view using it.
        QStandardItemModel model(3, 1);
        for (int row = 0; row < 3; ++row)
            model.setItem(row, new QStandardItem(QStringLiteral("movie %1").arg(row)));
        MovieFileTableView table;
        table.setModel(&model);
        table.setShowGrid(true); // asked for, and still not drawn
        // Striking colours for background and grid, so that either would show up in the rendered
        // image if it were drawn.
        table.setStyleSheet(QStringLiteral("QTableView { background: #202020; gridline-color: white; }"));
        table.resize(200, 120);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.selectRow(1);
        // The custom drawing must leave ordinary selection working.
        QCOMPARE(table.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table.selectionModel()->selectedRows().first().row(), 1);

        // The viewport is rendered instead of the whole table: this leaves out frame and headers,
        // and visualRect answers in the same coordinates.
        QImage image(table.viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        table.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The rows draw themselves: the text of each, the selection across the chosen one.
        for (int row = 0; row < 3; ++row) {
            const QRect cell = table.visualRect(model.index(row, 0));
            // Counts painted pixels along the middle line of the cell. For a cell 100 wide, the
            // selected row needs more than 90; the others need at least one for their text but
            // fewer than 50, as a filled background would give far more.
            int ink = 0;
            for (int x = cell.left(); x <= cell.right(); ++x)
                ink += qAlpha(image.pixel(x, cell.center().y())) > 0;
            QVERIFY2(row == 1 ? ink > cell.width() * 9 / 10 : ink > 0 && ink < cell.width() / 2,
                     qPrintable(QStringLiteral("row %1: %2").arg(row).arg(ink)));
        }
        // Below the rows neither background nor grid.
        const int below = table.visualRect(model.index(2, 0)).bottom() + 2;
        // Starts two pixels under the last row's bottom, leaving out the line directly beneath it,
        // and runs to the end of the viewport.
        for (int y = below; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
};

QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
