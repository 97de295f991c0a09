/*
 * Draws video frames on a worker thread and paints the last finished one in a widget. mpv's update
 * callback or a resize sets flags under mMutex and wakes renderLoop, which renders into a fresh
 * image, stores it in mShown and queues frameReady to the GUI thread; paintEvent then shows it.
 * The worker reads mRender without the lock, so the thread may run only while the context exists:
 * createRenderContext starts it after making the context, and freeRenderContext joins it before
 * freeing the context.
 */
#include "views/MovieSwSurface.h"

#include "playback/MpvMovie.h"
#include "playback/MpvSession.h"

#include <mpv/render.h>

#include <QPainter>

#include <cstdlib>

namespace tvx::views {

namespace {

// mpv's software renderer wants rows and memory on 64-byte boundaries.
constexpr int kAlignment = 64;

QImage alignedImage(QSize size)
{
    // Rounds a row of 4-byte pixels up to a multiple of 64: width 100 needs 400 bytes and gets
    // 448. The total is then a multiple of the alignment too, as std::aligned_alloc requires.
    const qsizetype stride = (qsizetype(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
    void* memory = std::aligned_alloc(kAlignment, size_t(stride * size.height()));
    if (!memory)
        return {};
    // bgr0 in memory is 0xffRRGGBB read as a little-endian word: Format_RGB32.
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride, QImage::Format_RGB32, &std::free,
                  memory);
}

} // namespace

MovieSwSurface::MovieSwSurface(QWidget* parent) : QWidget(parent)
{
    // Qt clears nothing behind this widget, so paintEvent has to cover its whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MovieSwSurface::~MovieSwSurface()
{
    freeRenderContext();
}

void MovieSwSurface::setMovie(playback::MpvMovie* movie)
{
    playback::MpvSession* session = movie ? movie->session() : nullptr;
    // Only a movie of another session drops the context. Null skips this step, so the context and
    // its thread stay ready for the session's next movie.
    if (movie && session != mSession.data()) {
        releaseSessionHandle();
        mSession = session;
        // A direct connection frees the context before the signal returns, while the handle still
        // exists.
        connect(mSession, &playback::MpvSession::aboutToDestroyHandle, this, &MovieSwSurface::releaseSessionHandle,
                Qt::DirectConnection);
    }
    mMovie = movie;
    if (mMovie) {
        if (!mRender)
            createRenderContext();
        else
            mMovie->renderContextAttached();
    }
    update();
}

void MovieSwSurface::releaseSessionHandle()
{
    freeRenderContext();
    if (mSession)
        disconnect(mSession, nullptr, this, nullptr);
    mSession = nullptr;
    mMovie = nullptr;
}

void MovieSwSurface::createRenderContext()
{
    if (!mMovie || !mMovie->handle() || mRender)
        return;
    mSession = mMovie->session();
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // On failure mRender stays null: no thread starts, and a later setMovie tries again.
    if (mpv_render_context_create(&mRender, mMovie->handle(), params) < 0) {
        mRender = nullptr;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = false;
        // The thread starts before the callback is set, so its first pass must not wait for one.
        mUpdate = true;
        mTargetSize = size() * devicePixelRatio();
    }
    mThread = std::thread([this] { renderLoop(); });
    mpv_render_context_set_update_callback(mRender, &MovieSwSurface::onRenderUpdate, this);
    mMovie->renderContextAttached();
}

void MovieSwSurface::freeRenderContext()
{
    if (!mRender)
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock, or the loop could test the flag just before it changes and then
        // sleep through the wake, leaving join waiting.
        mQuit = true;
    }
    mWake.notify_one();
    if (mThread.joinable())
        mThread.join();
    // After this mpv calls no more update callbacks for this view.
    mpv_render_context_set_update_callback(mRender, nullptr, nullptr);
    mpv_render_context_free(mRender);
    mRender = nullptr;
    std::lock_guard<std::mutex> lock(mMutex);
    mShown = QImage();
}

void MovieSwSurface::onRenderUpdate(void* context)
{
    // Any of mpv's threads: only wake the render thread.
    auto* view = static_cast<MovieSwSurface*>(context);
    {
        std::lock_guard<std::mutex> lock(view->mMutex);
        view->mUpdate = true;
    }
    view->mWake.notify_one();
}

void MovieSwSurface::renderLoop()
{
    for (;;) {
        QSize target;
        bool redraw = false;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [this] { return mUpdate || mQuit; });
            if (mQuit)
                return;
            // Cleared in the same locked step that reads it: several wakes merge into one pass,
            // and one arriving during rendering causes another pass.
            mUpdate = false;
            redraw = mRedraw;
            mRedraw = false;
            target = mTargetSize;
        }
        const uint64_t flags = mpv_render_context_update(mRender);
        if (!((flags & MPV_RENDER_UPDATE_FRAME) || redraw) || target.isEmpty())
            continue;
        // A new buffer for each drawing, because paintEvent may still be painting from the last
        // one without the lock.
        QImage image = alignedImage(target);
        if (image.isNull())
            continue;
        int size[2] = {image.width(), image.height()};
        size_t stride = size_t(image.bytesPerLine());
        char format[] = "bgr0";
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SW_SIZE, size},
            {MPV_RENDER_PARAM_SW_FORMAT, format},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride},
            {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (mpv_render_context_render(mRender, params) < 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mShown = std::move(image);
        }
        // Queued because this runs on the render thread, and widgets may be touched only on the
        // GUI thread.
        QMetaObject::invokeMethod(this, &MovieSwSurface::frameReady, Qt::QueuedConnection);
    }
}

void MovieSwSurface::frameReady()
{
    update();
    emit frameDrawn();
}

void MovieSwSurface::resizeEvent(QResizeEvent*)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // In device pixels: 640 by 360 at a ratio of 1.5 renders 960 by 540.
        mTargetSize = size() * devicePixelRatio();
        mUpdate = true;
        mRedraw = true;
    }
    mWake.notify_one();
}

QImage MovieSwSurface::picture() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mShown.copy();
}

void MovieSwSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QImage shown;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Shares the pixels instead of copying them, so the lock is held only briefly.
        shown = mShown;
    }
    if (!mMovie || shown.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    shown.setDevicePixelRatio(devicePixelRatio());
    painter.drawImage(QPoint(0, 0), shown);
    // Until a frame of the new size arrives the old one may be too small: 640 by 360 in an 800 by
    // 450 widget leaves 160 on the right and 90 below to blacken.
    const QSize drawn = shown.size() / devicePixelRatio();
    if (drawn.width() < width())
        painter.fillRect(QRect(drawn.width(), 0, width() - drawn.width(), height()), Qt::black);
    if (drawn.height() < height())
        painter.fillRect(QRect(0, drawn.height(), width(), height() - drawn.height()), Qt::black);
}

} // namespace tvx::views
