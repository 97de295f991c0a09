#pragma once
// The names a screen reader says for the window's controls, and the tool tips of the
// controls whose effect depends on the state they are in.

namespace Ui {
class MyDocument;
}

namespace tvx::document {

void nameWindowControls(Ui::MyDocument& ui);

} // namespace tvx::document
