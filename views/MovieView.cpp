#include "views/MovieView.h"

#include "playback/MpvMovie.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

namespace tvx::views {

namespace {

void* getProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

} // namespace

MovieView::MovieView(QWidget* parent) : QOpenGLWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (mRender)
            mpv_render_context_report_swap(mRender);
    });
}

MovieView::~MovieView()
{
    freeRenderContext();
}

void MovieView::setPlaceholderText(const QString& text)
{
    mPlaceholder = text;
    update();
}

playback::Movie* MovieView::movie() const
{
    return mMovie.data();
}

void MovieView::setMovie(playback::Movie* movie)
{
    if (movie == mMovie.data() && (mMovie || !mMpvMovie))
        return;
    freeRenderContext();
    if (mMovie)
        disconnect(mMovie, nullptr, this, nullptr);
    mMovie = movie;
    mMpvMovie = qobject_cast<playback::MpvMovie*>(movie);
    mFramesDrawn = 0;
    if (mMpvMovie) {
        // The handle goes with the movie; the render context made from it must go first.
        connect(mMpvMovie, &playback::MpvMovie::aboutToDestroyHandle, this, &MovieView::releaseMovieHandle,
                Qt::DirectConnection);
        if (mGlReady)
            createRenderContext();
    }
    update();
}

void MovieView::initializeGL()
{
    mGlReady = true;
    // The widget's context can be replaced (a move to another screen): mpv's objects live
    // in the old one and go with it; initializeGL then makes them anew.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MovieView::freeRenderContext,
            Qt::DirectConnection);
    if (mMpvMovie && !mRender)
        createRenderContext();
}

void MovieView::createRenderContext()
{
    if (!mMpvMovie || !mMpvMovie->handle() || mRender)
        return;
    makeCurrent();
    mpv_opengl_init_params glInit{&getProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&mRender, mMpvMovie->handle(), params) < 0) {
        mRender = nullptr;
        doneCurrent();
        return;
    }
    mpv_render_context_set_update_callback(mRender, &MovieView::onRenderUpdate, this);
    doneCurrent();
    mMpvMovie->renderContextAttached();
}

void MovieView::freeRenderContext()
{
    if (!mRender)
        return;
    // After this returns mpv calls no more update callbacks for this view.
    makeCurrent();
    mpv_render_context_free(mRender);
    mRender = nullptr;
    doneCurrent();
}

void MovieView::releaseMovieHandle()
{
    freeRenderContext();
    mMpvMovie = nullptr;
}

void MovieView::onRenderUpdate(void* context)
{
    // Any thread: only ask the GUI thread to repaint.
    auto* view = static_cast<MovieView*>(context);
    QMetaObject::invokeMethod(view, [view] { view->update(); }, Qt::QueuedConnection);
}

void MovieView::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    const int width = int(this->width() * ratio);
    const int height = int(this->height() * ratio);
    if (!mRender) {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        if (!mMovie && !mPlaceholder.isEmpty()) {
            QPainter painter(this);
            painter.setPen(QColor(0x8c, 0x94, 0x9e));
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, mPlaceholder);
        }
        return;
    }
    const uint64_t flags = mpv_render_context_update(mRender);
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), width, height, 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(mRender, params);
    if (flags & MPV_RENDER_UPDATE_FRAME) {
        if (++mFramesDrawn == 1)
            emit firstFrameDrawn();
    }
}

} // namespace tvx::views
