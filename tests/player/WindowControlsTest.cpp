// The window's own controls driven as a user drives them, with mouse and key events on the
// shown window: dragging and moving playlist rows, the keys of a focused list, slider or
// field, the position slider, the transport buttons, mute, captures and control names.

#include "FakeMovie.h"
#include "TestSupport.h"

#include "document/MyDocument.h"

#include "ui_MyDocument.h"

#include <QDrag>
#include <QMimeData>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>

using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;

namespace {

PlaylistItem itemFor(const QString& path)
{
    return PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(path));
}

QStringList names(const QList<PlaylistItem>& items)
{
    QStringList list;
    for (const PlaylistItem& item : items)
        list.append(item.localizedName());
    return list;
}

struct Window {
    QList<QPointer<FakeMovie>> movies;
    std::unique_ptr<MyDocument> document;

    Window()
    {
        document = std::make_unique<MyDocument>([this](const QUrl& url) {
            auto* movie = new FakeMovie(url);
            movies.append(movie);
            return movie;
        });
        document->setPresentsErrorsInDialogs(false);
    }
    Ui::MyDocument& ui() const { return *document->ui(); }
    QWidget* window() const { return document->movieWindow(); }
    FakeMovie* movie() const { return qobject_cast<FakeMovie*>(document->selectedMovie()); }
    bool show() const
    {
        window()->show();
        window()->activateWindow();
        return QTest::qWaitForWindowActive(window());
    }
    void setPlaylist(const QStringList& paths)
    {
        QList<PlaylistItem> items;
        for (const QString& path : paths)
            items.append(itemFor(path));
        document->setPlaylist(items);
        document->setDocumentEdited(false);
    }
    QPoint rowCentre(int row) const
    {
        QTableView* table = ui().fileListTableView;
        return table->visualRect(table->model()->index(row, 0)).center();
    }
};

// Drags with the mouse from one point of a widget to another. QDrag runs a loop of its
// own once the drag has started: the rest of the gesture is sent from inside that loop.
void dragWithMouse(QWidget* from, QPoint start, QWidget* to, QPoint end)
{
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
    bool inDragLoop = false;
    QTimer::singleShot(0, to, [&] {
        inDragLoop = true;
        const QPoint via = (start + end) / 2;
        QTest::mouseMove(to, via);
        QTest::mouseMove(to, end);
        QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, end);
    });
    // Moves past the drag distance start the drag; the call returns once it is over.
    for (int step = 1; step <= 4 && !inDragLoop; ++step)
        QTest::mouseMove(from, start + QPoint(0, step * QApplication::startDragDistance()));
    if (!inDragLoop)  // no drag started: finish the gesture as a plain move
        QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, end);
}

} // namespace

class WindowControlsTest : public QObject {
    Q_OBJECT
private slots:
    void draggingARowMovesIt();
};

void WindowControlsTest::draggingARowMovesIt()
{
    Window w;
    w.setPlaylist({fixturePath("drive10.MOV"), fixturePath("drive10.AVI"), fixturePath("short.MOV")});
    QVERIFY(w.show());
    QTableView* table = w.ui().fileListTableView;
    QWidget* viewport = table->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, w.rowCentre(2));
    QCOMPARE(w.document->selectedPlaylistIndexes(), PlaylistIndexes{QList<int>{2}});
    FakeMovie* playing = w.movie();

    const QRect top = table->visualRect(table->model()->index(0, 0));
    dragWithMouse(viewport, w.rowCentre(2), viewport, QPoint(top.center().x(), top.top() + 2));
    QCOMPARE(names(w.document->playlist()), (QStringList{"short.MOV", "drive10.MOV", "drive10.AVI"}));
    QVERIFY(w.document->isDocumentEdited());
    // The moved row stays the chosen one and its movie plays on.
    QCOMPARE(w.document->selectedPlaylistIndexes(), PlaylistIndexes{QList<int>{0}});
    QCOMPARE(w.movie(), playing);
}

TVX_PLAYER_TEST_MAIN(WindowControlsTest)
#include "WindowControlsTest.moc"
