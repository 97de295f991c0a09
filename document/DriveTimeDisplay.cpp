/*
 * Adds two labels to a window already built from its form and fills them from the fixes of the
 * selection. The constructor puts one in the grid of the file information and one before the movie
 * time. setFixes derives the clock that showMovieTime then uses to turn movie seconds into a local
 * time of day, so it has to come first. While there is no clock, both labels show dashes and
 * showMovieTime does nothing.
 */
#include "document/DriveTimeDisplay.h"

#include "ui_MyDocument.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace tvx::document {

namespace {

const QString kNone = QStringLiteral("---");

// Searches layout and the layouts nested in it, depth first, for the one that holds widget
// directly. Gives null when there is none or when the holder is not a box layout.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    // An item that is a widget or a spacer has no layout; the null check above ends that branch.
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

DriveTimeDisplay::DriveTimeDisplay(Ui::MyDocument& ui, QObject* parent) : QObject(parent)
{
    // A row of its own under the file's attributes.
    if (auto* grid = qobject_cast<QGridLayout*>(ui.fileInfoBox->layout())) {
        auto* title = new QLabel(QStringLiteral("Recorded"), ui.fileInfoBox);
        title->setObjectName(QStringLiteral("fileRecordedTitle"));
        title->setProperty("tvxRole", QStringLiteral("caption"));
        mRecorded = new QLabel(kNone, ui.fileInfoBox);
        mRecorded->setObjectName(QStringLiteral("fileRecorded"));
        mRecorded->setToolTip(QStringLiteral("Date and time of the movie's first valid fix"));
        mRecorded->setSizePolicy(ui.fileCreatedDate->sizePolicy());
        mRecorded->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Read once before adding: the title makes the grid a row longer, and a second reading
        // would put the value a row below it.
        const int row = grid->rowCount();
        grid->addWidget(title, row, 0);
        grid->addWidget(mRecorded, row, 1);
    }
    // Before the movie time, in the row of the position slider.
    mTimeOfDay = new QLabel(kNone, ui.currentTimeMovie->parentWidget());
    mTimeOfDay->setObjectName(QStringLiteral("driveTimeOfDay"));
    mTimeOfDay->setProperty("tvxRole", QStringLiteral("clock"));
    mTimeOfDay->setToolTip(QStringLiteral("Time of day of the recording"));
    mTimeOfDay->setAccessibleName(QStringLiteral("Time of day of the recording"));
    mTimeOfDay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget* host = ui.currentTimeMovie->parentWidget();
    if (QBoxLayout* row = host ? boxHolding(host->layout(), ui.currentTimeMovie) : nullptr)
        row->insertWidget(row->indexOf(ui.currentTimeMovie), mTimeOfDay);
}

void DriveTimeDisplay::setFixes(const telemetry::GpsInfoList& fixes)
{
    mClock = playback::driveClock(fixes);
    if (mRecorded) {
        mRecorded->setText(mClock ? mClock->start.toLocalTime().toString(QString::fromLatin1(kDateTimeFormat)) : kNone);
        // A narrow panel may cut the field; the whole of it is a hover away.
        mRecorded->setToolTip(mRecorded->text());
    }
    // With a clock, the old text stays until the next showMovieTime.
    if (mTimeOfDay && !mClock)
        mTimeOfDay->setText(kNone);
}

void DriveTimeDisplay::showMovieTime(double seconds)
{
    if (!mTimeOfDay || !mClock)
        return;
    mTimeOfDay->setText(
        playback::driveTimeAt(*mClock, seconds).toLocalTime().toString(QString::fromLatin1(kTimeOfDayFormat)));
}

} // namespace tvx::document
