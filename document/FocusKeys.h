#pragma once
// Which keys belong to the control that has the focus: a list moves its selection with
// the vertical arrows, Home and End; a slider moves with every arrow; a text, date or
// number field edits with them. Such a key is the control's even where the control left
// it unused (Up on a list's first row), so the window's own meaning never fires instead.

class QWidget;

namespace tvx::document {

bool focusedControlUsesKey(const QWidget* focus, int key);

} // namespace tvx::document
