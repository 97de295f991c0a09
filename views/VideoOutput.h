#pragma once
// Which way the movie's picture reaches the screen, chosen once per process.
//
// On X11 mpv draws into a native child window of the movie view with a video output of
// its own, so a new frame touches nothing else of the window: "gpu" where OpenGL has a
// real GPU behind it, "x11" (software scaling, shared-memory images) where OpenGL is only
// a software rasteriser. Elsewhere, or when asked for, frames come through mpv's render
// API into an OpenGL widget ("opengl"), which makes Qt compose the whole window in OpenGL.
//
// The setting "VideoOutput" (or the environment variable TVX_VIDEO_OUTPUT, which wins)
// forces one of "x11", "gpu", "opengl", "sw"; "auto" or anything else lets the machine
// decide. "sw" (mpv's software renderer into an image that a raster widget paints) works
// on any platform. Measured on X11 with a software rasteriser (bench/playback-cost, one
// quiet run) it took about a tenth less CPU than "x11" but dropped frames at 1080p30 where
// "x11" dropped none, so it is only chosen when asked for.

#include <QByteArray>

namespace tvx::views {

enum class VideoOutput {
    NativeX11, // mpv's x11 output in a native child window
    NativeGpu, // mpv's gpu output in a native child window
    OpenGl,    // mpv's render API in a QOpenGLWidget
    Software,  // mpv's software renderer into an image painted by a raster widget
};

// The output for this process: decided on the first call, the same ever after.
VideoOutput videoOutput();
// Before the application object exists: Mesa's software rasteriser starts a thread per
// core, which spin while the window is composed several times a second and cost more than
// they give; two are enough (LP_NUM_THREADS set by the user wins). GPU drivers ignore it.
void prepareSoftwareRendering();
// The name used by the setting, for messages and the benchmark: "x11", "gpu", "opengl", "sw".
QByteArray videoOutputName(VideoOutput output);
// The output named by a setting value; empty for "auto" and unknown names.
bool parseVideoOutput(const QByteArray& name, VideoOutput* output);

} // namespace tvx::views
