/*
 * Passes the page's choice on as a signal, dropping negative fix indexes.
 */
#include "map/MapPageChannel.h"

namespace tvx::map {

void MapPageChannel::seekToFix(int route, int fixIndex)
{
    if (fixIndex < 0)
        return;
    emit fixChosen(route, fixIndex);
}

} // namespace tvx::map
