/*
 * Picks how the movie's picture is shown and translates between the choices and their names. The
 * environment is asked first, then the stored setting; if no output is named, the platform and an
 * OpenGL probe decide. videoOutput keeps the first answer, so later changes to either have no
 * effect in the running process.
 */
#include "views/VideoOutput.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSettings>

namespace tvx::views {

namespace {

// Mesa's software rasterisers: a window composed with them costs more than mpv's own
// software path.
bool openGlIsSoftware()
{
    // glGetString needs a current context, and an offscreen surface provides one without a window.
    // A failure on the way counts as software, which leads to the x11 output.
    QOpenGLContext context;
    if (!context.create())
        return true;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return true;
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    context.doneCurrent();
    return name.isEmpty() || name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast")
           || name.contains("software");
}

VideoOutput decide()
{
    VideoOutput forced;
    QByteArray asked = qgetenv("TVX_VIDEO_OUTPUT");
    // A non-empty variable shuts the setting out even if it names no output: "auto" there
    // overrides a stored "x11".
    if (asked.isEmpty())
        asked = QSettings().value(QStringLiteral("VideoOutput")).toString().toUtf8();
    const bool nativeWindows = QGuiApplication::platformName() == QLatin1String("xcb");
    // Away from X11 a forced "x11" or "gpu" turns into OpenGl; "opengl" and "sw" are kept.
    if (parseVideoOutput(asked.trimmed().toLower(), &forced))
        return nativeWindows || forced == VideoOutput::OpenGl || forced == VideoOutput::Software ? forced
                                                                                                 : VideoOutput::OpenGl;
    // mpv embeds its own window only on X11.
    if (!nativeWindows)
        return VideoOutput::OpenGl;
    return openGlIsSoftware() ? VideoOutput::NativeX11 : VideoOutput::NativeGpu;
}

} // namespace

VideoOutput videoOutput()
{
    static const VideoOutput chosen = decide();
    return chosen;
}

void prepareSoftwareRendering()
{
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "2");
}

QByteArray videoOutputName(VideoOutput output)
{
    switch (output) {
    case VideoOutput::NativeX11:
        return "x11";
    case VideoOutput::NativeGpu:
        return "gpu";
    case VideoOutput::OpenGl:
        return "opengl";
    case VideoOutput::Software:
        return "sw";
    }
    return {};
}

bool parseVideoOutput(const QByteArray& name, VideoOutput* output)
{
    // Comparing with videoOutputName keeps the names in one place, but a new enumerator must be
    // added to this list too. On failure output is left unwritten.
    for (VideoOutput candidate :
         {VideoOutput::NativeX11, VideoOutput::NativeGpu, VideoOutput::OpenGl, VideoOutput::Software}) {
        if (name == videoOutputName(candidate)) {
            *output = candidate;
            return true;
        }
    }
    return false;
}

} // namespace tvx::views
