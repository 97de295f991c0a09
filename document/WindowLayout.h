#pragma once
// The arrangement of a document window: its panels sit in splitters that the user can drag
// or collapse, and the View menu shows and hides them. The arrangement (window geometry,
// splitter positions, hidden panels) is kept in the user's settings when a window closes
// and given to the next window that opens, so a small screen's layout survives a restart.
// A window that has nothing remembered opens at a size that fits its screen.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QSplitter;
class QWidget;

namespace Ui {
class MyDocument;
}

namespace tvx::document {

class WindowLayout : public QObject {
    Q_OBJECT
public:
    // Settings keys, under the group kSettingsGroup.
    static constexpr const char* kSettingsGroup = "Window";
    // The size a window first opens at when the screen has room for it.
    static constexpr int kPreferredWidth = 1400;
    static constexpr int kPreferredHeight = 860;

    WindowLayout(QMainWindow& window, Ui::MyDocument& ui, QObject* parent = nullptr);

    // A panel the View menu can show or hide: its menu text and widget.
    struct Panel {
        QString name;
        QString title;
        QPointer<QWidget> widget;
        QPointer<QAction> action;
    };
    const QList<Panel>& panels() const { return mPanels; }
    // The splitters, outermost first: "mainSplitter" (playlist | picture | map column),
    // "leftSplitter", "centreSplitter" (picture | G-sensor), "rightSplitter" (map | instruments),
    // and once the events list is there "eventsSplitter" (G-sensor | events).
    QList<QSplitter*> splitters() const;
    QSplitter* splitter(const QString& name) const;

    // Puts the events list beside the G-sensor panel, as the panel "events" (before
    // restore, so that its place and visibility are remembered with the others).
    void addEventsPanel(QWidget* events);

    // Adds the panel toggles to menu (the document's View menu).
    void addPanelActions(QMenu& menu);
    void setPanelVisible(const QString& name, bool visible);
    bool isPanelVisible(const QString& name) const;

    // Gives the window what was remembered, or a size that fits its screen.
    void restore();
    // Remembers this window's arrangement for the next window.
    void save() const;

private:
    void buildSplitters();
    void layMovieSliderOverTrack();
    QSplitter* makeSplitter(const QString& name, Qt::Orientation orientation, QWidget* parent);
    void fitToScreen();
    void giveRoom(QWidget* widget);

    QMainWindow& mWindow;
    Ui::MyDocument& mUi;
    QList<Panel> mPanels;
    QList<QPointer<QSplitter>> mSplitters;
};

} // namespace tvx::document
