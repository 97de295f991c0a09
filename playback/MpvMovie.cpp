#include "playback/MpvMovie.h"

#include "drives/DriveReading.h"
#include "playback/LocalMovieFile.h"
#include "playback/MpvSession.h"

#include <mpv/client.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tvx::playback {

namespace {

// A rendered movie waits this long for its view's window or render context before it
// loads without one (a window that is never shown must not keep the movie from loading).
constexpr int kRenderWaitMs = 1500;

QString describeOpenFailure(const QUrl& url, int error)
{
    const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString();
    const QString reason = QString::fromUtf8(mpv_error_string(error));
    return QStringLiteral("The movie \"%1\" could not be opened: %2.").arg(name, reason);
}

// The reply of screenshot-raw: a map of w, h, stride, format and the pixel bytes. Its
// default format bgr0 is the one read; anything else or out of bounds is no image.
QImage imageFromScreenshot(const mpv_node& result)
{
    int64_t width = 0, height = 0, stride = 0;
    const mpv_byte_array* bytes = nullptr;
    QByteArray format;
    if (result.format == MPV_FORMAT_NODE_MAP && result.u.list) {
        const mpv_node_list* map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const QByteArray key(map->keys[i]);
            const mpv_node& value = map->values[i];
            if (key == "w" && value.format == MPV_FORMAT_INT64)
                width = value.u.int64;
            else if (key == "h" && value.format == MPV_FORMAT_INT64)
                height = value.u.int64;
            else if (key == "stride" && value.format == MPV_FORMAT_INT64)
                stride = value.u.int64;
            else if (key == "format" && value.format == MPV_FORMAT_STRING)
                format = value.u.string;
            else if (key == "data" && value.format == MPV_FORMAT_BYTE_ARRAY)
                bytes = value.u.ba;
        }
    }
    const bool sane = width > 0 && height > 0 && width <= 16384 && height <= 16384 && stride >= width * 4 && bytes
                      && bytes->data && int64_t(bytes->size) >= stride * height;
    if (!sane || format != "bgr0")
        return {};
    // bgr0 in memory is 0xffRRGGBB read as a little-endian word: Format_RGB32.
    return QImage(static_cast<const uchar*>(bytes->data), int(width), int(height), qsizetype(stride),
                  QImage::Format_RGB32)
        .copy();
}

} // namespace

MpvMovie::MpvMovie(const std::vector<QString>& clipPaths, const std::vector<double>& clipSeconds, Output output,
                   QObject* parent)
    : Movie(parent), mUrl(clipPaths.empty() ? QUrl() : QUrl::fromLocalFile(clipPaths.front())),
      mClipPaths(clipPaths), mClipSeconds(clipSeconds), mOutput(output)
{
    mOwnSession = std::make_unique<MpvSession>(output == Output::Rendered);
    start(mOwnSession.get());
}

MpvMovie::MpvMovie(const QUrl& url, Output output, QObject* parent) : Movie(parent), mUrl(url), mOutput(output)
{
    mOwnSession = std::make_unique<MpvSession>(output == Output::Rendered);
    start(mOwnSession.get());
}

MpvMovie::MpvMovie(const QUrl& url, MpvSession* session, QObject* parent)
    : Movie(parent), mUrl(url), mOutput(session && !session->shown() ? Output::Hidden : Output::Rendered)
{
    start(session);
}

MpvMovie::MpvMovie(const std::vector<QString>& clipPaths, const std::vector<double>& clipSeconds,
                   MpvSession* session, QObject* parent)
    : Movie(parent), mUrl(clipPaths.empty() ? QUrl() : QUrl::fromLocalFile(clipPaths.front())),
      mClipPaths(clipPaths), mClipSeconds(clipSeconds),
      mOutput(session && !session->shown() ? Output::Hidden : Output::Rendered)
{
    start(session);
}

