/*
 * Builds the settings form, reads it back and decides whether OK may close it. The constructor
 * fills the fields from the settings it is given; showTileChoice then keeps the tile fields in
 * step with the source box. On OK, accept has the result of chosenSettings checked: a refusal only
 * fills the reason label, while success stores the settings, emits them and closes, in that order.
 * The two-way boxes follow one rule in both directions: index 1 is the value tested for, and
 * anything else means the other one.
 */
#include "document/PreferencesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvx::document {

namespace {

// Wider than the settings allow, so that a value out of range is refused with its reason
// rather than silently cut to fit.
QDoubleSpinBox* numberField(double value, double high, int decimals, const QString& suffix, const QString& name)
{
    // Range and decimals go in before the value, as setValue clips and rounds by whatever holds at
    // that moment: 300 set first would be cut to the spin box's own maximum of 99.99. With 2
    // decimals, 0.456 shows, and is read back, as 0.46.
    auto* field = new QDoubleSpinBox;
    field->setObjectName(name);
    field->setRange(0.0, high);
    field->setDecimals(decimals);
    field->setSingleStep(decimals > 0 ? 0.05 : 5.0);
    field->setSuffix(suffix);
    field->setValue(value);
    return field;
}

QComboBox* choice(const QString& name, const QStringList& items, int current)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

} // namespace

