#pragma once
// A Movie played by libmpv, in an MpvSession: the document's, which keeps one mpv handle
// for the movies it plays in turn, or a session of the movie's own. The session hands it
// the events of its file, which it turns into the Movie's load states, times and notices.
// Pictures are drawn by mpv's own video output into a native window of MovieView's, or
// by MovieView through the render API (vo=libmpv).

#include "playback/Movie.h"

#include <QPointer>

#include <map>
#include <vector>

#include <memory>

struct mpv_handle;
struct mpv_event;

namespace tvx::playback {

class MpvSession;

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
    // Played in `session`, which outlives nothing of the movie's: the movie before in it
    // stops being played.
    MpvMovie(const QUrl& url, MpvSession* session, QObject* parent = nullptr);
    MpvMovie(const std::vector<QString>& clipPaths, const std::vector<double>& clipSeconds, MpvSession* session,
             QObject* parent = nullptr);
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

    // For MovieView: the session it plays in, its handle while this movie is the one
    // played (null when mpv could not be started), and the notice that a render context
    // now exists.
    MpvSession* session() const;
    mpv_handle* handle() const;
    void renderContextAttached();
    // For MovieView: mpv's video output `videoOutput` ("x11", "gpu") draws into the native
    // window `windowId`; loading starts then.
    void showInWindow(quintptr windowId, const QByteArray& videoOutput);

    // Frames mpv dropped so far, in the decoder and at the output.
    qint64 droppedFrames() const { return mDecoderDrops + mOutputDrops; }

signals:
    // A new frame of the video is on its way to the screen: the first once the playback
    // has started, then each one after.
    void frameShown();

private:
    friend class MpvSession;
    void start(MpvSession* session);
    void startLoading();
    void loadFailed(int error);
    void handleEvent(const mpv_event& event);
    void handlePropertyChange(const mpv_event& event, uint64_t property);
    void failOpen(const QString& description);
    void startShowingFrames();
    void setLoadState(int state);
    void applyDirection(bool backward);
    void setPropertyAsync(const char* name, const char* value);
    void answerFrameRequest(uint64_t id, const mpv_event& event);

    mpv_handle* mpv() const { return handle(); }

    std::unique_ptr<MpvSession> mOwnSession;
    QPointer<MpvSession> mSession;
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

    bool mVideoOutputConfigured = false;
    bool mPlaybackStarted = false;
    bool mShowingFrames = false;
    qint64 mDecoderDrops = 0;
    qint64 mOutputDrops = 0;

    bool mFileLoadStarted = false;

    std::map<uint64_t, FrameHandler> mFrameRequests;
};

} // namespace tvx::playback
