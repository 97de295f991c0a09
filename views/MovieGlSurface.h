#pragma once
// The picture of an MpvMovie drawn through mpv's OpenGL render API, on black, keeping
// the movie's aspect ratio. Used by MovieView where mpv cannot draw into a window of its
// own; a QOpenGLWidget makes Qt compose its whole top-level window in OpenGL. The render
// context belongs to the movie's session: the movies played in it one after the other
// draw through the same one.

#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace tvx::playback {
class MpvMovie;
class MpvSession;
} // namespace tvx::playback

namespace tvx::views {

class MovieGlSurface : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit MovieGlSurface(QWidget* parent = nullptr);
    ~MovieGlSurface() override;

    // The movie to draw, or none (black).
    void setMovie(playback::MpvMovie* movie);
    // The session's handle goes: the render context made from it goes first.
    void releaseSessionHandle();

signals:
    // A new picture of the movie has been drawn.
    void frameDrawn();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void createRenderContext();
    void freeRenderContext();
    static void onRenderUpdate(void* context);

    QPointer<playback::MpvMovie> mMovie;
    QPointer<playback::MpvSession> mSession;
    mpv_render_context* mRender = nullptr;
    bool mGlReady = false;
};

} // namespace tvx::views