void MpvMovie::start(MpvSession* session)
{
    mSession = session;
    if (mSession)
        mSession->attach(this);
    if (!handle()) {
        QTimer::singleShot(0, this, [this] { failOpen(QStringLiteral("The movie player could not be started.")); });
        return;
    }
    mLoadState = 1000;
    // Loading starts from the event loop, so a view can give its window or render context
    // first: mpv's video output needs it when the file's video starts.
    if (mSession->outputDecided()) {
        QTimer::singleShot(0, this, &MpvMovie::startLoading);
    } else {
        QTimer::singleShot(kRenderWaitMs, this, [this] {
            if (mSession && !mFileLoadStarted) {
                mSession->showNowhere();
                startLoading();
            }
        });
    }
}

MpvMovie::~MpvMovie()
{
    if (mSession)
        mSession->detach(this);
    mOwnSession.reset();
}

MpvSession* MpvMovie::session() const
{
    return mSession.data();
}

mpv_handle* MpvMovie::handle() const
{
    return mSession && mSession->isCurrent(this) ? mSession->handle() : nullptr;
}

void MpvMovie::startLoading()
{
    if (!handle() || mFileLoadStarted || !mSession->outputDecided())
        return;
    mFileLoadStarted = true;
    // An absolute path can only be read as a file: mpv takes a protocol only before "://"
    // at the start of what it is given.
    QByteArray target;
    if (mClipPaths.empty()) {
        const LocalMovieFile file = checkLocalMovieFile(mUrl);
        if (file.state != LocalFileState::RegularFile) {
            failOpen(describeLocalFileProblem(file, mUrl));
            return;
        }
        target = file.native;
    } else {
        // A drive passes only when each of its clips would pass on its own, and mpv gets
        // no text of an edit list but the one written here.
        if (mClipSeconds.size() != mClipPaths.size()) {
            failOpen(QStringLiteral("The drive's clips could not be put together."));
            return;
        }
        std::vector<QString> paths;
        for (const QString& path : mClipPaths) {
            const QUrl clip = QUrl::fromLocalFile(path);
            const LocalMovieFile file = checkLocalMovieFile(clip);
            if (file.state != LocalFileState::RegularFile || !QDir::isAbsolutePath(path)) {
                failOpen(describeLocalFileProblem(file, clip));
                return;
            }
            paths.push_back(file.path);
        }
        target = drives::edlAddress(paths, mClipSeconds).toUtf8();
    }
    mSession->load(this, target);
}

void MpvMovie::loadFailed(int error)
{
    failOpen(describeOpenFailure(mUrl, error));
}

void MpvMovie::renderContextAttached()
{
    if (mSession && mSession->isCurrent(this))
        mSession->renderContextAttached();
}

void MpvMovie::showInWindow(quintptr windowId, const QByteArray& videoOutput)
{
    if (mSession && mSession->isCurrent(this))
        mSession->showInWindow(windowId, videoOutput);
}

void MpvMovie::handleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_PLAYBACK_RESTART:
        // The first frame after the start (or a seek) is out.
        mPlaybackStarted = true;
        startShowingFrames();
        break;
    case MPV_EVENT_FILE_LOADED:
        mFileLoaded = true;
        if (mDuration >= 0.0)
            setLoadState(kLoadStateLoaded);
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        const int error = end && end->reason == MPV_END_FILE_REASON_ERROR ? end->error : 0;
        if (!mFileLoaded) {
            failOpen(describeOpenFailure(mUrl, error ? error : MPV_ERROR_LOADING_FAILED));
        } else if (error) {
            mLoadError = describeOpenFailure(mUrl, error);
            setLoadState(kLoadStateError);
        }
        break;
    }
    default:
        break;
    }
}

