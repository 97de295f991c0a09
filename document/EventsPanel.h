#pragma once
// The events list of the window: a row per driving event of the movie or drive being
// played (time of day, kind with its mark from the plot, peak g, speed), or a line that
// says why there is none. A click on a row, or Enter on it, chooses that event.

#include "document/EventRows.h"

#include <QGroupBox>
#include <QKeySequence>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvx::document {

// The keys of the next and previous event, which no other key of the window takes.
inline constexpr QKeyCombination kNextEventKey{Qt::Key_E};
inline constexpr QKeyCombination kPreviousEventKey = Qt::SHIFT | Qt::Key_E;

class EventsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit EventsPanel(QWidget* parent = nullptr);

    // kinds[i] is the kind of rows[i] (for its mark). emptyText shows while there is no row.
    void setRows(const std::vector<EventRow>& rows, const std::vector<events::EventKind>& kinds,
                 const QString& emptyText);
    // Marks the row of the event just moved to (-1: none) without choosing it again.
    void markRow(int row);

    QTreeWidget* list() const { return mList; }
    QLabel* emptyLabel() const { return mEmpty; }
    QSize sizeHint() const override;

signals:
    void eventChosen(int row);

private:
    void itemChosen(QTreeWidgetItem* item);

    QTreeWidget* mList = nullptr;
    QLabel* mEmpty = nullptr;
    bool mFilling = false;
};

} // namespace tvx::document
