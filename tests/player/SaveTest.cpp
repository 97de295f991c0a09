// File > Save through the window when the playlist does not fit: the old file stays as it was,
// the window says why in the system's words, and the playlist stays edited.

#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/KeyedArchive.h"
#include "document/MyDocument.h"
#include "tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <functional>

using tvx::document::DocumentController;
using tvx::document::MyDocument;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList movies(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/media/sd/DCIM/Movie/2026_0101_120000_%1_front_camera.MOV").arg(i, 5, 10, QLatin1Char('0')));
    return paths;
}

// Ctrl+S on the shown window until the box appears or the file changes: another test on the
// same display may take the focus for a moment.
QMessageBox* pressSave(MyDocument& document, const std::function<bool()>& saved)
{
    QWidget* window = document.movieWindow();
    for (int attempt = 0; attempt < 5; ++attempt) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            continue;
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QMessageBox* box = nullptr;
        if (QTest::qWaitFor([&] { return (box = window->findChild<QMessageBox*>()) != nullptr || saved(); }, 500))
            return box;
    }
    return nullptr;
}

} // namespace

class SaveTest : public QObject {
    Q_OBJECT
private slots:
    void aSaveThatDoesNotFitKeepsTheOldFileAndTheEdits();
};

void SaveTest::aSaveThatDoesNotFitKeepsTheOldFileAndTheEdits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trip.tvxplaylist"));
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    document->addFiles(movies(10));
    QString error;
    QVERIFY2(document->writeToFile(path, &error), qPrintable(error));
    const QByteArray old = contents(path);

    // 800 movies: about 120 KB, of which the first write() takes 64 KB.
    document->addFiles(movies(800));
    QVERIFY(document->isDocumentEdited());
    QMessageBox* box = nullptr;
    {
        FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.ok());
        box = pressSave(*document, [&] { return contents(path) != old; });
    }
    QVERIFY2(box, "no message after Ctrl+S");
    QCOMPARE(box->text(), QStringLiteral("The playlist could not be saved as \"trip.tvxplaylist\": File too large."));
    QVERIFY(box->isVisible());
    QCOMPARE(contents(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(document->isDocumentEdited());
    QVERIFY(document->movieWindow()->isWindowModified());
    box->close();
    QTRY_VERIFY(!document->movieWindow()->findChild<QMessageBox*>());

    // With room, the same key saves it.
    QVERIFY(!pressSave(*document, [&] { return contents(path) != old; }));
    QTRY_VERIFY(!document->isDocumentEdited());
    QVERIFY(!document->movieWindow()->isWindowModified());
    QCOMPARE(tvx::document::KeyedArchive::unarchivePlaylist(contents(path)).items.size(), 810);
}

TVX_PLAYER_TEST_MAIN(SaveTest)
#include "SaveTest.moc"
