#pragma once
// Shows the frames of an MpvMovie through mpv's OpenGL render API, keeping the
// movie's aspect ratio on black. It only draws: the movie is owned elsewhere.

#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace tvx::playback {
class MpvMovie;
class Movie;
}

namespace tvx::views {

class MovieView : public QOpenGLWidget {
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

    // Number of frames of the current movie drawn so far.
    int framesDrawn() const { return mFramesDrawn; }

signals:
    // The first picture of the current movie has been drawn.
    void firstFrameDrawn();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void createRenderContext();
    void freeRenderContext();
    void releaseMovieHandle();
    static void onRenderUpdate(void* context);

    QPointer<playback::Movie> mMovie;
    playback::MpvMovie* mMpvMovie = nullptr;
    mpv_render_context* mRender = nullptr;
    bool mGlReady = false;
    int mFramesDrawn = 0;
    QString mPlaceholder;
};

} // namespace tvx::views
