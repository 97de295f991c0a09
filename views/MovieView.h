#pragma once
// Shows the frames of an MpvMovie, keeping the movie's aspect ratio on black. It only
// draws: the movie is owned elsewhere.
//
// Where mpv can draw into a window of its own (X11), the picture goes into a native child
// window that mpv's own video output fills, so a new frame touches nothing else of the
// window and the GUI thread takes no part in it. Otherwise an OpenGL child widget draws
// through mpv's render API (see VideoOutput.h for the choice).

#include "views/VideoOutput.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace tvx::playback {
class MpvMovie;
class MpvSession;
class Movie;
} // namespace tvx::playback

namespace tvx::views {

class MovieGlSurface;
class MovieSwSurface;

class MovieView : public QWidget {
    Q_OBJECT
public:
    explicit MovieView(QWidget* parent = nullptr);
    ~MovieView() override;

    // The movie to show, or none. A movie that is not played by mpv (a test's fake)
    // shows black.
    void setMovie(playback::Movie* movie);
    playback::Movie* movie() const;

    // Shown on black while there is no movie.
    void setPlaceholderText(const QString& text);

    // Number of frames of the current movie shown so far.
    int framesDrawn() const { return mFramesDrawn; }

    VideoOutput videoOutput() const { return mOutput; }

    // Stops the movies still drawing into the view's native window, and waits until mpv
    // no longer uses it: before the window goes. A movie shown after gets a new handle.
    void releaseVideoWindow();

    // The view as it is on the screen now, picture included.
    QImage grabPicture();

signals:
    // The first picture of the current movie is on the screen.
    void firstFrameDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* surface() const;
    void frameShown();
    void glFrameDrawn();
    void showSurfaceIfVideo();
    void releaseMovieHandle();

    VideoOutput mOutput;
    QWidget* mNativeSurface = nullptr;
    MovieGlSurface* mGlSurface = nullptr;
    MovieSwSurface* mSwSurface = nullptr;
    QPointer<playback::Movie> mMovie;
    QPointer<playback::MpvMovie> mMpvMovie;
    QPointer<playback::MpvSession> mSession;
    QList<QPointer<playback::MpvSession>> mWindowUsers;
    int mFramesDrawn = 0;
    // The render context outlives a movie: its frames count once the movie's own are out.
    bool mMovieStarted = false;
    QString mPlaceholder;
};

} // namespace tvx::views
