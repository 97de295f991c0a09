#pragma once
// The picture of a clip export encoded again as H.264 with a line of telemetry drawn
// into every frame, for viewers that show no subtitle track.

#include <QString>

#include <functional>
#include <memory>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace tvx::exporting {

class BurntInVideo {
public:
    BurntInVideo();
    ~BurntInVideo();
    BurntInVideo(const BurntInVideo&) = delete;
    BurntInVideo& operator=(const BurntInVideo&) = delete;

    // The encoder and its stream in out, sized like the source picture.
    bool open(const AVStream* source, AVFormatContext* out, QString* error);
    AVStream* stream() const;

    // A new part starts: its pictures come from source, from `fromSeconds` of its own
    // timeline on, and land at `outputOffset` seconds of the file.
    bool startPart(const AVStream* source, double fromSeconds, double toSeconds, double outputOffset, QString* error);
    // Decodes, draws textAt(output seconds) and encodes; write takes each packet made.
    using Writer = std::function<bool(AVPacket*)>;
    using TextAt = std::function<QString(double outputSeconds)>;
    bool send(AVPacket* packet, const TextAt& textAt, const Writer& write, QString* error);
    // The end of the part: the decoder gives up what it holds. Returns where the part
    // ended in the file.
    bool endPart(const TextAt& textAt, const Writer& write, QString* error);
    double partEndSeconds() const;
    bool finish(const Writer& write, QString* error);

private:
    bool drain(const Writer& write, QString* error);

    struct State;
    std::unique_ptr<State> d;
};

} // namespace tvx::exporting
