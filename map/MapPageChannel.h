#pragma once
// The player's object on the map page ("tvxPlayer" in the page's Qt WebChannel): the page
// calls it when the user chooses a point of the route. What the page says is only a
// wish: the numbers are checked by whoever acts on them.

#include <QObject>

namespace tvx::map {

class MapPageChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The user clicked the route (or an event on it) of the details numbered route, nearest
    // fix fixIndex of the reading.
    Q_INVOKABLE void seekToFix(int route, int fixIndex);

signals:
    void fixChosen(int route, int fixIndex);
};

} // namespace tvx::map
