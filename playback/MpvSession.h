#pragma once
// One mpv handle for the movies a document plays in turn. Each movie is loaded into it
// (loadfile), so mpv's video and audio outputs, the window it draws in and a render context
// made from it stay from one movie to the next: a change of movie starts and tears down
// nothing of mpv. One movie at a time is the session's own: only it gets mpv's events and
// only its requests reach mpv; the movie before it is cut off at once.
//
// Events reach the GUI thread through the wakeup callback, which only posts a queued call;
// that call drains the queue and hands each event to the movie it belongs to: the events of
// the file before a change (its end, its last positions) are told apart by mpv's playlist
// entry and by observing the properties anew, under a number of the movie's own, once the
// new file has started.

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>

struct mpv_handle;
struct mpv_event;
struct mpv_node;

namespace tvx::playback {

class MpvMovie;

// The properties a movie follows: each change of one reaches the movie with its number.
enum MpvProperty : uint64_t {
    kPropDuration = 1,
    kPropTimePos,
    kPropEofReached,
    kPropMute,
    kPropVolume,
    kPropContainerFps,
    kPropEstimatedFps,
    kPropVideoTrack,
    kPropVoConfigured,
    kPropDecoderDrops,
    kPropOutputDrops,
};

class MpvSession : public QObject {
    Q_OBJECT
public:
    // `shown`: a view chooses where the frames go; otherwise they are decoded only
    // (captures still work).
    explicit MpvSession(bool shown = true, QObject* parent = nullptr);
    ~MpvSession() override;

    bool shown() const { return mShown; }
    // Null when mpv could not be started (or while its window is being let go).
    mpv_handle* handle() const { return mMpv; }

    // The movie that is played now; the one before gets nothing more from mpv.
    void attach(MpvMovie* movie);
    // The movie goes: if it is the one played now, mpv stops playing it.
    void detach(MpvMovie* movie);
    bool isCurrent(const MpvMovie* movie) const { return movie && mCurrent.data() == movie; }

    // Loads `target` (a path or an edit list) for the movie played now.
    void load(MpvMovie* movie, const QByteArray& target);
    // Sends a command of the current movie's; the reply comes back to it through
    // MpvMovie::answerFrameRequest. False when it could not be sent.
    bool sendCommand(MpvMovie* movie, mpv_node* command, uint64_t* id);
    // The current movie plays backwards (or forwards again).
    void noteDirection(bool backward);

    // Where the frames go: decided once a view gives a window or a render context, or when
    // none came in time (then nowhere, until one comes).
    bool outputDecided() const { return mOutputDecided; }
    void showInWindow(quintptr windowId, const QByteArray& videoOutput);
    void renderContextAttached();
    void showNowhere();

    // The native window mpv draws in goes now: mpv stops at once and lets go of it, this
    // call waiting for that. A movie attached later gets a new handle.
    void releaseWindow();
    // Waits until the handles of sessions already gone no longer use the window.
    static void waitForWindowReleased(quintptr windowId);

signals:
    // Sent before the handle goes: a render context made from it must be freed in the
    // slot (connected directly).
    void aboutToDestroyHandle();

private:
    static void wakeup(void* context);
    bool createHandle();
    void destroyHandle(bool wait);
    void drainEventsQueued();
    void dispatch(const mpv_event& event);
    void observe(uint64_t generation);
    void unobserve(uint64_t generation);
    void resetPlaybackOptions();
    void setPropertyAsync(const char* name, const char* value);
    void loadReplied(const mpv_event& event);

    bool mShown = true;
    mpv_handle* mMpv = nullptr;
    QPointer<MpvMovie> mCurrent;
    uint64_t mGeneration = 0;
    bool mObserving = false;

    // The file of the current movie: the loadfile request, its playlist entry once
    // mpv has told it, and whether it has started.
    uint64_t mLoadRequest = 0;
    bool mLoadReplied = false;
    int64_t mEntryId = -1;
    bool mStarted = false;
    // mpv keeps playing backwards in the next file, whatever play-dir says, until a seek.
    bool mBackwardBefore = false;

    uint64_t mLastRequest = 0;
    std::map<uint64_t, QPointer<MpvMovie>> mRequests;

    bool mOutputDecided = false;
    quintptr mWindow = 0;
    QByteArray mVideoOutput;
};

} // namespace tvx::playback
