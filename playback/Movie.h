#pragma once
// What the document asks of a movie: open from a URL, load state, times in seconds,
// rate, volume, mute, frame image, frame rate, end notice. MpvMovie plays it with
// libmpv; tests use a fake.

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tvx::playback {

class Movie : public QObject {
    Q_OBJECT
public:
    // Load-state scale the callers test: -1 failed, below 2000 duration not known yet,
    // 2000 and above loaded.
    static constexpr int kLoadStateError = -1;
    static constexpr int kLoadStateLoaded = 2000;

    using QObject::QObject;
    ~Movie() override = default;

    virtual QUrl url() const = 0;
    virtual int loadState() const = 0;
    virtual QString loadError() const = 0;

    // Seconds; empty when the movie cannot tell (not loaded yet, failed).
    virtual std::optional<double> duration() const = 0;
    virtual std::optional<double> currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;

    // 1 play, 0 pause, 2.5 fast forward, -2.5 rewind.
    virtual void setRate(float rate) = 0;
    virtual float rate() const = 0;
    // Start playing by itself as soon as enough is loaded.
    virtual void autoplay() = 0;

    virtual bool muted() const = 0;
    virtual void setMuted(bool muted) = 0;
    virtual float volume() const = 0; // 0 to 1
    virtual void setVolume(float volume) = 0;

    // Asks for the frame shown now. The answer comes later, on this object's thread, with
    // a null image when there is none; it never comes once the movie is gone.
    using FrameHandler = std::function<void(const QImage& frame)>;
    virtual void requestFrameImage(FrameHandler done) = 0;
    // Frames per second of the video; 0 without video.
    virtual double frameRate() const = 0;
    // Whether the movie has a picture (a sound file has none); empty until it can tell.
    virtual std::optional<bool> hasVideo() const { return std::nullopt; }

signals:
    void loadStateChanged();
    // The movie could not be opened at all (not a movie, missing file). Comes once,
    // possibly after the object was made; the owner then treats the open as failed.
    void openFailed(const QString& description);
    void didEnd();
    // hasVideo now tells.
    void hasVideoChanged();
};

} // namespace tvx::playback
