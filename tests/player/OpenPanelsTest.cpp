// The panels that choose movies offer the types of the reader table, the same in both: the
// add panel of a playlist window and the Open panel of the application.

#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/MovieFileTypes.h"
#include "document/MyDocument.h"
#include "telemetry/ReaderTable.h"

#include "ui_MyDocument.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

using tvx::document::DocumentController;
using tvx::document::MyDocument;

class OpenPanelsTest : public QObject {
    Q_OBJECT
private slots:
    void filterNamesEveryReaderInBothCases();
    void addAndOpenPanelsOfferTheSameMovies();
};

void OpenPanelsTest::filterNamesEveryReaderInBothCases()
{
    // The text the add panel has always shown.
    QCOMPARE(tvx::document::movieNameFilter(),
             QStringLiteral("Movies (*.mov *.MOV *.avi *.AVI *.mp4 *.MP4 *.m4v *.mkv *.mpg *.mpeg *.ts *.webm)"));
    for (const auto& reader : tvx::telemetry::telemetryReaders()) {
        const QString extension = QString::fromLatin1(reader.extensions.data(), qsizetype(reader.extensions.size()));
        for (const QString& one : extension.split(QLatin1Char(' '))) {
            QVERIFY(tvx::document::movieNameFilter().contains(QStringLiteral("*.") + one + QLatin1Char(' ')));
            QVERIFY(tvx::document::movieNameFilter().contains(QStringLiteral("*.") + one.toUpper() + QLatin1Char(' ')));
            QCOMPARE(tvx::telemetry::readerForPath(QStringLiteral("a.") + one.toUpper()), &reader);
        }
    }
}

void OpenPanelsTest::addAndOpenPanelsOfferTheSameMovies()
{
    DocumentController controller;
    MyDocument* document = controller.newDocument();
    QVERIFY(document);
    document->setPresentsErrorsInDialogs(false);
    QWidget* window = document->movieWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The add button of the window.
    QTest::mouseClick(document->ui()->addItemButton, Qt::LeftButton);
    QFileDialog* add = nullptr;
    QTRY_VERIFY((add = window->findChild<QFileDialog*>()) && add->isVisible());
    const QStringList addFilters = add->nameFilters();
    add->reject();
    QCOMPARE(addFilters.value(0), tvx::document::movieNameFilter());

    // The application's Open panel, looked at from inside its own loop.
    QStringList openFilters;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            openFilters = panel->nameFilters();
            panel->reject();
        }
    });
    look.start(20);
    QTimer::singleShot(0, this, [&] { controller.showOpenPanel(document); });
    QTRY_VERIFY_WITH_TIMEOUT(!openFilters.isEmpty(), 10000);
    look.stop();
    QVERIFY(openFilters.contains(tvx::document::movieNameFilter()));
}

TVX_PLAYER_TEST_MAIN(OpenPanelsTest)
#include "OpenPanelsTest.moc"
