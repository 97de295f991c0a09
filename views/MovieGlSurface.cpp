#include "views/MovieGlSurface.h"

#include "playback/MpvMovie.h"
#include "playback/MpvSession.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace tvx::views {

namespace {

void* getProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

} // namespace

MovieGlSurface::MovieGlSurface(QWidget* parent) : QOpenGLWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (mRender)
            mpv_render_context_report_swap(mRender);
    });
}

MovieGlSurface::~MovieGlSurface()
{
    freeRenderContext();
}

void MovieGlSurface::setMovie(playback::MpvMovie* movie)
{
    playback::MpvSession* session = movie ? movie->session() : nullptr;
    if (movie && session != mSession.data()) {
        releaseSessionHandle();
        mSession = session;
        // The handle goes with the session (or with its window); the render context made
        // from it must go first.
        connect(mSession, &playback::MpvSession::aboutToDestroyHandle, this, &MovieGlSurface::releaseSessionHandle,
                Qt::DirectConnection);
    }
    mMovie = movie;
    if (mMovie) {
        if (!mRender && mGlReady)
            createRenderContext();
        else if (mRender)
            mMovie->renderContextAttached();
    }
    update();
}

void MovieGlSurface::releaseSessionHandle()
{
    freeRenderContext();
    if (mSession)
        disconnect(mSession, nullptr, this, nullptr);
    mSession = nullptr;
    mMovie = nullptr;
}

void MovieGlSurface::initializeGL()
{
    mGlReady = true;
    // The widget's context can be replaced (a move to another screen): mpv's objects live
    // in the old one and go with it; initializeGL then makes them anew.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MovieGlSurface::freeRenderContext,
            Qt::DirectConnection);
    if (mMovie && !mRender)
        createRenderContext();
}

void MovieGlSurface::createRenderContext()
{
    if (!mMovie || !mMovie->handle() || mRender)
        return;
    mSession = mMovie->session();
    makeCurrent();
    mpv_opengl_init_params glInit{&getProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&mRender, mMovie->handle(), params) < 0) {
        mRender = nullptr;
        doneCurrent();
        return;
    }
    mpv_render_context_set_update_callback(mRender, &MovieGlSurface::onRenderUpdate, this);
    doneCurrent();
    mMovie->renderContextAttached();
}

void MovieGlSurface::freeRenderContext()
{
    if (!mRender)
        return;
    // After this returns mpv calls no more update callbacks for this view.
    makeCurrent();
    mpv_render_context_free(mRender);
    mRender = nullptr;
    doneCurrent();
}

void MovieGlSurface::onRenderUpdate(void* context)
{
    // Any thread: only ask the GUI thread to repaint.
    auto* view = static_cast<MovieGlSurface*>(context);
    QMetaObject::invokeMethod(
        view, [view] { view->update(); }, Qt::QueuedConnection);
}

void MovieGlSurface::paintGL()
{
    if (!mRender || !mMovie) {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const uint64_t flags = mpv_render_context_update(mRender);
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
    int flipY = 1;
    // Draw what is due now instead of waiting on this thread for the next frame's time.
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(mRender, params);
    if (flags & MPV_RENDER_UPDATE_FRAME)
        emit frameDrawn();
}

} // namespace tvx::views
