/*
 * Adds a checkable menu entry and keeps the windows of the controller's documents in step with it.
 * A toggle is stored first, then applied to each document's overlay, and the matching action in
 * each window, found by its object name, is set to the same state.
 */
#include "document/RouteColourAction.h"

#include "document/DocumentController.h"
#include "document/DocumentWindow.h"
#include "document/MapRouteOverlay.h"
#include "document/MyDocument.h"
#include "settings/RouteColouring.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSignalBlocker>

namespace tvx::document {

namespace {

const char* const kActionName = "routeBySpeedAction";

} // namespace

void addRouteColourAction(QMenu& view, DocumentController& controller, MyDocument& document)
{
    view.addSeparator();
    QAction* action = view.addAction(QStringLiteral("Route Coloured by &Speed"));
    action->setObjectName(QString::fromLatin1(kActionName));
    action->setCheckable(true);
    // Set before connecting, so the starting state is not stored as a choice.
    action->setChecked(document.mapOverlay()->colouredBySpeed());
    QPointer<DocumentController> owner(&controller);
    QObject::connect(action, &QAction::toggled, &document, [owner](bool bySpeed) {
        QSettings store;
        settings::setRouteColouredBySpeed(store, bySpeed);
        // The choice is stored even when the controller is gone.
        if (!owner)
            return;
        for (MyDocument* open : owner->documents()) {
            open->mapOverlay()->setColouredBySpeed(bySpeed);
            // Every window's menu tells the same choice.
            if (auto* other = open->movieWindow()->findChild<QAction*>(QString::fromLatin1(kActionName))) {
                // Unblocked, the other action's toggled signal would run this whole handler again.
                const QSignalBlocker quiet(other);
                other->setChecked(bySpeed);
            }
        }
    });
}

} // namespace tvx::document
