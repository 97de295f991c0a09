#include "views/MovieView.h"

#include "playback/MpvMovie.h"
#include "playback/MpvSession.h"
#include "views/MovieGlSurface.h"
#include "views/MovieSwSurface.h"

#include <QEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWindow>

namespace tvx::views {

namespace {

// The window mpv's video output fills with a window of its own. Qt never paints or
// flushes it (the top-level may be composed in OpenGL, which a raster child window cannot
// take): until mpv's window covers it, the black view beneath shows through.
class NativeSurface : public QWidget {
public:
    explicit NativeSurface(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

MovieView::MovieView(QWidget* parent) : QWidget(parent), mOutput(views::videoOutput())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
}

MovieView::~MovieView()
{
    releaseVideoWindow();
    setMovie(nullptr);
}

void MovieView::releaseVideoWindow()
{
    if (!mNativeSurface || !mNativeSurface->testAttribute(Qt::WA_WState_Created))
        return;
    // mpv must be done with the native window before it goes, also for movies shown
    // before that are still there: its X11 output ends the process on an error about a
    // window already destroyed.
    for (const QPointer<playback::MpvSession>& user : std::as_const(mWindowUsers))
        if (user)
            user->releaseWindow();
    mWindowUsers.clear();
    playback::MpvSession::waitForWindowReleased(quintptr(mNativeSurface->winId()));
}

bool MovieView::event(QEvent* event)
{
    // Moved into another top-level window (full screen), the native window must follow
    // as a child of the new one's: left a child of the old one, it would go with it.
    if (event->type() == QEvent::ParentChange && mNativeSurface && mNativeSurface->windowHandle()) {
        QWidget* host = mNativeSurface->nativeParentWidget();
        QWindow* hostWindow = host ? host->windowHandle() : nullptr;
        if (hostWindow && mNativeSurface->windowHandle()->parent() != hostWindow)
            mNativeSurface->windowHandle()->setParent(hostWindow);
    }
    return QWidget::event(event);
}

bool MovieView::eventFilter(QObject* watched, QEvent* event)
{
    // Qt makes a native window anew in a few cases (its top-level made again): the old
    // one must be let go first, even if the movie stops.
    if (mNativeSurface && watched == mNativeSurface->windowHandle() && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        releaseVideoWindow();
    return QWidget::eventFilter(watched, event);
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

QWidget* MovieView::surface() const
{
    if (mNativeSurface)
        return mNativeSurface;
    if (mSwSurface)
        return mSwSurface;
    return mGlSurface;
}

void MovieView::setMovie(playback::Movie* movie)
{
    if (movie == mMovie.data() && (mMovie || !mMpvMovie))
        return;
    if (mGlSurface)
        mGlSurface->setMovie(nullptr);
    if (mSwSurface)
        mSwSurface->setMovie(nullptr);
    if (mMovie)
        disconnect(mMovie, nullptr, this, nullptr);
    if (mSession)
        disconnect(mSession, nullptr, this, nullptr);
    mMovie = movie;
    mMpvMovie = qobject_cast<playback::MpvMovie*>(movie);
    mSession = nullptr;
    mFramesDrawn = 0;
    mMovieStarted = false;
    if (mMpvMovie && mMpvMovie->handle()) {
        mSession = mMpvMovie->session();
        connect(mSession, &playback::MpvSession::aboutToDestroyHandle, this, &MovieView::releaseMovieHandle,
                Qt::DirectConnection);
        if (mOutput == VideoOutput::OpenGl) {
            if (!mGlSurface) {
                mGlSurface = new MovieGlSurface(this);
                mGlSurface->setGeometry(rect());
                connect(mGlSurface, &MovieGlSurface::frameDrawn, this, &MovieView::glFrameDrawn);
            }
            connect(mMpvMovie, &playback::MpvMovie::frameShown, this, [this] { mMovieStarted = true; });
            mGlSurface->setMovie(mMpvMovie);
        } else if (mOutput == VideoOutput::Software) {
            if (!mSwSurface) {
                mSwSurface = new MovieSwSurface(this);
                mSwSurface->setGeometry(rect());
                connect(mSwSurface, &MovieSwSurface::frameDrawn, this, &MovieView::glFrameDrawn);
            }
            connect(mMpvMovie, &playback::MpvMovie::frameShown, this, [this] { mMovieStarted = true; });
            mSwSurface->setMovie(mMpvMovie);
        } else {
            if (!mNativeSurface) {
                mNativeSurface = new NativeSurface(this);
                mNativeSurface->setGeometry(rect());
                mNativeSurface->winId();
                mNativeSurface->windowHandle()->installEventFilter(this);
            }
            connect(mMpvMovie, &playback::MpvMovie::frameShown, this, &MovieView::frameShown);
            mMpvMovie->showInWindow(quintptr(mNativeSurface->winId()), videoOutputName(mOutput));
            mWindowUsers.removeAll(nullptr);
            if (!mWindowUsers.contains(mSession))
                mWindowUsers.append(mSession);
        }
        // Without a picture the view's own children (a note) must show: a native window
        // would lie over them.
        connect(mMpvMovie, &playback::Movie::hasVideoChanged, this, &MovieView::showSurfaceIfVideo);
    }
    showSurfaceIfVideo();
    update();
}

void MovieView::showSurfaceIfVideo()
{
    if (QWidget* shown = surface())
        shown->setVisible(mMpvMovie && mMpvMovie->handle() && mMpvMovie->hasVideo() != false);
}

void MovieView::frameShown()
{
    if (++mFramesDrawn == 1)
        emit firstFrameDrawn();
}

void MovieView::glFrameDrawn()
{
    if (mMovieStarted)
        frameShown();
}

void MovieView::releaseMovieHandle()
{
    // The handle is about to go: a render context made from it goes first. mpv's own
    // window in the native surface goes with the handle.
    if (mGlSurface)
        mGlSurface->releaseSessionHandle();
    if (mSwSurface)
        mSwSurface->releaseSessionHandle();
    mMpvMovie = nullptr;
    update();
}

void MovieView::resizeEvent(QResizeEvent*)
{
    // mpv follows the size of the window it draws in.
    if (QWidget* shown = surface())
        shown->setGeometry(rect());
}

void MovieView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!mMovie && !mPlaceholder.isEmpty()) {
        painter.setPen(QColor(0x8c, 0x94, 0x9e));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, mPlaceholder);
    }
}

QImage MovieView::grabPicture()
{
    if (mGlSurface && mGlSurface->isVisible())
        return mGlSurface->grabFramebuffer();
    if (mSwSurface && mSwSurface->isVisible()) {
        // The picture as painted: the frame on black.
        return mSwSurface->grab().toImage();
    }
    // mpv's window is no part of Qt's painting: read it back from the screen.
    QScreen* shown = screen();
    if (!shown || !window()->windowHandle())
        return grab().toImage();
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    return shown->grabWindow(window()->winId(), origin.x(), origin.y(), width(), height()).toImage();
}

} // namespace tvx::views
