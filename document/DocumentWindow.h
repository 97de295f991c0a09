#pragma once
// The main window of one document: it hands its close request and Escape-style
// full-screen requests to its document, and accepts movie files dropped on it.

#include <QMainWindow>

#include <functional>

namespace tvx::document {

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget* parent = nullptr);

    // Answers whether the window may close (the document asks its questions there).
    std::function<bool()> closeHandler;
    std::function<void(const QList<QUrl>&)> fileDropHandler;
    // Gets the keys that no control of the window took; answers whether it used one.
    std::function<bool(const QKeyEvent&)> keyHandler;

public slots:
    // The action the full-screen window's Escape looks for.
    void toggleFullscreen(QObject* sender = nullptr);

signals:
    void fullscreenToggleRequested(QObject* sender);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tvx::document
