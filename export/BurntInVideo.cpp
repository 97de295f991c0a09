/*
 * Decodes the pictures of one stretch of a movie, draws a line of text into each and encodes them
 * as a single H.264 stream. The calls come in a fixed order: open once, then startPart, send for
 * each packet and endPart for every part, and finish at the end. The decoder is replaced for each
 * part, while the encoder and its last time stamp live on, so the parts join into one stream with
 * rising times. Finished packets leave through the caller's writer by way of drain.
 */
#include "export/BurntInVideo.h"

#include "export/Libav.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace tvx::exporting {
namespace {

using libav::CodecCloser;
using libav::FrameFree;

QString avError(int code)
{
    return libav::errorText(code);
}

struct ScaleFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Draws one unwrapped line at the bottom left, sized by the picture's height: at 1080 rows the
// letters are 45 pixels, the baseline lies at row 1053 and the outline pen is 7.5 wide.
void drawLine(QImage& image, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(10, image.height() / 24));
    font.setBold(true);
    QPainterPath path;
    const int margin = std::max(4, image.height() / 40);
    path.addText(margin, image.height() - margin, font, text);
    // A dark outline keeps the text readable over a bright sky and a dark road alike.
    painter.setPen(QPen(QColor(0, 0, 0, 220), std::max(2.0, font.pixelSize() / 6.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // The fill comes after the outline: it covers the inner half of the pen, which would otherwise
    // thin the letters.
    painter.fillPath(path, Qt::white);
}

} // namespace

// The encoder, yuv, stream and lastPts serve the whole file; startPart sets the decoder, the time
// window and partEnd anew.
struct BurntInVideo::State {
    std::unique_ptr<AVCodecContext, CodecCloser> encoder;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder;
    std::unique_ptr<SwsContext, ScaleFree> toRgb;
    std::unique_ptr<SwsContext, ScaleFree> toYuv;
    std::unique_ptr<AVFrame, FrameFree> decoded{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFree> yuv{av_frame_alloc()};
    // Owned by the output context, which must outlive its use here.
    AVStream* stream = nullptr;
    AVRational sourceBase{1, 1};
    double from = 0.0;
    double to = 0.0;
    double offset = 0.0;
    // Counted from the part's start, not from the start of the file.
    double partEnd = 0.0;
    double frameSeconds = 1.0 / 30.0;
    // In ticks of the encoder's time base and never reset between parts, since the encoder needs
    // rising times throughout.
    int64_t lastPts = AV_NOPTS_VALUE;
};

BurntInVideo::BurntInVideo() : d(std::make_unique<State>()) {}
BurntInVideo::~BurntInVideo() = default;

AVStream* BurntInVideo::stream() const
{
    return d->stream;
}

double BurntInVideo::partEndSeconds() const
{
    return d->partEnd;
}

bool BurntInVideo::open(const AVStream* source, AVFormatContext* out, QString* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (!codec) {
        *error = QStringLiteral("No H.264 encoder is installed.");
        return false;
    }
    d->encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* e = d->encoder.get();
    // H.264 in 4:2:0 wants even sizes: an odd last row or column is left out.
    e->width = source->codecpar->width & ~1;
    e->height = source->codecpar->height & ~1;
    e->pix_fmt = AV_PIX_FMT_YUV420P;
    AVRational rate = source->avg_frame_rate.num > 0 ? source->avg_frame_rate : source->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        rate = AVRational{30, 1};
    }
    // Stands for the length of a part's last picture, which has no successor to measure it by.
    d->frameSeconds = av_q2d(av_inv_q(rate));
    // Fine enough to keep uneven picture times: at 30 pictures a second one picture is 3000 ticks.
    e->time_base = AVRational{1, 90000};
    e->framerate = rate;
    // A key frame at least every two seconds or so: 29.97 a second gives 60 pictures.
    e->gop_size = std::max(1, int(std::lround(av_q2d(rate) * 2)));
    // MP4 keeps the codec's parameter sets in its header, so the encoder must know this before it
    // is opened.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) {
        e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    av_opt_set(e->priv_data, "preset", "veryfast", 0);
    av_opt_set(e->priv_data, "crf", "20", 0);
    int r = avcodec_open2(e, codec, nullptr);
    if (r < 0) {
        *error = avError(r);
        return false;
    }
    d->stream = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(d->stream->codecpar, e);
    d->stream->time_base = e->time_base;
    d->yuv->format = e->pix_fmt;
    d->yuv->width = e->width;
    d->yuv->height = e->height;
    if ((r = av_frame_get_buffer(d->yuv.get(), 0)) < 0) {
        *error = avError(r);
        return false;
    }
    return true;
}

// Drops the previous decoder with whatever it still holds, so endPart has to come first.
bool BurntInVideo::startPart(const AVStream* source, double fromSeconds, double toSeconds, double outputOffset,
                             QString* error)
{
    const AVCodec* codec = avcodec_find_decoder(source->codecpar->codec_id);
    if (!codec) {
        *error = QStringLiteral("The picture cannot be decoded.");
        return false;
    }
    d->decoder.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(d->decoder.get(), source->codecpar);
    const int r = avcodec_open2(d->decoder.get(), codec, nullptr);
    if (r < 0) {
        *error = avError(r);
        return false;
    }
    d->sourceBase = source->time_base;
    d->from = fromSeconds;
    d->to = toSeconds;
    d->offset = outputOffset;
    d->partEnd = 0.0;
    // Size or pixel format may differ in the new source; send builds the scalers again from its
    // first shown picture.
    d->toRgb.reset();
    return true;
}

// A null packet starts the decoder's draining. Each call takes out every picture that is ready, so
// one packet may yield none or several.
bool BurntInVideo::send(AVPacket* packet, const TextAt& textAt, const Writer& write, QString* error)
{
    int r = avcodec_send_packet(d->decoder.get(), packet);
    if (r < 0 && r != AVERROR_EOF) {
        return true; // a damaged picture is left out; the next key frame goes on
    }
    AVCodecContext* e = d->encoder.get();
    while ((r = avcodec_receive_frame(d->decoder.get(), d->decoded.get())) >= 0) {
        AVFrame* frame = d->decoded.get();
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        const double at = double(pts) * av_q2d(d->sourceBase);
        // Keeps pictures from the start up to, but not including, the end: with 2.0 to 5.0 one at
        // 1.967 or at 5.0 is dropped, one at 2.0 stays. The tolerance absorbs rounding.
        if (pts == AV_NOPTS_VALUE || at < d->from - 1e-6 || at > d->to - 1e-6) {
            av_frame_unref(frame);
            continue;
        }
        const double outputSeconds = d->offset + (at - d->from);
        if (!d->toRgb) {
            d->toRgb.reset(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), e->width,
                                          e->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
            d->toYuv.reset(sws_getContext(e->width, e->height, AV_PIX_FMT_RGB32, e->width, e->height,
                                          AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        }
        QImage image(e->width, e->height, QImage::Format_RGB32);
        uint8_t* rgb[1] = {image.bits()};
        const int rgbStride[1] = {int(image.bytesPerLine())};
        sws_scale(d->toRgb.get(), frame->data, frame->linesize, 0, frame->height, rgb, rgbStride);
        av_frame_unref(frame);
        drawLine(image, textAt(outputSeconds));
        // The encoder may still refer to the last picture's buffer; without this call the new
        // picture would overwrite it.
        if ((r = av_frame_make_writable(d->yuv.get())) < 0) {
            *error = avError(r);
            return false;
        }
        const uint8_t* source[1] = {image.constBits()};
        sws_scale(d->toYuv.get(), source, rgbStride, 0, e->height, d->yuv->data, d->yuv->linesize);
        int64_t outPts = av_rescale_q(std::llround(outputSeconds * AV_TIME_BASE), AV_TIME_BASE_Q, e->time_base);
        // Two pictures can round to the same tick, or a part can begin at the last one's time; the
        // encoder refuses a time that does not rise.
        if (d->lastPts != AV_NOPTS_VALUE && outPts <= d->lastPts) {
            outPts = d->lastPts + 1;
        }
        d->lastPts = outPts;
        d->yuv->pts = outPts;
        // A last picture at 4.967 in a part from 2.0, at 30 a second, gives 3.0.
        d->partEnd = std::max(d->partEnd, at - d->from + d->frameSeconds);
        if ((r = avcodec_send_frame(e, d->yuv.get())) < 0) {
            *error = avError(r);
            return false;
        }
        if (!drain(write, error)) {
            return false;
        }
    }
    return true;
}

bool BurntInVideo::endPart(const TextAt& textAt, const Writer& write, QString* error)
{
    return send(nullptr, textAt, write, error);
}

// Called once, after the last endPart: the null frame makes the encoder release the pictures it
// keeps for reordering.
bool BurntInVideo::finish(const Writer& write, QString* error)
{
    const int r = avcodec_send_frame(d->encoder.get(), nullptr);
    if (r < 0 && r != AVERROR_EOF) {
        *error = avError(r);
        return false;
    }
    return drain(write, error);
}

// Runs after each picture and at the end. Needing more input and having nothing left are both
// normal ends of the loop.
bool BurntInVideo::drain(const Writer& write, QString* error)
{
    AVPacket* packet = av_packet_alloc();
    int r;
    while ((r = avcodec_receive_packet(d->encoder.get(), packet)) >= 0) {
        // The muxer may have chosen another time base for the stream when it wrote the header.
        av_packet_rescale_ts(packet, d->encoder->time_base, d->stream->time_base);
        packet->stream_index = d->stream->index;
        if (!write(packet)) {
            av_packet_free(&packet);
            return false;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) {
        *error = avError(r);
        return false;
    }
    return true;
}

} // namespace tvx::exporting