PreferencesDialog::PreferencesDialog(const settings::PlayerSettings& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(QStringLiteral("Preferences"));

    // The item order is a contract with chosenSettings, which reads index 1 as mph; swapping the
    // texts alone would store the wrong unit.
    mSpeed = choice(QStringLiteral("speedUnit"), {QStringLiteral("km/h"), QStringLiteral("mph")},
                    current.units.speed == settings::SpeedUnit::MilesPerHour ? 1 : 0);
    mDistance = choice(QStringLiteral("distanceUnit"), {QStringLiteral("km"), QStringLiteral("miles")},
                       current.units.distance == settings::DistanceUnit::Miles ? 1 : 0);
    mPosition = choice(QStringLiteral("positionFormat"),
                       {QStringLiteral("Degrees, minutes, seconds"), QStringLiteral("Decimal degrees")},
                       current.units.position == settings::PositionFormat::DecimalDegrees ? 1 : 0);

    mTiles = new QComboBox;
    mTiles->setObjectName(QStringLiteral("tileSource"));
    // Each entry carries its id as item data, and lookups go by that id, so the shown name can
    // change freely.
    for (const settings::TilePreset& preset : settings::tilePresets())
        mTiles->addItem(preset.name, preset.id);
    mTiles->addItem(QStringLiteral("Custom template"), QString::fromLatin1(settings::kCustomTiles));
    // findData gives -1 for an id that no entry has; max turns that into 0, so the first entry is
    // chosen rather than none.
    mTiles->setCurrentIndex(std::max(0, mTiles->findData(current.tiles.preset)));
    // Only a custom source fills the template and the credit; with a preset they start empty.
    mTemplate = new QLineEdit(current.tiles.preset == QLatin1String(settings::kCustomTiles) ? current.tiles.urlTemplate
                                                                                            : QString());
    mTemplate->setObjectName(QStringLiteral("tileTemplate"));
    mTemplate->setPlaceholderText(QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"));
    mAttribution = new QLineEdit(
        current.tiles.preset == QLatin1String(settings::kCustomTiles) ? current.tiles.attribution : QString());
    mAttribution->setObjectName(QStringLiteral("tileAttribution"));
    mMaxZoom = new QSpinBox;
    mMaxZoom->setObjectName(QStringLiteral("tileMaxZoom"));
    mMaxZoom->setRange(0, 30);
    // For a known preset, this value and the datum are replaced by showTileChoice at the end of
    // the constructor.
    mMaxZoom->setValue(current.tiles.maxZoom);
    mDatum = choice(QStringLiteral("tileDatum"),
                    {QStringLiteral("WGS-84 (OpenStreetMap and most others)"),
                     QStringLiteral("GCJ-02 (Chinese map services inside China)")},
                    current.tiles.datum == settings::TileDatum::Gcj02 ? 1 : 0);

    mDriveGap = numberField(current.driveGapSeconds, 100000.0, 0, QStringLiteral(" s"), QStringLiteral("driveGap"));
    mBraking = numberField(current.thresholds.brakingG, 50.0, 2, QStringLiteral(" g"), QStringLiteral("brakingG"));
    mAcceleration =
        numberField(current.thresholds.accelerationG, 50.0, 2, QStringLiteral(" g"), QStringLiteral("accelerationG"));
    mTurn = numberField(current.thresholds.turnG, 50.0, 2, QStringLiteral(" g"), QStringLiteral("turnG"));
    mImpact = numberField(current.thresholds.impactG, 50.0, 2, QStringLiteral(" g"), QStringLiteral("impactG"));

    // The fields were made without a parent; the form layouts hand them to their group boxes and
    // the main layout hands those to the dialog, which deletes them all with itself.
    auto* units = new QGroupBox(QStringLiteral("Units"));
    auto* unitsForm = new QFormLayout(units);
    unitsForm->addRow(QStringLiteral("Speed:"), mSpeed);
    unitsForm->addRow(QStringLiteral("Distance:"), mDistance);
    unitsForm->addRow(QStringLiteral("Position:"), mPosition);

    auto* tiles = new QGroupBox(QStringLiteral("Map tiles"));
    auto* tilesForm = new QFormLayout(tiles);
    tilesForm->addRow(QStringLiteral("Source:"), mTiles);
    tilesForm->addRow(QStringLiteral("Template:"), mTemplate);
    tilesForm->addRow(QStringLiteral("Attribution:"), mAttribution);
    tilesForm->addRow(QStringLiteral("Deepest zoom:"), mMaxZoom);
    tilesForm->addRow(QStringLiteral("Drawn in:"), mDatum);

    auto* drives = new QGroupBox(QStringLiteral("Drives and events"));
    auto* drivesForm = new QFormLayout(drives);
    drivesForm->addRow(QStringLiteral("A drive ends after a gap of:"), mDriveGap);
    drivesForm->addRow(QStringLiteral("Harsh braking from:"), mBraking);
    drivesForm->addRow(QStringLiteral("Harsh acceleration from:"), mAcceleration);
    drivesForm->addRow(QStringLiteral("Sharp turn from:"), mTurn);
    drivesForm->addRow(QStringLiteral("Impact from:"), mImpact);

    mReason = new QLabel;
    mReason->setObjectName(QStringLiteral("preferencesReason"));
    mReason->setWordWrap(true);
    mReason->setStyleSheet(QStringLiteral("color: #e5534b;"));
    // Hidden explicitly, as refusal reads this flag to tell whether a reason stands.
    mReason->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(units);
    layout->addWidget(tiles);
    layout->addWidget(drives);
    layout->addWidget(mReason);
    layout->addWidget(buttons);

    // Connected only now: filling the box above already changes its index, and showTileChoice
    // would then have used fields that were still null. The direct call sets the first state.
    connect(mTiles, &QComboBox::currentIndexChanged, this, &PreferencesDialog::showTileChoice);
    showTileChoice();
}

// A preset knows its template, credit, zoom and datum; only a template of one's own asks.
void PreferencesDialog::showTileChoice()
{
    const bool custom = mTiles->currentData().toString() == QLatin1String(settings::kCustomTiles);
    for (QWidget* field : {static_cast<QWidget*>(mTemplate), static_cast<QWidget*>(mAttribution),
                           static_cast<QWidget*>(mMaxZoom), static_cast<QWidget*>(mDatum)})
        field->setEnabled(custom);
    // The preset's zoom and datum overwrite what was there, while a typed template and credit
    // stay, greyed out. Going from a custom zoom of 12 to a preset with 19 and back leaves 19.
    if (!custom) {
        if (const settings::TilePreset* preset = settings::findTilePreset(mTiles->currentData().toString())) {
            mMaxZoom->setValue(preset->source.maxZoom);
            mDatum->setCurrentIndex(preset->source.datum == settings::TileDatum::Gcj02 ? 1 : 0);
        }
    }
}

settings::PlayerSettings PreferencesDialog::chosenSettings() const
{
    settings::PlayerSettings s;
    s.units.speed =
        mSpeed->currentIndex() == 1 ? settings::SpeedUnit::MilesPerHour : settings::SpeedUnit::KilometresPerHour;
    s.units.distance =
        mDistance->currentIndex() == 1 ? settings::DistanceUnit::Miles : settings::DistanceUnit::Kilometres;
    s.units.position = mPosition->currentIndex() == 1 ? settings::PositionFormat::DecimalDegrees
                                                      : settings::PositionFormat::DegreesMinutesSeconds;
    const QString id = mTiles->currentData().toString();
    if (const settings::TilePreset* preset = settings::findTilePreset(id)) {
        // The preset's source is taken whole, so the greyed fields have no say.
        s.tiles = preset->source;
    } else {
        s.tiles.preset = QString::fromLatin1(settings::kCustomTiles);
        // Trimming makes a template of blanks empty, which accept then refuses.
        s.tiles.urlTemplate = mTemplate->text().trimmed();
        s.tiles.attribution = mAttribution->text().trimmed();
        s.tiles.maxZoom = mMaxZoom->value();
        s.tiles.datum = mDatum->currentIndex() == 1 ? settings::TileDatum::Gcj02 : settings::TileDatum::Wgs84;
    }
    s.driveGapSeconds = mDriveGap->value();
    s.thresholds.brakingG = mBraking->value();
    s.thresholds.accelerationG = mAcceleration->value();
    s.thresholds.turnG = mTurn->value();
    s.thresholds.impactG = mImpact->value();
    return s;
}

QString PreferencesDialog::refusal() const
{
    // isVisible is false while the dialog itself is off screen, so isHidden decides: it tells
    // whether the label was explicitly hidden, and a reason can be read even then.
    return mReason->isVisible() || !mReason->isHidden() ? mReason->text() : QString();
}

void PreferencesDialog::accept()
{
    const settings::PlayerSettings chosen = chosenSettings();
    QString why = settings::checkSettings(chosen);
    // Tested only when the check found nothing wrong, so this reason never replaces another.
    if (why.isEmpty() && chosen.tiles.preset == QLatin1String(settings::kCustomTiles)
        && chosen.tiles.urlTemplate.isEmpty())
        why = QStringLiteral("A custom template needs an address; choose \"None (offline grid)\" for no tiles.");
    if (!why.isEmpty()) {
        mReason->setText(why);
        mReason->show();
        return;
    }
    // Drops the reason of an earlier refused OK, so refusal is empty again.
    mReason->clear();
    mReason->hide();
    QSettings store;
    // Stored before the signal, so a directly connected slot that reads the settings back finds
    // the new ones; the dialog closes last.
    settings::saveSettings(store, chosen);
    emit settingsChosen(chosen);
    QDialog::accept();
}

} // namespace tvx::document
