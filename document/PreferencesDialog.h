#pragma once
// Edit > Preferences…: units, map tiles (presets, or a template of one's own with its credit,
// deepest zoom and datum), the gap that ends a drive and the event thresholds. OK stores
// them and hands them on at once; settings that cannot work are refused with the reason,
// and the dialog stays open.

#include "settings/PlayerSettings.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tvx::document {

class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(const settings::PlayerSettings& current, QWidget* parent = nullptr);

    // What the fields say now (not yet checked).
    settings::PlayerSettings chosenSettings() const;
    // Why the last OK was refused; empty when it was not.
    QString refusal() const;

    void accept() override;

signals:
    // OK with settings that passed the check; they are stored already.
    void settingsChosen(const tvx::settings::PlayerSettings& settings);

private:
    void showTileChoice();

    QComboBox* mSpeed = nullptr;
    QComboBox* mDistance = nullptr;
    QComboBox* mPosition = nullptr;
    QComboBox* mTiles = nullptr;
    QLineEdit* mTemplate = nullptr;
    QLineEdit* mAttribution = nullptr;
    QSpinBox* mMaxZoom = nullptr;
    QComboBox* mDatum = nullptr;
    QDoubleSpinBox* mDriveGap = nullptr;
    QDoubleSpinBox* mBraking = nullptr;
    QDoubleSpinBox* mAcceleration = nullptr;
    QDoubleSpinBox* mTurn = nullptr;
    QDoubleSpinBox* mImpact = nullptr;
    QLabel* mReason = nullptr;
};

} // namespace tvx::document
