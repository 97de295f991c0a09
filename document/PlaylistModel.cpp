/*
 * Shows a list it does not own through Qt's table-model calls, reading it by pointer at each call
 * and never changing it. Drops and removals only pass to two handlers, whose answers go back to
 * the view. Whoever changes the list must bracket the change with the begin and end calls, or
 * attached views keep stale indexes.
 */
#include "document/PlaylistModel.h"

#include <QMimeData>

namespace tvx::document {

PlaylistModel::PlaylistModel(const QList<PlaylistItem>* playlist, QObject* parent)
    : QAbstractTableModel(parent), mPlaylist(playlist)
{}

int PlaylistModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !mPlaylist ? 0 : int(mPlaylist->size());
}

int PlaylistModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !mPlaylist || index.row() >= mPlaylist->size())
        return {};
    const PlaylistItem& item = mPlaylist->at(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString name = item.localizedName();
        // A null name means the item has no URL.
        return name.isNull() ? QStringLiteral("(no file)") : name;
    }
    case Qt::ToolTipRole:
        return item.URL().isLocalFile() ? item.URL().toLocalFile() : item.URL().toString();
    default:
        return {};
    }
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
        return QStringLiteral("Movie");
    return {};
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the empty area; rows take no drops on themselves, so a view
    // aims between them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList PlaylistModel::mimeTypes() const
{
    return {QString::fromLatin1(PlaylistItem::kPasteboardType), QStringLiteral("text/uri-list")};
}

QMimeData* PlaylistModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    // Selections can come in the order of the clicks: rows picked as 4, 1 are dragged as 1, 4.
    std::sort(rows.begin(), rows.end());
    QList<PlaylistItem> items;
    for (int row : rows)
        if (mPlaylist && row < mPlaylist->size())
            items.append(mPlaylist->at(row));
    return PlaylistItem::mimeDataForItems(items);
}

QList<PlaylistItem> PlaylistModel::itemsOfDrop(const QMimeData* data)
{
    if (!data)
        return {};
    if (auto items = PlaylistItem::itemsFromMimeData(data))
        return *items;
    // Reached when the private form is absent or unreadable; a readable but empty archive has
    // already returned its empty list.
    return PlaylistItem::itemsFromFileDrop(data);
}

bool PlaylistModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    // Looks at the formats only, so files that are not movies pass here and are refused in
    // dropMimeData.
    return data && (data->hasFormat(QString::fromLatin1(PlaylistItem::kPasteboardType)) || data->hasUrls());
}

bool PlaylistModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    const QList<PlaylistItem> items = itemsOfDrop(data);
    if (items.isEmpty() || !mDropHandler)
        return false;
    // A drop right on a row comes as row -1 with that row as parent and is taken as before it;
    // without a parent -1 stays.
    if (row < 0 && parent.isValid())
        row = parent.row();
    return mDropHandler(items, row);
}

bool PlaylistModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 5 rows, row 3 goes with a count of 2 but not of 3.
    if (parent.isValid() || row < 0 || count <= 0 || !mPlaylist || row + count > mPlaylist->size() || !mRemoveHandler)
        return false;
    return mRemoveHandler(row, count);
}

Qt::DropActions PlaylistModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions PlaylistModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace tvx::document
