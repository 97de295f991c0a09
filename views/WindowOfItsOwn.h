#pragma once
// Puts a widget into a top-level window of its own, embedded in its place in a splitter.
//
// Qt composes a whole top-level window in OpenGL, at each repaint of anything in it, as
// soon as one widget in it draws through OpenGL (the web engine's view does); where OpenGL
// is only a software rasteriser that composition costs more than all else the window does.
// In a window of its own such a widget is composed alone, and only when it changes; the
// rest of the window stays on Qt's raster path. The widget keeps its place in the object
// tree (findChild still finds it), and hiding or showing it hides or shows its place.
//
// Only where windows can be embedded (X11); elsewhere nothing changes and null is returned.

#include <QPointer>
#include <QWidget>

class QSplitter;

namespace tvx::views {

// The window now holding `widget`: deleted by its owner before the splitter goes (the
// embedding would otherwise take the window's handle with it first).
QWidget* hostInWindowOfItsOwn(QWidget* widget, QSplitter* splitter);

} // namespace tvx::views