void MpvMovie::handlePropertyChange(const mpv_event& event, uint64_t propertyId)
{
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    if (!property)
        return;
    const bool isDouble = property->format == MPV_FORMAT_DOUBLE && property->data;
    const bool isFlag = property->format == MPV_FORMAT_FLAG && property->data;
    const double number = isDouble ? *static_cast<const double*>(property->data) : 0.0;
    const bool flag = isFlag && *static_cast<const int*>(property->data) != 0;

    switch (propertyId) {
    case kPropDuration:
        if (isDouble && std::isfinite(number) && number >= 0.0) {
            const bool first = mDuration < 0.0;
            mDuration = number;
            if (mFileLoaded && mLoadState != kLoadStateError && (first || mLoadState < kLoadStateLoaded))
                setLoadState(kLoadStateLoaded);
        }
        break;
    case kPropTimePos:
        // While a seek is under way mpv has no position: keep the last one.
        if (isDouble && std::isfinite(number)) {
            const bool moved = number != mTime;
            mTime = std::max(0.0, number);
            // The position moves with each new frame on the screen.
            if (moved && mShowingFrames)
                emit frameShown();
        }
        break;
    case kPropEofReached:
        if (!isFlag)
            break;
        if (flag && !mEnded) {
            mEnded = true;
            // Reaching the start while rewinding is not the end of the movie.
            if (!mBackward)
                emit didEnd();
        } else if (!flag) {
            mEnded = false;
        }
        break;
    case kPropMute:
        if (isFlag)
            mMuted = flag;
        break;
    case kPropVolume:
        if (isDouble)
            mVolume = float(std::clamp(number / 100.0, 0.0, 1.0));
        break;
    case kPropContainerFps:
        mContainerFps = isDouble ? number : 0.0;
        break;
    case kPropEstimatedFps:
        mEstimatedFps = isDouble ? number : 0.0;
        break;
    case kPropVideoTrack: {
        const bool isString = property->format == MPV_FORMAT_STRING && property->data;
        const QByteArray track = isString ? QByteArray(*static_cast<char* const*>(property->data)) : QByteArray();
        if (track.isEmpty() || track == "auto")
            break;
        const bool video = track != "no";
        if (mHasVideo != video) {
            mHasVideo = video;
            emit hasVideoChanged();
        }
        break;
    }
    case kPropVoConfigured:
        // Told in no fixed order with the start of the playback.
        mVideoOutputConfigured = flag;
        if (flag)
            startShowingFrames();
        else
            mShowingFrames = false;
        break;
    case kPropDecoderDrops:
    case kPropOutputDrops: {
        const qint64 count =
            property->format == MPV_FORMAT_INT64 && property->data ? *static_cast<const int64_t*>(property->data) : 0;
        (propertyId == kPropDecoderDrops ? mDecoderDrops : mOutputDrops) = count;
        break;
    }
    default:
        break;
    }
}

void MpvMovie::startShowingFrames()
{
    if (mShowingFrames || !mPlaybackStarted || !mVideoOutputConfigured)
        return;
    mShowingFrames = true;
    emit frameShown();
}

void MpvMovie::failOpen(const QString& description)
{
    if (mLoadState == kLoadStateError)
        return;
    mLoadError = description;
    mLoadState = kLoadStateError;
    QPointer<MpvMovie> self(this);
    emit openFailed(description);
    if (self)
        emit loadStateChanged();
}

void MpvMovie::setLoadState(int state)
{
    mLoadState = state;
    emit loadStateChanged();
}

std::optional<double> MpvMovie::duration() const
{
    if (mLoadState < kLoadStateLoaded || mDuration < 0.0)
        return std::nullopt;
    return mDuration;
}

std::optional<double> MpvMovie::currentTime() const
{
    if (mLoadState == kLoadStateError)
        return std::nullopt;
    return mTime < 0.0 ? 0.0 : mTime;
}

void MpvMovie::setCurrentTime(double seconds)
{
    if (!mpv() || !std::isfinite(seconds))
        return;
    seconds = std::max(0.0, seconds);
    if (mDuration >= 0.0)
        seconds = std::min(seconds, mDuration);
    mTime = seconds;
    // A seek leaves the end: playing on goes from the new position.
    if (mDuration < 0.0 || seconds < mDuration)
        mEnded = false;
    const QByteArray position = QByteArray::number(seconds, 'f', 6);
    const char* args[] = {"seek", position.constData(), "absolute+exact", nullptr};
    mpv_command_async(mpv(), 0, args);
}

