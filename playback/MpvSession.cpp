#include "playback/MpvSession.h"

#include "playback/MpvMovie.h"

#include <mpv/client.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tvx::playback {

namespace {

// Property numbers carry the movie's number above these bits: a change observed for a
// movie before is told apart from the current movie's.
constexpr int kGenerationShift = 8;
constexpr uint64_t kPropertyMask = (uint64_t(1) << kGenerationShift) - 1;

struct ObservedProperty {
    MpvProperty id;
    const char* name;
    mpv_format format;
};

constexpr ObservedProperty kObserved[] = {
    {kPropDuration, "duration", MPV_FORMAT_DOUBLE},
    {kPropTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {kPropEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {kPropMute, "mute", MPV_FORMAT_FLAG},
    {kPropVolume, "volume", MPV_FORMAT_DOUBLE},
    {kPropContainerFps, "container-fps", MPV_FORMAT_DOUBLE},
    {kPropEstimatedFps, "estimated-vf-fps", MPV_FORMAT_DOUBLE},
    // "auto" while the file loads, then the chosen track's number or "no".
    {kPropVideoTrack, "vid", MPV_FORMAT_STRING},
    {kPropVoConfigured, "vo-configured", MPV_FORMAT_FLAG},
    {kPropDecoderDrops, "decoder-frame-drop-count", MPV_FORMAT_INT64},
    {kPropOutputDrops, "frame-drop-count", MPV_FORMAT_INT64},
};

// mpv_terminate_destroy waits until mpv's core and video output have shut down, a fifth
// of a second and more: each handle is let go on a thread of its own. A native window
// mpv draws in must outlive that (mpv's X11 output ends the process on an error about a
// window already gone), so its owner can wait for the handles that used it. Threads
// still running at exit are waited for then.
class HandleReaper {
public:
    static HandleReaper& instance()
    {
        static HandleReaper reaper;
        return reaper;
    }

    void destroy(mpv_handle* handle, quintptr window)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        joinFinished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        mWorkers.push_back({std::thread([handle, done] {
                                mpv_terminate_destroy(handle);
                                done->store(true);
                            }),
                            done, window});
    }

    void waitForWindow(quintptr window)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto it = mWorkers.begin(); it != mWorkers.end();) {
            if (it->window == window || it->done->load()) {
                it->thread.join();
                it = mWorkers.erase(it);
            } else {
                ++it;
            }
        }
    }

    ~HandleReaper()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (Worker& worker : mWorkers)
            worker.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        quintptr window = 0;
    };

    void joinFinished()
    {
        for (auto it = mWorkers.begin(); it != mWorkers.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = mWorkers.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mMutex;
    std::vector<Worker> mWorkers;
};

// The playlist entry mpv made for a loadfile, from the command's reply; -1 when the
// reply does not tell it.
int64_t entryIdOfReply(const mpv_event& event)
{
    const auto* reply = static_cast<const mpv_event_command*>(event.data);
    if (!reply || reply->result.format != MPV_FORMAT_NODE_MAP || !reply->result.u.list)
        return -1;
    const mpv_node_list* map = reply->result.u.list;
    for (int i = 0; i < map->num; ++i)
        if (map->keys && QByteArray(map->keys[i]) == "playlist_entry_id"
            && map->values[i].format == MPV_FORMAT_INT64)
            return map->values[i].u.int64;
    return -1;
}

} // namespace

MpvSession::MpvSession(bool shown, QObject* parent) : QObject(parent), mShown(shown)
{
    createHandle();
}

MpvSession::~MpvSession()
{
    destroyHandle(false);
}

