#pragma once
// View > Route Coloured by Speed: the route in speed bands with their legend, or in its one
// colour. Remembered in the settings and applied at once to every open window, whose menus
// all show the same choice.

class QMenu;

namespace tvx::document {

class DocumentController;
class MyDocument;

// Adds the checkable action to the View menu of document's window.
void addRouteColourAction(QMenu& view, DocumentController& controller, MyDocument& document);

} // namespace tvx::document
