// Edit > Preferences… on the shown window: chosen with its key, filled in with keys and the
// mouse, a bad template refused with its reason, and what OK takes shown at once.

#include "TestSupport.h"

#include "document/DocumentController.h"
#include "document/MyDocument.h"
#include "document/PreferencesDialog.h"

#include "ui_MyDocument.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using tvx::document::DocumentController;
using tvx::document::MyDocument;
using tvx::document::PreferencesDialog;

// Drives the preferences dialog with real key and mouse events and checks what reaches the
// widgets, the stored settings and the open document. The first test goes through a whole window:
// the shortcut opens the dialog, a refused OK leaves it open, and the same dialog is then
// corrected and accepted. The second builds the dialog alone and watches its signal. Both start
// from the settings that init() writes, and the steps of the first test build on one another, so
// their order matters.
class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    // No stored preference, and tiles from nowhere: the tests ask no server.
    void init()
    {
        // QSettings() takes the organization and application names set in TVX_PLAYER_TEST_MAIN, so
        // this empties the store of this test class. It also drops the MapTileURL that main()
        // wrote, which is why the next line writes it again.
        QSettings().clear();
        QSettings().setValue(QStringLiteral("MapTileURL"), QString());
        QSettings().setValue(QStringLiteral("Map/TilePreset"), QStringLiteral("none"));
    }

    void refusesABadTemplateAndAppliesAtOnce()
    {
        DocumentController controller;
        MyDocument* document = controller.newDocument();
        QVERIFY(document);
        QWidget* window = document->movieWindow();
        QVERIFY(showAndActivate(window));

        // Ctrl+, opens the dialog over the window.
        PreferencesDialog* dialog = nullptr;
        // The focus may be elsewhere when the key is sent, so the shortcut is repeated: up to 5
        // tries of 500 ms each, about 2.5 s before the check below fails. The lambda assigns
        // dialog while it waits, and a found dialog ends the loop before a second key press.
        for (int attempt = 0; attempt < 5 && !dialog; ++attempt) {
            QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
            if (QTest::qWaitFor([&] { return (dialog = window->findChild<PreferencesDialog*>()) != nullptr; }, 500))
                break;
        }
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());

        // mph by keys in the speed choice, a custom template with a placeholder the map
        // cannot fill.
        auto* speed = dialog->findChild<QComboBox*>(QStringLiteral("speedUnit"));
        auto* tiles = dialog->findChild<QComboBox*>(QStringLiteral("tileSource"));
        auto* templ = dialog->findChild<QLineEdit*>(QStringLiteral("tileTemplate"));
        auto* datum = dialog->findChild<QComboBox*>(QStringLiteral("tileDatum"));
        auto* position = dialog->findChild<QComboBox*>(QStringLiteral("positionFormat"));
        QVERIFY(speed && tiles && templ && datum && position);
        speed->setFocus();
        // One step down gives mph only because init() left no stored unit, so the choice starts at
        // km/h. Reordering the entries breaks this.
        QTest::keyClick(speed, Qt::Key_Down);
        QCOMPARE(speed->currentText(), QStringLiteral("mph"));
        position->setFocus();
        QTest::keyClick(position, Qt::Key_Down);
        QVERIFY(!templ->isEnabled()); // a preset knows its own template
        tiles->setFocus();
        // End picks the last entry, so the custom source has to stay last in the list.
        QTest::keyClick(tiles, Qt::Key_End);
        QCOMPARE(tiles->currentData().toString(), QString::fromLatin1(tvx::settings::kCustomTiles));
        QVERIFY(templ->isEnabled() && datum->isEnabled());
        QTest::mouseClick(templ, Qt::LeftButton);
        QTest::keyClicks(templ, QStringLiteral("https://tiles.example.org/{z}/{x}/{y}/{q}.png"));

        // The button is kept for the second OK below; the refusal leaves the same dialog open.
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        auto* reason = dialog->findChild<QLabel*>(QStringLiteral("preferencesReason"));
        QVERIFY(dialog->isVisible());
        QVERIFY2(reason->isVisible() && reason->text().contains(QStringLiteral("{q}")), qPrintable(reason->text()));
        // Nothing was stored or taken.
        QVERIFY(!QSettings().contains(QStringLiteral("Units/Speed")));
        QCOMPARE(document->ui()->lblSpeedUnit->text(), QStringLiteral("km/h"));

        // Mended: OK stores it and the window shows mph and decimal degrees at once.
        templ->selectAll();
        // The keys replace the text selected just before; without that selection they would be
        // added to the refused template.
        QTest::keyClicks(templ, QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"));
        datum->setFocus();
        QTest::keyClick(datum, Qt::Key_Down);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(document->ui()->lblSpeedUnit->text(), QStringLiteral("mph"));
        QCOMPARE(document->ui()->speedView->unit(), QStringLiteral("mph"));
        // Decimal degrees have no minutes part, so its label is hidden.
        QVERIFY(document->ui()->lblLatitudeMin->isHidden());
        // Read back from the store, so these checks cover what was saved, while the last one asks
        // the document for the settings it is using now.
        const tvx::settings::PlayerSettings stored = tvx::settings::loadSettings(QSettings());
        QCOMPARE(stored.units.speed, tvx::settings::SpeedUnit::MilesPerHour);
        QCOMPARE(stored.units.position, tvx::settings::PositionFormat::DecimalDegrees);
        QCOMPARE(stored.tiles.urlTemplate, QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"));
        QCOMPARE(stored.tiles.datum, tvx::settings::TileDatum::Gcj02);
        QVERIFY(tvx::settings::shiftsPositionsForMap(document->playerSettings().tiles));
    }

    void aThresholdOutOfRangeIsRefused()
    {
        PreferencesDialog dialog(tvx::settings::PlayerSettings{});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* braking = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("brakingG"));
        QVERIFY(braking);
        braking->setFocus();
        braking->selectAll();
        // The selected value is replaced by 7, and Tab then leaves the field so that the entry is
        // finished before OK is clicked.
        QTest::keyClicks(braking, QStringLiteral("7"));
        QTest::keyClick(braking, Qt::Key_Tab);
        // Attached just before the click, so the count of 0 below speaks for OK alone.
        QSignalSpy chosen(&dialog, &PreferencesDialog::settingsChosen);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(chosen.count(), 0);
        QVERIFY(dialog.isVisible());
        QVERIFY2(dialog.refusal().contains(QStringLiteral("harsh braking")), qPrintable(dialog.refusal()));
    }
};

TVX_PLAYER_TEST_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
