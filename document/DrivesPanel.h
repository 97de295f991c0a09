#pragma once
// The drives beside the playlist: one row per drive (date, start–end time of day,
// duration, distance, top speed) with its clips under it, and the progress of a scan
// (files done of total, time left, Cancel). The document fills it and acts on choices.

#include "drives/DriveGrouping.h"
#include "playback/Units.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvx::document {

class DrivesPanel : public QWidget {
    Q_OBJECT
public:
    explicit DrivesPanel(QWidget* parent = nullptr);

    // clipNames[i] names summary i (its file name), as the drives' clip indexes count.
    void setDrives(const std::vector<drives::Drive>& drives, const QStringList& clipNames,
                   const playback::Units& units = {});
    // Marks the drive being played (-1: none) without choosing it again.
    void markDrive(int drive);

    // done of total; secondsLeft negative while unknown.
    void showProgress(int done, int total, double secondsLeft);
    void hideProgress();

    QTreeWidget* tree() const { return mTree; }
    QProgressBar* progressBar() const { return mProgress; }
    QLabel* progressLabel() const { return mProgressLabel; }
    QPushButton* cancelButton() const { return mCancel; }

signals:
    void driveChosen(int drive);
    // A clip row: drive and the clip's place in it.
    void clipChosen(int drive, int clipInDrive);
    void cancelRequested();

private:
    void itemChosen(QTreeWidgetItem* item);

    QTreeWidget* mTree = nullptr;
    QProgressBar* mProgress = nullptr;
    QLabel* mProgressLabel = nullptr;
    QPushButton* mCancel = nullptr;
    QWidget* mProgressRow = nullptr;
    bool mFilling = false;
};

} // namespace tvx::document
