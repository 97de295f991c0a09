#pragma once
// What the window hands on: the frame on screen with its position, the route and the
// telemetry as subtitles of the open movie, and a marked stretch of it as a clip. The
// files are made by the export library; this asks where, runs the clip in the
// background and says how it went.

#include "drives/DriveGrouping.h"
#include "export/ClipExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QProgressDialog;
class QThread;

namespace tvx::document {

class MyDocument;

class DocumentExports : public QObject {
    Q_OBJECT
public:
    explicit DocumentExports(MyDocument& document);
    ~DocumentExports() override;

    // File > Export with its four entries.
    void addMenu(QMenu& file);

    void exportFrame();
    void exportRoute();
    void exportSubtitles();
    void exportClip();

    // The marks of the clip, in seconds of the movie; a new movie clears them.
    void markIn();
    void markOut();
    void clearMarks();
    std::optional<double> markedIn() const { return mIn; }
    std::optional<double> markedOut() const { return mOut; }

    bool clipExportRunning() const { return mThread != nullptr; }
    // What the last export said (shown in the status bar or a message box).
    QString lastMessage() const { return mLastMessage; }

    // Qt's own file dialogs instead of the desktop's (tests drive them).
    static void setUsesNativeDialogs(bool native);

signals:
    void clipExportFinished(const tvx::exporting::ClipExportResult& result);
    // A frame, route or subtitles file, written in the background, is in target or was
    // refused (and the reason told).
    void exportWritten(const QString& target);

private:
    bool movieHasPositions();
    bool driveTelemetryReady();
    QString movieLocalPath() const;
    void tell(const QString& text);
    void warn(const QString& text);
    void showMarks();
    // Where a route or subtitles are offered: beside the movie (or the drive's first clip).
    QString suggestedPath(const QString& suffix) const;
    void writeDriveRoute(const drives::Drive& drive, const std::vector<QString>& paths, const QString& target);
    std::vector<exporting::ClipPart> clipParts(double from, double to) const;
    // write runs on a thread of its own and returns why it failed (empty: written); done
    // gets that back on the window's thread.
    void writeInBackground(std::function<QString()> write, std::function<void(const QString&)> done);
    // text made and written in the background; what names it in a failure ("The route"),
    // saved is told once it is written.
    void writeText(const QString& target, std::function<std::string()> text, const QString& what, const QString& saved);
    void runClip(const QString& target, bool burnIn);
    void clipDone(const exporting::ClipExportResult& result, const QString& target, bool burnIn);

    MyDocument& mDocument;
    std::optional<double> mIn;
    std::optional<double> mOut;
    QString mLastMessage;
    QThread* mThread = nullptr;
    QList<QThread*> mWriters; // frames and routes being written
    std::atomic_bool mCancel{false};
    QPointer<QProgressDialog> mProgress;
};

} // namespace tvx::document

Q_DECLARE_METATYPE(tvx::exporting::ClipExportResult)
