/*
 * Shows prepared event rows in a list, or a line of text in its place, and reports the row the
 * user chooses. The rows arrive as finished texts through setRows, which numbers them; itemChosen
 * reads that number back and emits it. While setRows and markRow change the list they raise
 * mFilling, so that itemChosen takes no choice from the panel's own changes. The panel knows
 * nothing of the movie: whoever receives the signal does the move.
 */
#include "document/EventsPanel.h"

#include "views/EventMarks.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvx::document {

namespace {

// Holds the row's index in the vector given to setRows, in column 0 of its item.
constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

EventsPanel::EventsPanel(QWidget* parent) : QGroupBox(QStringLiteral("Events"), parent)
{
    setObjectName(QStringLiteral("eventsBox"));
    // As high as the G-sensor panel beside it.
    setMaximumHeight(230);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);

    mList = new QTreeWidget(this);
    mList->setObjectName(QStringLiteral("eventsList"));
    mList->setColumnCount(4);
    mList->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Event"), QStringLiteral("Peak"),
                            QStringLiteral("Speed")});
    mList->setRootIsDecorated(false);
    mList->setUniformRowHeights(true);
    mList->setAllColumnsShowFocus(true);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setTextElideMode(Qt::ElideRight);
    mList->header()->setStretchLastSection(false);
    // All columns first, then column 1 alone: in the other order the general call would undo the
    // stretch. Column 1 takes the width the others leave.
    mList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    mList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    mList->setIconSize(QSize(14, 14));
    // Narrow, the kind gives way to the numbers: its mark stays, its name is in the tip.
    mList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the stretched column shrink to little more than its 14-pixel mark.
    mList->header()->setMinimumSectionSize(24);
    mList->setAccessibleName(QStringLiteral("Driving events"));
    mList->setToolTip(QStringLiteral("Driving events: click one, or press Enter on it, to move the movie there"));
    mList->setStyleSheet(QStringLiteral("QTreeWidget { background: #1e1f22; border: none; border-radius: 4px; }"
                                        "QTreeWidget::item { padding: 2px 2px; }"
                                        "QTreeWidget::item:selected { background: #2f6fb0; color: white; }"
                                        "QHeaderView::section { background: #24272b; color: #9aa3ad;"
                                        " border: none; padding: 2px 4px; }"));
    layout->addWidget(mList, 1);

    mEmpty = new QLabel(this);
    mEmpty->setObjectName(QStringLiteral("eventsEmpty"));
    mEmpty->setAlignment(Qt::AlignCenter);
    mEmpty->setProperty("tvxRole", QStringLiteral("caption"));
    mEmpty->setWordWrap(true);
    layout->addWidget(mEmpty, 1);

    connect(mList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
    // Enter on the current row (and a double click) activate it.
    connect(mList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { itemChosen(item); });
    // Starts in the empty state, so that the list and the label do not both show before the first
    // rows arrive.
    setRows({}, {}, noEventsText(false));
}

QSize EventsPanel::sizeHint() const
{
    // Room for a row such as "08:00:37  Harsh acceleration  0.61 g  100 km/h".
    const QFontMetrics metrics(mList->font());
    // Measured in the list's own font, so the width follows it; the 60 pixels are room beyond the
    // bare text. The height stays that of the group box.
    const int width = metrics.horizontalAdvance(QStringLiteral("00:00:00 Harsh acceleration 0.00 g 000 km/h")) + 60;
    return {width, QGroupBox::sizeHint().height()};
}

void EventsPanel::setRows(const std::vector<EventRow>& rows, const std::vector<events::EventKind>& kinds,
                          const QString& emptyText)
{
    mFilling = true;
    mList->clear();
    // The items are made without a parent and handed over in one call below, when the tree becomes
    // their owner.
    QList<QTreeWidgetItem*> items;
    for (size_t i = 0; i < rows.size(); ++i) {
        const EventRow& row = rows[i];
        auto* item = new QTreeWidgetItem(QStringList{row.timeOfDay, row.kind, row.peak, row.speed});
        item->setData(0, kRowRole, int(i));
        // kinds may be shorter than rows; a row past its end gets no mark.
        if (i < kinds.size())
            item->setIcon(1, views::eventMarkIcon(kinds[i]));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(1, QStringLiteral("%1 at %2: %3").arg(row.kind, row.timeOfDay, row.peak));
        items.append(item);
    }
    mList->addTopLevelItems(items);
    mEmpty->setText(emptyText);
    // Exactly one of the two is shown. A hidden widget takes no room in the layout, so the other
    // fills the box.
    mList->setVisible(!rows.empty());
    mEmpty->setVisible(rows.empty());
    mFilling = false;
}

void EventsPanel::markRow(int row)
{
    mFilling = true;
    // A row outside the list, -1 included, clears the selection instead.
    QTreeWidgetItem* item = row >= 0 && row < mList->topLevelItemCount() ? mList->topLevelItem(row) : nullptr;
    if (item) {
        mList->setCurrentItem(item);
        // The row may lie outside the visible part of a long list, so it is brought into view.
        mList->scrollToItem(item);
    } else {
        mList->clearSelection();
    }
    mFilling = false;
}

void EventsPanel::itemChosen(QTreeWidgetItem* item)
{
    if (mFilling || !item)
        return;
    // The number counts in the rows last given to setRows, so the receiver has to look it up in
    // the events those rows were made from.
    emit eventChosen(item->data(0, kRowRole).toInt());
}

} // namespace tvx::document