void MpvMovie::setPropertyAsync(const char* name, const char* value)
{
    // Never wait for mpv's core on the GUI thread (it may be busy opening the file);
    // requests are carried out in the order they were made.
    char* data = const_cast<char*>(value);
    mpv_set_property_async(mpv(), 0, name, MPV_FORMAT_STRING, &data);
}

void MpvMovie::applyDirection(bool backward)
{
    if (!mpv() || backward == mBackward)
        return;
    mBackward = backward;
    mSession->noteDirection(backward);
    setPropertyAsync("play-dir", backward ? "-" : "+");
    // The direction takes effect with the next seek: seek to where the picture is.
    if (mFileLoaded) {
        const QByteArray position = QByteArray::number(std::max(0.0, mTime), 'f', 6);
        const char* args[] = {"seek", position.constData(), "absolute+exact", nullptr};
        mpv_command_async(mpv(), 0, args);
    }
}

void MpvMovie::setRate(float rate)
{
    if (!std::isfinite(rate))
        return;
    mRate = rate;
    if (!mpv())
        return;
    if (rate == 0.0f) {
        setPropertyAsync("pause", "yes");
        return;
    }
    double speed = std::fabs(double(rate));
    mpv_set_property_async(mpv(), 0, "speed", MPV_FORMAT_DOUBLE, &speed);
    if (mEnded && rate > 0.0f && !mBackward) {
        // Played again at its end, a movie starts over instead of ending at once.
        mTime = 0.0;
        const char* args[] = {"seek", "0", "absolute+exact", nullptr};
        mpv_command_async(mpv(), 0, args);
    }
    applyDirection(rate < 0.0f);
    setPropertyAsync("pause", "no");
}

void MpvMovie::autoplay()
{
    if (mpv() && mRate != 0.0f)
        setPropertyAsync("pause", "no");
}

void MpvMovie::setMuted(bool muted)
{
    mMuted = muted;
    if (mpv())
        setPropertyAsync("mute", muted ? "yes" : "no");
}

void MpvMovie::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return;
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!mpv())
        return;
    double percent = double(mVolume) * 100.0;
    mpv_set_property_async(mpv(), 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvMovie::requestFrameImage(FrameHandler done)
{
    if (!done)
        return;
    if (handle() && mFileLoaded) {
        // The command runs on mpv's core; its reply comes back through the event queue.
        char name[] = "screenshot-raw";
        char flags[] = "video";
        mpv_node words[2];
        words[0].format = MPV_FORMAT_STRING;
        words[0].u.string = name;
        words[1].format = MPV_FORMAT_STRING;
        words[1].u.string = flags;
        mpv_node_list list{2, words, nullptr};
        mpv_node command;
        command.format = MPV_FORMAT_NODE_ARRAY;
        command.u.list = &list;
        uint64_t id = 0;
        if (mSession->sendCommand(this, &command, &id)) {
            mFrameRequests.emplace(id, std::move(done));
            return;
        }
    }
    // No frame to be had: still answered later, as a caller waits for that.
    QTimer::singleShot(0, this, [done = std::move(done)] { done(QImage()); });
}

void MpvMovie::answerFrameRequest(uint64_t id, const mpv_event& event)
{
    const auto found = mFrameRequests.find(id);
    if (found == mFrameRequests.end())
        return;
    FrameHandler done = std::move(found->second);
    mFrameRequests.erase(found);
    const auto* reply = static_cast<const mpv_event_command*>(event.data);
    done(event.error >= 0 && reply ? imageFromScreenshot(reply->result) : QImage());
}

double MpvMovie::frameRate() const
{
    if (mContainerFps > 0.0 && std::isfinite(mContainerFps))
        return mContainerFps;
    if (mEstimatedFps > 0.0 && std::isfinite(mEstimatedFps))
        return mEstimatedFps;
    return 0.0;
}

} // namespace tvx::playback
