#pragma once
// The playlist as a one-column table: each row named by its item's localizedName. It
// shows the document's list; the document tells it about every change. Rows are dragged
// out as playlist items and movie files dropped on it are offered to the document.

#include "document/PlaylistItem.h"

#include <QAbstractTableModel>

#include <functional>

namespace tvx::document {

class PlaylistModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // dropHandler gets the items of a drop and the row they were dropped before (-1: at
    // the end); it answers whether it took them.
    using DropHandler = std::function<bool(const QList<PlaylistItem>& items, int row)>;
    // removeHandler takes rows out of the list (the second half of a move by dragging).
    using RemoveHandler = std::function<bool(int row, int count)>;

    explicit PlaylistModel(const QList<PlaylistItem>* playlist, QObject* parent = nullptr);

    void setDropHandler(DropHandler handler) { mDropHandler = std::move(handler); }
    void setRemoveHandler(RemoveHandler handler) { mRemoveHandler = std::move(handler); }
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // Called by the document around its changes of the list.
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    static QList<PlaylistItem> itemsOfDrop(const QMimeData* data);

private:
    const QList<PlaylistItem>* mPlaylist = nullptr;
    DropHandler mDropHandler;
    RemoveHandler mRemoveHandler;
};

} // namespace tvx::document