bool MpvSession::createHandle()
{
    // mpv starts only under LC_NUMERIC "C", which the process sets once at start-up:
    // setting it here would race with the threads of a handle still being torn down.
    mMpv = mpv_create();
    if (!mMpv)
        return false;
    mpv_set_option_string(mMpv, "vo", mShown ? "libmpv" : "null");
    // Silence instead of failure where no sound device is present: a movie without a
    // working output for any of its streams would otherwise end at once.
    mpv_set_option_string(mMpv, "ao", "pipewire,pulse,alsa,null");
    mpv_set_option_string(mMpv, "keep-open", "yes");
    mpv_set_option_string(mMpv, "pause", "yes");
    mpv_set_option_string(mMpv, "hwdec", "no");
    mpv_set_option_string(mMpv, "input-default-bindings", "no");
    mpv_set_option_string(mMpv, "input-vo-keyboard", "no");
    mpv_set_option_string(mMpv, "osc", "no");
    mpv_set_option_string(mMpv, "ytdl", "no");
    mpv_set_option_string(mMpv, "load-scripts", "no");
    mpv_set_option_string(mMpv, "config", "no");
    mpv_set_option_string(mMpv, "terminal", "no");
    mpv_set_option_string(mMpv, "audio-display", "no");
    // Whatever a file names inside it (a playlist, an edit list, a stream list) may only be
    // another local file: every network protocol is FFmpeg's, told to open files only,
    // for mpv's streams and for what FFmpeg's demuxers open themselves; mpv's own rules
    // keep its other protocols (filter graphs, devices) away from what a file names.
    // References stay allowed, so that an edit list of local clips still plays.
    mpv_set_option_string(mMpv, "stream-lavf-o", "protocol_whitelist=file");
    mpv_set_option_string(mMpv, "demuxer-lavf-o", "protocol_whitelist=file");
    mpv_set_option_string(mMpv, "load-unsafe-playlists", "no");
    // A window of mpv's own inside the view leaves the mouse and keys to the view.
    mpv_set_option_string(mMpv, "input-cursor", "no");
    mpv_set_option_string(mMpv, "cursor-autohide", "no");
    if (mpv_initialize(mMpv) < 0) {
        mpv_terminate_destroy(mMpv);
        mMpv = nullptr;
        return false;
    }
    mpv_set_wakeup_callback(mMpv, &MpvSession::wakeup, this);
    mOutputDecided = !mShown;
    return true;
}

void MpvSession::destroyHandle(bool wait)
{
    if (!mMpv)
        return;
    // Once this returns mpv runs no more wakeup callbacks for this object.
    mpv_set_wakeup_callback(mMpv, nullptr, nullptr);
    emit aboutToDestroyHandle();
    if (wait)
        mpv_terminate_destroy(mMpv);
    else
        HandleReaper::instance().destroy(mMpv, mWindow);
    mMpv = nullptr;
    mWindow = 0;
    mVideoOutput.clear();
    mOutputDecided = false;
    mObserving = false;
    mRequests.clear();
}

void MpvSession::attach(MpvMovie* movie)
{
    if (mCurrent.data() == movie)
        return;
    if (mMpv && mObserving)
        unobserve(mGeneration);
    mCurrent = movie;
    ++mGeneration;
    mObserving = false;
    mLoadRequest = 0;
    mLoadReplied = false;
    mEntryId = -1;
    mStarted = false;
    if (!mMpv && movie)
        createHandle();
    if (mMpv && movie)
        resetPlaybackOptions();
}

void MpvSession::detach(MpvMovie* movie)
{
    if (!movie || mCurrent.data() != movie)
        return;
    attach(nullptr);
    if (mMpv) {
        const char* args[] = {"stop", nullptr};
        mpv_command_async(mMpv, 0, args);
    }
}

void MpvSession::resetPlaybackOptions()
{
    // A movie starts paused, forwards at the normal speed and with sound, whatever the
    // one before was left at; these requests reach mpv before the movie's own.
    setPropertyAsync("pause", "yes");
    setPropertyAsync("speed", "1");
    setPropertyAsync("play-dir", "+");
    setPropertyAsync("mute", "no");
}

void MpvSession::setPropertyAsync(const char* name, const char* value)
{
    char* data = const_cast<char*>(value);
    mpv_set_property_async(mMpv, 0, name, MPV_FORMAT_STRING, &data);
}

void MpvSession::load(MpvMovie* movie, const QByteArray& target)
{
    if (!mMpv || !isCurrent(movie))
        return;
    // Queued, so that the GUI thread does not wait while mpv's core is busy with the file
    // before; "replace" ends that one.
    const char* command[] = {"loadfile", target.constData(), "replace", nullptr};
    mLoadRequest = ++mLastRequest;
    mLoadReplied = false;
    mEntryId = -1;
    mStarted = false;
    const int result = mpv_command_async(mMpv, mLoadRequest, command);
    if (result < 0) {
        mLoadRequest = 0;
        movie->loadFailed(result);
    }
}

bool MpvSession::sendCommand(MpvMovie* movie, mpv_node* command, uint64_t* id)
{
    if (!mMpv || !isCurrent(movie))
        return false;
    const uint64_t request = ++mLastRequest;
    if (mpv_command_node_async(mMpv, request, command) < 0)
        return false;
    mRequests.emplace(request, QPointer<MpvMovie>(movie));
    *id = request;
    return true;
}

void MpvSession::noteDirection(bool backward)
{
    mBackwardBefore = mBackwardBefore || backward;
}

