#pragma once
// The full-screen presentation of a document's movie: the picture moves into a
// FullScreenWindow of its own (black around it) with the overlay panel over it, and moves
// back into the document window when the mode ends. Escape in the full-screen window
// reaches the document through the window's action routing.

#include "views/FullScreenOverlayWindowController.h"
#include "views/FullScreenWindow.h"
#include "views/MyBox.h"

#include <QObject>
#include <QPointer>

class QBoxLayout;
class QWidget;

namespace Ui {
class MyDocument;
}

namespace tvx::document {

class MyDocument;

class FullScreenMode : public QObject {
    Q_OBJECT
public:
    FullScreenMode(MyDocument& document, Ui::MyDocument& ui);
    ~FullScreenMode() override;

    bool isActive() const { return mActive; }
    void toggle();
    void enter();
    void leave();

    // Made on first use.
    views::FullScreenWindow* window() const { return mScreen; }
    views::FullScreenOverlayWindowController& overlay() { return mOverlay; }

signals:
    void activeChanged(bool active);

private:
    void build();
    void placeOverlay();
    void showPlaying(bool playing);

    MyDocument& mDocument;
    Ui::MyDocument& mUi;
    QPointer<views::FullScreenWindow> mScreen;
    QPointer<views::MyBox> mBackdrop;
    views::FullScreenOverlayWindowController mOverlay;
    // Where the picture sits in the document window, to put it back there.
    QPointer<QBoxLayout> mHome;
    int mHomeIndex = 0;
    int mHomeStretch = 0;
    bool mActive = false;
};

} // namespace tvx::document
