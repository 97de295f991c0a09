/*
 * Plays the part of a movie without decoding anything: the document calls the overridden
 * interface, while the test drives the other side through methods that emit the base class's
 * signals. Both sides meet in plain fields, so a value set on one side is what the other reads
 * next. Methods that change state store the new values before emitting, because a directly
 * connected slot reads them back during the signal.
 */
#pragma once
// A movie whose time, load state and end the test sets by hand, and which records what
// the document asked of it.

#include "playback/Movie.h"

#include <QTimer>

class FakeMovie : public tvx::playback::Movie {
    Q_OBJECT
public:
    explicit FakeMovie(const QUrl& url, QObject* parent = nullptr) : Movie(parent), mUrl(url) {}

    QUrl url() const override { return mUrl; }
    int loadState() const override { return mLoadState; }
    QString loadError() const override { return mLoadError; }
    std::optional<double> duration() const override
    {
        // A length given with a lower state stays hidden: after load(40, s) with s below
        // kLoadStateLoaded, the 40 is stored but callers still get nullopt.
        return mLoadState >= kLoadStateLoaded ? std::optional<double>(mDuration) : std::nullopt;
    }
    std::optional<double> currentTime() const override { return mTime; }
    void setCurrentTime(double seconds) override
    {
        mTime = seconds;
        ++seeks;
    }
    void setRate(float rate) override { mRate = rate; }
    float rate() const override { return mRate; }
    void autoplay() override { autoplayed = true; }
    bool muted() const override { return mMuted; }
    void setMuted(bool muted) override { mMuted = muted; }
    float volume() const override { return mVolume; }
    void setVolume(float volume) override { mVolume = volume; }
    // Answered from the event loop, as mpv answers.
    void requestFrameImage(FrameHandler done) override
    {
        // With this as context, a movie destroyed before the timer fires never calls done. The
        // picture is read when the timer fires, so a test may still set frame after the request.
        QTimer::singleShot(0, this, [this, done] {
            ++framesAnswered;
            done(frame);
        });
    }
    double frameRate() const override { return fps; }
    std::optional<bool> hasVideo() const override { return video; }
    void tellVideo(bool has)
    {
        video = has;
        emit hasVideoChanged();
    }

    // Test side.
    void load(double seconds, int state = kLoadStateLoaded)
    {
        mDuration = seconds;
        mLoadState = state;
        emit loadStateChanged();
    }
    void failLoading(const QString& error)
    {
        mLoadError = error;
        mLoadState = kLoadStateError;
        emit loadStateChanged();
    }
    // Leaves seeks alone, so that count holds only calls to setCurrentTime.
    void setTime(double seconds) { mTime = seconds; }
    void end() { emit didEnd(); }

    QImage frame;
    int framesAnswered = 0;
    double fps = 0.0;
    std::optional<bool> video;
    bool autoplayed = false;
    int seeks = 0;

private:
    QUrl mUrl;
    int mLoadState = 1000;
    QString mLoadError;
    double mDuration = 0.0;
    double mTime = 0.0;
    float mRate = 0.0f;
    bool mMuted = false;
    float mVolume = 1.0f;
};