void MpvSession::showInWindow(quintptr windowId, const QByteArray& videoOutput)
{
    if (!mMpv)
        return;
    if (!mOutputDecided || mWindow != windowId || mVideoOutput != videoOutput) {
        // Taken at once by a handle that has no video output yet; otherwise mpv makes its
        // output anew for the new window.
        const QByteArray window = QByteArray::number(qulonglong(windowId));
        mpv_set_property_string(mMpv, "wid", window.constData());
        // Asked for on a software rasteriser, mpv's gpu output declines unless told to use it.
        mpv_set_property_string(mMpv, "gpu-sw", "yes");
        mpv_set_property_string(mMpv, "vo", videoOutput.constData());
        mWindow = windowId;
        mVideoOutput = videoOutput;
        mOutputDecided = true;
    }
    if (mCurrent)
        mCurrent->startLoading();
}

void MpvSession::renderContextAttached()
{
    if (!mMpv)
        return;
    if (mVideoOutput != "libmpv") {
        if (!mVideoOutput.isEmpty())
            mpv_set_property_string(mMpv, "vo", "libmpv");
        mVideoOutput = "libmpv";
    }
    mOutputDecided = true;
    if (mCurrent)
        mCurrent->startLoading();
}

void MpvSession::showNowhere()
{
    if (!mMpv || mOutputDecided)
        return;
    mpv_set_property_string(mMpv, "vo", "null");
    mVideoOutput = "null";
    mOutputDecided = true;
}

void MpvSession::releaseWindow()
{
    if (!mMpv || !mWindow)
        return;
    // The window goes now: mpv must be done with it first, so this one waits.
    destroyHandle(true);
}

void MpvSession::waitForWindowReleased(quintptr windowId)
{
    HandleReaper::instance().waitForWindow(windowId);
}

void MpvSession::wakeup(void* context)
{
    // Called on one of mpv's threads: only hand the work to the GUI thread. The call is
    // dropped by Qt if the session is gone by then.
    auto* session = static_cast<MpvSession*>(context);
    QMetaObject::invokeMethod(
        session, [session] { session->drainEventsQueued(); }, Qt::QueuedConnection);
}

void MpvSession::drainEventsQueued()
{
    QPointer<MpvSession> self(this);
    while (self && mMpv) {
        mpv_event* event = mpv_wait_event(mMpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        dispatch(*event);
    }
}

void MpvSession::observe(uint64_t generation)
{
    for (const ObservedProperty& property : kObserved)
        mpv_observe_property(mMpv, (generation << kGenerationShift) | property.id, property.name, property.format);
    mObserving = true;
}

void MpvSession::unobserve(uint64_t generation)
{
    for (const ObservedProperty& property : kObserved)
        mpv_unobserve_property(mMpv, (generation << kGenerationShift) | property.id);
    mObserving = false;
}

void MpvSession::loadReplied(const mpv_event& event)
{
    mLoadReplied = true;
    mLoadRequest = 0;
    if (event.error < 0) {
        if (mCurrent)
            mCurrent->loadFailed(event.error);
        return;
    }
    mEntryId = entryIdOfReply(event);
}

void MpvSession::dispatch(const mpv_event& event)
{
    MpvMovie* movie = mCurrent.data();
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY: {
        if (mLoadRequest && event.reply_userdata == mLoadRequest) {
            loadReplied(event);
            return;
        }
        const auto found = mRequests.find(event.reply_userdata);
        if (found == mRequests.end())
            return;
        const QPointer<MpvMovie> asking = found->second;
        mRequests.erase(found);
        if (asking)
            asking->answerFrameRequest(event.reply_userdata, event);
        return;
    }
    case MPV_EVENT_START_FILE: {
        // The current movie's file starts: from here on what mpv tells is about it. Its
        // properties are observed from now, so their first values are its own.
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        if (!movie || mStarted || !mLoadReplied)
            return;
        if (mEntryId >= 0 && (!start || start->playlist_entry_id != mEntryId))
            return;
        mStarted = true;
        observe(mGeneration);
        return;
    }
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (!movie || !mStarted || (mEntryId >= 0 && (!end || end->playlist_entry_id != mEntryId)))
            return;
        movie->handleEvent(event);
        return;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        if (movie && (event.reply_userdata >> kGenerationShift) == mGeneration)
            movie->handlePropertyChange(event, event.reply_userdata & kPropertyMask);
        return;
    case MPV_EVENT_FILE_LOADED:
        if (!movie || !mStarted)
            return;
        if (mBackwardBefore) {
            // The direction of the movie before would go on: a seek makes play-dir count.
            mBackwardBefore = false;
            const char* args[] = {"seek", "0", "absolute+exact", nullptr};
            mpv_command_async(mMpv, 0, args);
        }
        movie->handleEvent(event);
        return;
    default:
        if (movie && mStarted)
            movie->handleEvent(event);
        return;
    }
}

} // namespace tvx::playback
