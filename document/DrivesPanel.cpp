/*
 * Shows drives as a tree of two levels with a scan's progress in a row below it, and reports the
 * user's choices as signals. setDrives rebuilds the tree and stores in the rows the indexes that
 * itemChosen later reads back to tell a drive from a clip. While setDrives and markDrive change
 * the tree they raise mFilling, which makes itemChosen ignore signals caused by the panel itself.
 * The indexes refer to the list last passed to setDrives; the panel keeps no copy of the drives.
 */
#include "document/DrivesPanel.h"

#include "document/DriveTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tvx::document {

namespace {
// Data kept in column 0 of the rows: the drive's index, the clip's place in that drive (-1 on a
// drive row) and, on drive rows, the start time.
constexpr int kDriveRole = Qt::UserRole + 1;
constexpr int kClipRole = Qt::UserRole + 2;
constexpr int kStartRole = Qt::UserRole + 3;
} // namespace

DrivesPanel::DrivesPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("drivesPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    mTree = new QTreeWidget(this);
    mTree->setObjectName(QStringLiteral("drivesList"));
    mTree->setColumnCount(1);
    mTree->header()->hide();
    mTree->setRootIsDecorated(true);
    mTree->setUniformRowHeights(true);
    mTree->setTextElideMode(Qt::ElideRight);
    mTree->setToolTip(QStringLiteral("Drives: choose one to play its clips as one"));
    mTree->setAccessibleName(QStringLiteral("Drives"));
    layout->addWidget(mTree, 1);

    mProgressRow = new QWidget(this);
    auto* row = new QHBoxLayout(mProgressRow);
    row->setContentsMargins(0, 0, 0, 0);
    mProgress = new QProgressBar(mProgressRow);
    mProgress->setObjectName(QStringLiteral("scanProgress"));
    mProgress->setFormat(QStringLiteral("%v of %m"));
    mProgressLabel = new QLabel(mProgressRow);
    mProgressLabel->setObjectName(QStringLiteral("scanTimeLeft"));
    mCancel = new QPushButton(QStringLiteral("Cancel"), mProgressRow);
    mCancel->setObjectName(QStringLiteral("scanCancel"));
    row->addWidget(mProgress, 1);
    row->addWidget(mProgressLabel);
    row->addWidget(mCancel);
    layout->addWidget(mProgressRow);
    mProgressRow->hide();

    connect(mCancel, &QPushButton::clicked, this, &DrivesPanel::cancelRequested);
    // A click, or the keyboard's current row moving, chooses.
    connect(mTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
    connect(mTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
}

void DrivesPanel::setDrives(const std::vector<drives::Drive>& driveList, const QStringList& clipNames,
                            const playback::Units& units)
{
    mFilling = true;
    // Drives that were open stay open when the same drives come back, in other units too.
    QSet<qint64> expanded;
    // The start time identifies a drive across the refill, as its index can change. It has to be
    // read before clear() deletes the items.
    for (int i = 0; i < mTree->topLevelItemCount(); ++i)
        if (mTree->topLevelItem(i)->isExpanded())
            expanded.insert(mTree->topLevelItem(i)->data(0, kStartRole).toLongLong());
    mTree->clear();
    for (size_t d = 0; d < driveList.size(); ++d) {
        const drives::Drive& drive = driveList[d];
        auto* item = new QTreeWidgetItem(mTree, QStringList{driveRowText(drive, units)});
        item->setToolTip(0, item->text(0));
        item->setData(0, kDriveRole, int(d));
        // Set explicitly: a missing value would read as 0, which is the first clip.
        item->setData(0, kClipRole, -1);
        item->setData(0, kStartRole, drive.startMs);
        for (size_t c = 0; c < drive.clips.size(); ++c) {
            const drives::DriveClip& clip = drive.clips[c];
            // An index past the names leaves the name blank instead of reading outside the list.
            const QString name = clip.clip < clipNames.size() ? clipNames.at(clip.clip) : QString();
            // Both go into one arg call, so a "%2" within a file name is not taken for the marker.
            QString text = QStringLiteral("%1  +%2").arg(name, shortDurationText(clip.offsetSeconds));
            if (clip.clockSuspect)
                text += QStringLiteral("  (clock wrong: placed by file time)");
            else if (clip.placedByFileTime)
                text += QStringLiteral("  (placed by file time)");
            auto* child = new QTreeWidgetItem(item, QStringList{text});
            child->setToolTip(0, text);
            child->setData(0, kDriveRole, int(d));
            // The place within the drive, not clip.clip, which indexes clipNames.
            child->setData(0, kClipRole, int(c));
        }
        // setExpanded needs an item that is already in a tree, as the constructor with mTree made
        // this one.
        item->setExpanded(expanded.contains(drive.startMs));
    }
    mFilling = false;
}

void DrivesPanel::markDrive(int drive)
{
    mFilling = true;
    // A number outside the list gives no item and clears the selection, as -1 does.
    QTreeWidgetItem* item = drive >= 0 && drive < mTree->topLevelItemCount() ? mTree->topLevelItem(drive) : nullptr;
    if (item)
        mTree->setCurrentItem(item);
    else
        mTree->clearSelection();
    mFilling = false;
}

void DrivesPanel::itemChosen(QTreeWidgetItem* item)
{
    if (mFilling || !item)
        return;
    const int drive = item->data(0, kDriveRole).toInt();
    const int clip = item->data(0, kClipRole).toInt();
    if (clip < 0)
        emit driveChosen(drive);
    else
        emit clipChosen(drive, clip);
}

void DrivesPanel::showProgress(int done, int total, double secondsLeft)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    // QProgressBar ignores a value outside its range, hence the cap below: 12 of 10 is set as 10.
    mProgress->setRange(0, std::max(total, 1));
    mProgress->setValue(std::min(done, std::max(total, 1)));
    // Rounded up, so 79.2 s reads "1:20 left" and a last fraction of a second still reads "0:01
    // left".
    mProgressLabel->setText(secondsLeft < 0.0
                                ? QStringLiteral("…")
                                : QStringLiteral("%1 left").arg(shortDurationText(std::ceil(secondsLeft))));
    mProgressRow->show();
}

void DrivesPanel::hideProgress()
{
    mProgressRow->hide();
}

} // namespace tvx::document
