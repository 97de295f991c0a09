#pragma once
// A Movie played by libmpv. The handle's events arrive through the wakeup callback,
// which only posts a queued call; that call drains the event queue on the GUI thread
// and turns mpv's properties into the Movie's load states, times and notices.
// Pictures are drawn by mpv's own video output into a native window of MovieView's, or
// by MovieView through the render API (vo=libmpv). A movie that goes hands its handle to
// a thread that waits for mpv's teardown, so the GUI thread never waits for it.

#include "playback/Movie.h"

#include <map>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace tvx::playback {

class MpvMovie : public Movie {
    Q_OBJECT
public:
    enum class Output {
        Rendered, // frames go to a MovieView's render context
        Hidden,   // frames are decoded but not shown (captures still work)
    };

    explicit MpvMovie(const QUrl& url, Output output = Output::Rendered, QObject* parent = nullptr);
    // A drive: the clips played back to back as one movie of their lengths added up.
    // Nothing is played unless every clip is an absolute path of an existing regular
    // file. url() names the first clip.
    MpvMovie(const std::vector<QString>& clipPaths, const std::vector<double>& clipSeconds,
             Output output = Output::Rendered, QObject* parent = nullptr);
    ~MpvMovie() override;

    QUrl url() const override { return mUrl; }
    int loadState() const override { return mLoadState; }
    QString loadError() const override { return mLoadError; }

    std::optional<double> duration() const override;
    std::optional<double> currentTime() const override;
    void setCurrentTime(double seconds) override;

    void setRate(float rate) override;
    float rate() const override { return mRate; }
    void autoplay() override;

    bool muted() const override { return mMuted; }
    void setMuted(bool muted) override;
    float volume() const override { return mVolume; }
    void setVolume(float volume) override;

    // The frame is taken by mpv's core while the GUI thread goes on; the answer arrives
    // with the other events.
    void requestFrameImage(FrameHandler done) override;
    double frameRate() const override;
    std::optional<bool> hasVideo() const override { return mHasVideo; }

    // For MovieView: the handle its render context is made from (null when mpv could
    // not be started), and the notice that a render context now exists.
    mpv_handle* handle() const { return mMpv; }
    void renderContextAttached();
    // For MovieView: mpv's video output `videoOutput` ("x11", "gpu") draws into the native
    // window `windowId`; loading starts then.
    void showInWindow(quintptr windowId, const QByteArray& videoOutput);
    // For MovieView, whose window is about to go: mpv stops at once (the movie plays no
    // more), waiting here until it no longer uses the window.
    void releaseWindow();
    // Waits until the handles of movies already gone no longer use the window.
    static void waitForWindowReleased(quintptr windowId);

    // Frames mpv dropped so far, in the decoder and at the output.
    qint64 droppedFrames() const { return mDecoderDrops + mOutputDrops; }

signals:
    // Sent from the destructor, before the handle goes: a render context made from it
    // must be freed in the slot (connected directly).
    void aboutToDestroyHandle();
    // A new frame of the video is on its way to the screen: the first once the playback
    // has started, then each one after.
    void frameShown();

private:
    static void wakeup(void* context);
    void startLoading();
    void drainEventsQueued();
    void handleEvent(const mpv_event& event);
    void handlePropertyChange(const mpv_event& event);
    void failOpen(const QString& description);
    void startShowingFrames();
    void setLoadState(int state);
    void applyDirection(bool backward);
    void setPropertyAsync(const char* name, const char* value);
    void answerFrameRequest(uint64_t id, const mpv_event& event);

    mpv_handle* mMpv = nullptr;
    QUrl mUrl;
    std::vector<QString> mClipPaths;
    std::vector<double> mClipSeconds;
    Output mOutput = Output::Rendered;
    int mLoadState = 0;
    QString mLoadError;
    bool mFileLoaded = false;
    bool mEnded = false;

    double mDuration = -1.0;
    double mTime = -1.0;
    float mRate = 0.0f;
    bool mBackward = false;
    bool mMuted = false;
    float mVolume = 1.0f;
    double mContainerFps = 0.0;
    double mEstimatedFps = 0.0;
    std::optional<bool> mHasVideo;

    quintptr mWindow = 0;
    bool mVideoOutputConfigured = false;
    bool mPlaybackStarted = false;
    bool mShowingFrames = false;
    qint64 mDecoderDrops = 0;
    qint64 mOutputDrops = 0;

    bool mRenderAttached = false;
    bool mFileLoadStarted = false;

    uint64_t mLastFrameRequest = 0;
    std::map<uint64_t, FrameHandler> mFrameRequests;
};

} // namespace tvx::playback
