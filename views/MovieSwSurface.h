#pragma once
// The picture of an MpvMovie drawn by mpv's software renderer into an image that this
// raster widget paints, on black, keeping the movie's aspect ratio. mpv renders on a thread
// of the surface's own, so the GUI thread only paints the finished image; nothing of the
// window but this widget is repainted for a new frame. The render context belongs to the
// movie's session, like MovieGlSurface's.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <mutex>
#include <thread>

struct mpv_render_context;

namespace tvx::playback {
class MpvMovie;
class MpvSession;
} // namespace tvx::playback

namespace tvx::views {

class MovieSwSurface : public QWidget {
    Q_OBJECT
public:
    explicit MovieSwSurface(QWidget* parent = nullptr);
    ~MovieSwSurface() override;

    // The movie to draw, or none (black).
    void setMovie(playback::MpvMovie* movie);
    // The session's handle goes: the render context made from it goes first.
    void releaseSessionHandle();
    // The picture shown now.
    QImage picture() const;

signals:
    // A new picture of the movie has been drawn.
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createRenderContext();
    void freeRenderContext();
    void renderLoop();
    void frameReady();
    static void onRenderUpdate(void* context);

    QPointer<playback::MpvMovie> mMovie;
    QPointer<playback::MpvSession> mSession;
    mpv_render_context* mRender = nullptr;

    // Shared with the render thread.
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    bool mUpdate = false;
    bool mRedraw = false; // a new size: drawn again even without a new frame
    bool mQuit = false;
    QSize mTargetSize;
    QImage mShown;
    std::thread mThread;
};

} // namespace tvx::views
