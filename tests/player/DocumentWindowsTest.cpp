// The documents' windows as a user tells them apart and closes them: titles with the
// playlist's name and edited mark, new playlists numbered, save questions that name
// them, a playlist opened twice coming forward in its one window, and dialogs (message
// boxes, file dialogs) drawn in one readable palette rather than the window's light text
// on a light ground.

#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/KeyedArchive.h"
#include "document/MyDocument.h"

#include "ui_MyDocument.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>

using tvx::document::DocumentController;
using tvx::document::MyDocument;
using tvx::document::PlaylistIndexes;
using tvx::document::PlaylistItem;

namespace {

double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast, as a reader sees it, between a widget's ground (its commonest colour) and
// the strongest ink drawn on it.
double inkContrast(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    const double g = luminance(QColor(ground));
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double l = luminance(QColor(it.key()));
        best = std::max(best, (std::max(l, g) + 0.05) / (std::min(l, g) + 0.05));
    }
    return best;
}

// Every text a dialog shows (labels, buttons, fields) stands out from its ground.
void checkReadable(QWidget* dialog)
{
    int checked = 0;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->width() < 8 || child->height() < 8)
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(child))
            text = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(child))
            text = button->text();
        else if (auto* field = qobject_cast<QLineEdit*>(child))
            text = field->text();
        if (text.trimmed().isEmpty())
            continue;
        ++checked;
        const double contrast = inkContrast(child);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 \"%2\" of %3: contrast %4")
                                                 .arg(QString::fromLatin1(child->metaObject()->className()), text,
                                                      QString::fromLatin1(dialog->metaObject()->className()))
                                                 .arg(contrast, 0, 'f', 2)));
    }
    QVERIFY2(checked > 0, "no text in the dialog");
}

QAction* menuItem(QMainWindow* window, const QString& title, const QString& item)
{
    for (QAction* menuAction : window->menuBar()->actions())
        if (menuAction->text().remove(QLatin1Char('&')) == title)
            for (QAction* action : menuAction->menu()->actions())
                if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == item)
                    return action;
    return nullptr;
}

// Opens the menu with the mouse and clicks its item (a modal dialog it opens is answered
// through whenModal, set up before).
bool clickMenuItem(QMainWindow* window, const QString& title, const QString& item)
{
    QAction* action = menuItem(window, title, item);
    if (!action || !showAndActivate(window))
        return false;
    QMenuBar* bar = window->menuBar();
    QAction* menuAction = nullptr;
    for (QAction* candidate : bar->actions())
        if (candidate->menu() && candidate->menu()->actions().contains(action))
            menuAction = candidate;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 2000))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

// Runs answer on the first modal dialog of type T that comes up.
template <typename T>
void whenModal(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            if (!dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            // An answer that did not close the dialog fails the test instead of hanging it.
            QPointer<T> open = dialog;
            QTimer::singleShot(10000, [open] {
                if (open && open->isVisible()) {
                    qWarning("the dialog was not answered");
                    open->reject();
                }
            });
            answer(dialog);
        }
    });
    timer->start();
}

QString writePlaylist(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(tvx::document::KeyedArchive::archivePlaylist(
        {PlaylistItem::playlistItemWithURL(QUrl::fromLocalFile(fixturePath("drive10.MOV")))}));
    return path;
}

} // namespace

class DocumentWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxesAreReadable();
    void fileDialogsAreReadable();
    void titlesNameThePlaylistAndNumberNewOnes();
    void saveQuestionNamesThePlaylist();
    void openingAnOpenPlaylistBringsItsWindowForward();
};

void DocumentWindowsTest::messageBoxesAreReadable()
{
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    document->setPlaylist({PlaylistItem::playlistItemWithURL(QUrl(QStringLiteral("https://example.invalid/a.MOV")))});
    QVERIFY(showAndActivate(document->movieWindow()));
    // A row that cannot be played: the window says so in a message box.
    QTableView* table = document->ui()->fileListTableView;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = document->movieWindow()->findChild<QMessageBox*>()) && box->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(box));
    checkReadable(box);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(!box->isVisible());
}

void DocumentWindowsTest::fileDialogsAreReadable()
{
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* document = controller.newDocument();
    QVERIFY(showAndActivate(document->movieWindow()));
    QTest::mouseClick(document->ui()->addItemButton, Qt::LeftButton);
    QFileDialog* panel = nullptr;
    QTRY_VERIFY((panel = document->movieWindow()->findChild<QFileDialog*>()) && panel->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QTest::keyClicks(name, QStringLiteral("drive10.MOV"));
    checkReadable(panel);
    panel->reject();
}

void DocumentWindowsTest::titlesNameThePlaylistAndNumberNewOnes()
{
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* first = controller.newDocument();
    const QString suffix = QStringLiteral("[*] \u2014 TVX Player Ver.1.0");
    QCOMPARE(first->movieWindow()->windowTitle(), QStringLiteral("Untitled") + suffix);

    // File > New, as the user makes them: numbered from 2.
    QVERIFY(clickMenuItem(first->movieWindow(), QStringLiteral("File"), QStringLiteral("New")));
    QTRY_COMPARE(controller.documents().size(), 2);
    MyDocument* second = controller.documents().at(1);
    QCOMPARE(second->movieWindow()->windowTitle(), QStringLiteral("Untitled 2") + suffix);
    QVERIFY(clickMenuItem(second->movieWindow(), QStringLiteral("File"), QStringLiteral("New")));
    QTRY_COMPARE(controller.documents().size(), 3);
    MyDocument* third = controller.documents().at(2);
    QCOMPARE(third->movieWindow()->windowTitle(), QStringLiteral("Untitled 3") + suffix);

    // The edited mark follows the playlist.
    QVERIFY(!third->movieWindow()->isWindowModified());
    third->addFiles({fixturePath("drive10.MOV")});
    QVERIFY(third->movieWindow()->isWindowModified());

    // A saved playlist is called by its file's name.
    QTemporaryDir dir;
    QVERIFY(second->writeToFile(dir.filePath(QStringLiteral("city.tvxplaylist"))));
    QCOMPARE(second->movieWindow()->windowTitle(), QStringLiteral("city.tvxplaylist") + suffix);

    // A number set free is used again by the next new playlist.
    QVERIFY(clickMenuItem(first->movieWindow(), QStringLiteral("File"), QStringLiteral("New")));
    QTRY_COMPARE(controller.documents().size(), 4);
    QCOMPARE(controller.documents().at(3)->movieWindow()->windowTitle(), QStringLiteral("Untitled 2") + suffix);
}

void DocumentWindowsTest::saveQuestionNamesThePlaylist()
{
    DocumentController controller;
    QList<int> exits;
    controller.setExitHandler([&](int status) { exits.append(status); });
    MyDocument* first = controller.newDocument();
    QPointer<MyDocument> second = controller.newDocument();
    second->addFiles({fixturePath("drive10.MOV")});
    QVERIFY(showAndActivate(second->movieWindow()));

    QString question;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        checkReadable(box);
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    QVERIFY(clickMenuItem(second->movieWindow(), QStringLiteral("File"), QStringLiteral("Close")));
    QTRY_VERIFY(!question.isEmpty());
    QVERIFY2(question.contains(QStringLiteral("\"Untitled 2\"")), qPrintable(question));
    // Cancelled: both windows stay.
    QVERIFY(second->movieWindow()->isVisible());
    QCOMPARE(controller.documents().size(), 2);

    // Discarded: only that window goes; the other keeps the process alive.
    question.clear();
    whenModal<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
    });
    QVERIFY(clickMenuItem(second->movieWindow(), QStringLiteral("File"), QStringLiteral("Close")));
    QTRY_VERIFY(second.isNull());
    QCOMPARE(controller.documents(), QList<MyDocument*>{first});
    QVERIFY(first->movieWindow()->isVisible());
    QVERIFY(exits.isEmpty());
}

void DocumentWindowsTest::openingAnOpenPlaylistBringsItsWindowForward()
{
    QTemporaryDir dir;
    const QString path = writePlaylist(dir.filePath(QStringLiteral("city.tvxplaylist")));
    QVERIFY(!path.isEmpty());
    DocumentController controller;
    controller.setExitHandler([](int) {});
    MyDocument* city = controller.openDocument(path);
    QVERIFY(city);
    MyDocument* other = controller.newDocument();
    QVERIFY(showAndActivate(other->movieWindow()));

    // File > Open, the same file again (named another way): its window comes forward.
    whenModal<QFileDialog>([&](QFileDialog* panel) {
        // Set whole: typed key by key, the name field's completer would take the Return.
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(dir.path() + QStringLiteral("/./city.tvxplaylist"));
        auto* buttons = panel->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    QVERIFY(clickMenuItem(other->movieWindow(), QStringLiteral("File"), QStringLiteral("Open…")));
    QTRY_VERIFY(city->movieWindow()->isActiveWindow());
    QCOMPARE(controller.documents().size(), 2);
    QCOMPARE(controller.openArguments({path}), QList<MyDocument*>{city});
    QCOMPARE(controller.documents().size(), 2);
}

TVX_PLAYER_TEST_MAIN(DocumentWindowsTest)
#include "DocumentWindowsTest.moc"
