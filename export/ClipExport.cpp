/*
 * Joins stretches of one or more movies into an MP4, with the picture copied or encoded again with
 * burnt-in text, the sound copied or converted to AAC, and the cues as a subtitle track. The first
 * clip decides the streams; then copyPart reads each part's packets and moves their times to where
 * the file has got to, which mOutputSeconds tracks. Two timelines meet here: the joined one, with
 * the parts laid end to end at the lengths asked for, and the file's, which also holds the lead-in
 * before each copied part. At the end the encoders are emptied before the trailer is written.
 */
#include "export/ClipExport.h"

#include "export/BurntInVideo.h"
#include "export/Libav.h"
#include "export/SafeFileWrite.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace tvx::exporting {
namespace {

QString avError(int code)
{
    return libav::errorText(code);
}

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
// Freeing the context does not close its file, so that comes first. When set-up failed before the
// file was opened, pb is null, which avio_closep accepts.
struct OutputCloser {
    void operator()(AVFormatContext* c) const
    {
        if (c && !(c->oformat->flags & AVFMT_NOFILE)) {
            avio_closep(&c->pb);
        }
        avformat_free_context(c);
    }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using libav::Codec;
using libav::Frame;
using libav::Packet;

// The subtitle encoder reads its styles from this header. The style named Default is the one each
// cue's line in writeCuesUpTo refers to.
const char* kAssHeader =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
    "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
    "Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,DejaVu Sans,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

// Serves a single export: run is called once, then result. It keeps references to the caller's
// parts, cues, cancel flag and progress callback, so these must outlive it.
class Exporter {
public:
    Exporter(const std::vector<ClipPart>& parts, const std::vector<SubtitleCue>& cues, const std::atomic_bool& cancel,
             const ExportProgress& progress, const ClipExportOptions& options)
        : mParts(parts), mCues(cues), mCancel(cancel), mProgress(progress)
    {
        if (options.burnIn) {
            mBurn = std::make_unique<BurntInVideo>();
        }
        // Serves the progress only; a part that ends before it starts counts as zero.
        for (const ClipPart& p : parts) {
            mTotalSeconds += std::max(0.0, p.toSeconds - p.fromSeconds);
        }
    }

    // Any step that fails leaves its message in mResult and ends the run; the trailer is written
    // only when all parts have gone through.
    bool run(const QString& path)
    {
        if (mParts.empty()) {
            return fail(QStringLiteral("There is nothing to export."));
        }
        Input first = open(mParts[0].path);
        if (!first || !setUpOutput(first.get(), path)) {
            return false;
        }
        for (std::size_t i = 0; i < mParts.size(); ++i) {
            // The first clip is already open from the set-up, and nothing has read packets for the
            // output yet, so it is handed on instead of being opened twice.
            Input in = i == 0 ? std::move(first) : open(mParts[i].path);
            if (!in || !copyPart(in.get(), i)) {
                return false;
            }
        }
        QString why;
        // The encoder still holds the last pictures; their packets must be in the file before the
        // trailer.
        if (mBurn && !mBurn->finish([this](AVPacket* p) { return writeEncoded(p); }, &why)) {
            return fail(why);
        }
        // The huge time lies behind any cue, so those that start after the last picture are
        // written too.
        if (!flushAudio() || !writeCuesUpTo(1e18)) {
            return false;
        }
        // Writes the MP4's index, without which players cannot read the file.
        const int r = av_write_trailer(mOut.get());
        if (r < 0) {
            return fail(avError(r));
        }
        mResult.durationSeconds = mOutputSeconds;
        mResult.ok = true;
        return true;
    }

    ClipExportResult result() const { return mResult; }

private:
    // Returns false so that a caller can report and leave in one statement.
    bool fail(const QString& why)
    {
        mResult.error = why;
        return false;
    }

    // Asked before each packet is read, so a cancel takes effect within one packet. Relaxed order
    // is enough, as the flag guards no other data.
    bool cancelled()
    {
        if (mCancel.load(std::memory_order_relaxed)) {
            mResult.cancelled = true;
            mResult.error = QStringLiteral("The export was cancelled.");
            return true;
        }
        return false;
    }

    // Returns null on failure, with the message already set.
    Input open(const QString& path)
    {
        AVFormatContext* raw = nullptr;
        // Only local files: the name is handed over as a file, never as an address.
        const QByteArray name = "file:" + QFile::encodeName(path);
        AVDictionary* options = nullptr;
        // The limit also holds for files that the movie itself refers to.
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        int r = avformat_open_input(&raw, name.constData(), nullptr, &options);
        av_dict_free(&options);
        if (r < 0) {
            fail(QStringLiteral("%1: %2").arg(path, avError(r)));
            return nullptr;
        }
        // Owned only from here on: a failed avformat_open_input has freed the context itself.
        Input in(raw);
        // Reads some packets ahead to fill in codec parameters that the container's header may
        // lack; they are kept and still come out of av_read_frame.
        if ((r = avformat_find_stream_info(in.get(), nullptr)) < 0) {
            fail(QStringLiteral("%1: %2").arg(path, avError(r)));
            return nullptr;
        }
        return in;
    }

    // Creates every stream before the header is written, as an MP4 takes none afterwards. The
    // muxer may change the streams' time bases in writing it, so packets are rescaled to the
    // stream's own base later.
    bool setUpOutput(AVFormatContext* in, const QString& path)
    {
        AVFormatContext* raw = nullptr;
        int r = avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr);
        if (r < 0 || !raw) {
            return fail(avError(r));
        }
        mOut.reset(raw);
        mVideoIn = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (mVideoIn < 0) {
            return fail(QStringLiteral("The movie has no picture to export."));
        }
        // Prefers the sound that belongs to the chosen picture. Without any in the first clip the
        // file has no sound track, and the later clips' sound is ignored.
        mAudioIn = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, mVideoIn, nullptr, 0);

        const AVStream* video = in->streams[mVideoIn];
        mVideoCodec = video->codecpar->codec_id;
        if (mBurn) {
            QString why;
            if (!mBurn->open(video, mOut.get(), &why)) {
                return fail(why);
            }
            mVideoOut = mBurn->stream();
        } else {
            mVideoOut = avformat_new_stream(mOut.get(), nullptr);
            avcodec_parameters_copy(mVideoOut->codecpar, video->codecpar);
            // The tag belongs to the source's container and may mean nothing in an MP4; zero lets
            // the muxer choose.
            mVideoOut->codecpar->codec_tag = 0;
            mVideoOut->time_base = video->time_base;
        }

        if (mAudioIn >= 0 && !setUpAudio(in->streams[mAudioIn])) {
            return false;
        }
        // Also done when the text is burnt in. Without cues mSubtitleOut stays null, and
        // writeCuesUpTo has nothing to do.
        if (!mCues.empty() && !setUpSubtitles()) {
            return false;
        }
        r = avio_open(&mOut->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE);
        if (r < 0) {
            return fail(avError(r));
        }
        if ((r = avformat_write_header(mOut.get(), nullptr)) < 0) {
            return fail(avError(r));
        }
        return true;
    }

    // AAC and MP3 are copied as they are, and mEncoder stays null, which is how the other methods
    // tell copying from converting. Anything else becomes AAC, at 128 kbit/s or less: 8000 Hz mono
    // is held to 6 * 8000 = 48000 bits a second, while 48000 Hz stereo would allow 576000 and gets
    // 128000.
    bool setUpAudio(const AVStream* audio)
    {
        mAudioOut = avformat_new_stream(mOut.get(), nullptr);
        const AVCodecID id = audio->codecpar->codec_id;
        mAudioCodec = id;
        if (id == AV_CODEC_ID_AAC || id == AV_CODEC_ID_MP3) {
            avcodec_parameters_copy(mAudioOut->codecpar, audio->codecpar);
            mAudioOut->codecpar->codec_tag = 0;
            mAudioOut->time_base = audio->time_base;
            return true;
        }
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        // Checked before the file is opened, so that sound nobody can decode fails at once.
        if (!avcodec_find_decoder(id) || !encoder || audio->codecpar->sample_rate <= 0
            || audio->codecpar->ch_layout.nb_channels <= 0) {
            return fail(QStringLiteral("The sound cannot be converted for an MP4."));
        }
        // The first clip's rate and channels are the file's; every clip's sound is
        // converted to them.
        mEncoder.reset(avcodec_alloc_context3(encoder));
        mEncoder->sample_rate = audio->codecpar->sample_rate;
        av_channel_layout_copy(&mEncoder->ch_layout, &audio->codecpar->ch_layout);
        // Some sources, plain PCM among them, tell only how many channels there are. The encoder
        // wants a named layout, so two channels become stereo.
        if (mEncoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&mEncoder->ch_layout, audio->codecpar->ch_layout.nb_channels);
        }
        mEncoder->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        // AAC holds at most 6144 bits per channel in a frame of 1024 samples.
        mEncoder->bit_rate =
            std::min<int64_t>(128000, int64_t(6) * mEncoder->sample_rate * mEncoder->ch_layout.nb_channels);
        // One tick is one sample, so a frame's time is simply the count of samples before it.
        mEncoder->time_base = AVRational{1, mEncoder->sample_rate};
        if (mOut->oformat->flags & AVFMT_GLOBALHEADER) {
            mEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        const int r = avcodec_open2(mEncoder.get(), encoder, nullptr);
        if (r < 0) {
            return fail(avError(r));
        }
        avcodec_parameters_from_context(mAudioOut->codecpar, mEncoder.get());
        mAudioOut->time_base = mEncoder->time_base;
        // Evens out the sizes: decoders give frames of varying length, the encoder takes fixed
        // ones. The queue grows by itself when more than 4096 samples are written.
        mFifo.reset(av_audio_fifo_alloc(mEncoder->sample_fmt, mEncoder->ch_layout.nb_channels, 4096));
        return true;
    }

    // Each clip's sound gets a decoder of its own: the clips of one drive need not hold
    // it alike (a recorder writes little-endian PCM into its AVI clips, big-endian into
    // its MOV clips), and one clip's decoder would turn another's sound into noise.
    bool openAudioDecoder(const AVStream* audio, const QString& path)
    {
        // Replacing the decoder would lose the samples it holds. When copyPart has already emptied
        // it, this returns at once.
        if (!flushAudioDecoder()) {
            return false;
        }
        const AVCodec* decoder = avcodec_find_decoder(audio->codecpar->codec_id);
        if (!decoder) {
            return fail(QStringLiteral("%1: its sound cannot be converted for an MP4.").arg(path));
        }
        mDecoder.reset(avcodec_alloc_context3(decoder));
        avcodec_parameters_to_context(mDecoder.get(), audio->codecpar);
        int r = avcodec_open2(mDecoder.get(), decoder, nullptr);
        if (r < 0) {
            return fail(QStringLiteral("%1: %2").arg(path, avError(r)));
        }
        SwrContext* swr = nullptr;
        // A copy, as the layout may need the default filled in while the decoder's own stays as it
        // is.
        AVChannelLayout inLayout{};
        av_channel_layout_copy(&inLayout, &mDecoder->ch_layout);
        if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&inLayout, mDecoder->ch_layout.nb_channels);
        }
        // The target's layout, format and rate come first, the clip's own after them.
        r = swr_alloc_set_opts2(&swr, &mEncoder->ch_layout, mEncoder->sample_fmt, mEncoder->sample_rate, &inLayout,
                                mDecoder->sample_fmt, mDecoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        mSwr.reset(swr);
        if (r < 0 || swr_init(mSwr.get()) < 0) {
            // Leaves mSwr either usable or null, which flushAudioDecoder relies on.
            mSwr.reset();
            return fail(QStringLiteral("%1: its sound cannot be converted for an MP4.").arg(path));
        }
        return true;
    }

    // The last samples the decoder and the resampler of a clip hold back go out before
    // the next clip's.
    bool flushAudioDecoder()
    {
        // Nothing to empty before the first clip, after a clip without sound, or when the sound is
        // copied.
        if (!mDecoder || !mSwr) {
            return true;
        }
        // The decoder goes first, because its last samples still pass through the resampler; only
        // then is the resampler's own remainder asked for.
        if (!decodeAudio(nullptr)) {
            return false;
        }
        if (!convertAudio(nullptr, 0)) {
            return false;
        }
        mDecoder.reset();
        mSwr.reset();
        return true;
    }

    // The sound goes on where the picture of a part starts: a clip whose sound ended
    // early (or that has none) is made up with silence, one whose sound ran on is cut.
    bool alignAudio(double outputSeconds)
    {
        // Copied sound cannot be padded or cut by the sample; its packets keep their times in
        // writeShifted.
        if (!mEncoder) {
            return true;
        }
        const int64_t wanted = std::llround(outputSeconds * mEncoder->sample_rate);
        // Everything produced so far: samples already given to the encoder and those still queued.
        // At 48000 Hz a part starting at 10 s wants 480000; with 479000 there, 1000 silent samples
        // are added.
        const int64_t have = mAudioSamples + av_audio_fifo_size(mFifo.get());
        if (wanted < have) {
            // Only queued samples can be taken back, and drainFifo leaves less than one encoder
            // frame of them.
            av_audio_fifo_drain(mFifo.get(), int(std::min<int64_t>(have - wanted, av_audio_fifo_size(mFifo.get()))));
            return true;
        }
        int64_t missing = wanted - have;
        while (missing > 0) {
            // In blocks, so that a clip without sound needs no buffer of its whole length: 10000
            // missing samples go as 4096, 4096 and 1808.
            const int count = int(std::min<int64_t>(missing, 4096));
            uint8_t** silence = nullptr;
            if (av_samples_alloc_array_and_samples(&silence, nullptr, mEncoder->ch_layout.nb_channels, count,
                                                   mEncoder->sample_fmt, 0)
                < 0) {
                return fail(QStringLiteral("Out of memory."));
            }
            av_samples_set_silence(silence, 0, count, mEncoder->ch_layout.nb_channels, mEncoder->sample_fmt);
            const int written = av_audio_fifo_write(mFifo.get(), reinterpret_cast<void**>(silence), count);
            // The samples are one block held by the first pointer; the array of pointers is a
            // second allocation.
            av_freep(&silence[0]);
            av_freep(&silence);
            if (written < count) {
                return fail(QStringLiteral("Out of memory."));
            }
            missing -= count;
        }
        return drainFifo(false);
    }

    // An MP4 holds text as mov_text, whose encoder takes ASS lines and needs the header set before
    // it is opened.
    bool setUpSubtitles()
    {
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MOV_TEXT);
        if (!encoder) {
            return fail(QStringLiteral("Subtitles cannot be written into an MP4 here."));
        }
        mSubtitleEncoder.reset(avcodec_alloc_context3(encoder));
        mSubtitleEncoder->time_base = AVRational{1, 1000};
        const std::size_t headerSize = std::strlen(kAssHeader);
        // Taken from the library's allocator because the codec context frees it. The extra byte
        // stays zero and ends the text.
        mSubtitleEncoder->subtitle_header = static_cast<uint8_t*>(av_mallocz(headerSize + 1));
        std::memcpy(mSubtitleEncoder->subtitle_header, kAssHeader, headerSize);
        mSubtitleEncoder->subtitle_header_size = int(headerSize);
        int r = avcodec_open2(mSubtitleEncoder.get(), encoder, nullptr);
        if (r < 0) {
            return fail(avError(r));
        }
        mSubtitleOut = avformat_new_stream(mOut.get(), nullptr);
        avcodec_parameters_from_context(mSubtitleOut->codecpar, mSubtitleEncoder.get());
        mSubtitleOut->time_base = AVRational{1, 1000};
        av_dict_set(&mSubtitleOut->metadata, "title", "Telemetry", 0);
        return true;
    }

    // Cues up to output time `seconds`, so that the muxer sees the tracks interleaved.
    bool writeCuesUpTo(double seconds)
    {
        while (mSubtitleOut && mNextCue < mCues.size()) {
            const SubtitleCue& cue = mCues[mNextCue];
            const auto start = toOutput(cue.startSeconds);
            if (!start || *start > seconds) {
                if (!start) {
                    ++mNextCue;
                    continue;
                }
                return true;
            }
            ++mNextCue;
            // A cue whose end is at or before its start is still shown for 10 ms.
            const double length = std::max(0.01, cue.endSeconds - cue.startSeconds);
            QString text = cue.text;
            // In ASS a line break within a cue is written as \N; a real one would end the line.
            text.replace(QLatin1Char('\n'), QStringLiteral("\\N"));
            // The fields before the text are read order, layer, style, name, three margins and
            // effect, as the encoder expects them.
            const QByteArray dialogue = "0,0,Default,,0,0,0,," + text.toUtf8();
            AVSubtitleRect rect{};
            rect.type = SUBTITLE_ASS;
            // The encoder only reads the text, but the field is not const. The bytes belong to
            // dialogue, which lives until the cue is encoded.
            rect.ass = const_cast<char*>(dialogue.constData());
            AVSubtitleRect* rects[] = {&rect};
            AVSubtitle subtitle{};
            subtitle.num_rects = 1;
            subtitle.rects = rects;
            subtitle.end_display_time = uint32_t(length * 1000);
            uint8_t buffer[4096];
            const int size = avcodec_encode_subtitle(mSubtitleEncoder.get(), buffer, sizeof buffer, &subtitle);
            if (size < 0) {
                return fail(avError(size));
            }
            Packet packet(av_packet_alloc());
            if (av_new_packet(packet.get(), size) < 0) {
                return fail(QStringLiteral("Out of memory."));
            }
            std::memcpy(packet->data, buffer, std::size_t(size));
            packet->stream_index = mSubtitleOut->index;
            // Milliseconds, the time base that setUpSubtitles gave the stream.
            packet->pts = packet->dts = std::llround(*start * 1000.0);
            packet->duration = std::llround(length * 1000.0);
            const int r = av_interleaved_write_frame(mOut.get(), packet.get());
            if (r < 0) {
                return fail(avError(r));
            }
        }
        return true;
    }

    // Where a moment of the joined timeline lands in the file.
    std::optional<double> toOutput(double joined) const
    {
        double partStart = 0.0;
        for (std::size_t i = 0; i < mParts.size() && i < mPartOutputStart.size(); ++i) {
            const double length = mParts[i].toSeconds - mParts[i].fromSeconds;
            if (joined < partStart + length || i + 1 == mParts.size()) {
                return mPartOutputStart[i] + mPartLeadIn[i] + (joined - partStart);
            }
            partStart += length;
        }
        return std::nullopt;
    }

    // Carries one part from its clip into the file. It reads from the key frame at or before the
    // start, sorts the packets into picture and sound, and stops at the first picture packet at or
    // past the end. The part's length in the file is that of its picture, and the next part begins
    // there.
    bool copyPart(AVFormatContext* in, std::size_t index)
    {
        const ClipPart& part = mParts[index];
        // Looked up in each clip, as the streams may be numbered differently from the first
        // clip's.
        const int video = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video < 0 || in->streams[video]->codecpar->codec_id != mVideoCodec) {
            return fail(QStringLiteral("%1: its picture is not like the first clip's.").arg(part.path));
        }
        const int audio = mAudioOut ? av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0) : -1;
        // Done even when this clip has no sound: the previous clip's last samples must be queued
        // before alignAudio counts them.
        if (!flushAudioDecoder()) {
            return false;
        }
        if (audio >= 0 && mEncoder && !openAudioDecoder(in->streams[audio], part.path)) {
            return false;
        }
        // A copied track has one codec for its whole length.
        if (audio >= 0 && !mEncoder && in->streams[audio]->codecpar->codec_id != mAudioCodec) {
            return fail(QStringLiteral("%1: its sound is not like the first clip's.").arg(part.path));
        }
        const AVRational videoBase = in->streams[video]->time_base;
        // Rounded outwards, so that no picture at the edge is lost: in a base of 1/30, 2.01 s is
        // 60.3 and becomes 60, while 4.99 s is 149.7 and becomes 150.
        const int64_t from = int64_t(std::floor(part.fromSeconds / av_q2d(videoBase)));
        const int64_t to = int64_t(std::ceil(part.toSeconds / av_q2d(videoBase)));
        if (part.fromSeconds > 0.0) {
            // Goes back to a key frame, since pictures after it cannot be decoded without it. The
            // loop skips to the first key frame it meets.
            av_seek_frame(in, video, from, AVSEEK_FLAG_BACKWARD);
        }
        Packet packet(av_packet_alloc());
        int64_t shift = AV_NOPTS_VALUE; // the first key frame's time, in the video time base
        double partEnd = 0.0;
        // Entered before any packet is handled: toOutput, textAt and writeShifted all read the
        // current part's start from here.
        mPartOutputStart.push_back(mOutputSeconds);
        mPartLeadIn.push_back(0.0);
        if (!alignAudio(mOutputSeconds)) {
            return false;
        }
        for (;;) {
            if (cancelled()) {
                return false;
            }
            const int r = av_read_frame(in, packet.get());
            if (r == AVERROR_EOF) {
                break;
            }
            if (r < 0) {
                return fail(QStringLiteral("%1: %2").arg(part.path, avError(r)));
            }
            const bool isVideo = packet->stream_index == video;
            const bool isAudio = packet->stream_index == audio;
            // Without a sound stream the index is negative, which no packet carries. A packet
            // without a time has no place in the file and is dropped.
            if ((!isVideo && !isAudio) || packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(packet.get());
                continue;
            }
            const AVRational base = in->streams[packet->stream_index]->time_base;
            if (isVideo) {
                if (shift == AV_NOPTS_VALUE) {
                    // Pictures before the first key frame refer to ones that were not read.
                    if (!(packet->flags & AV_PKT_FLAG_KEY)) {
                        av_packet_unref(packet.get());
                        continue;
                    }
                    if (mBurn) {
                        // Decoded from this key frame on, shown from the moment asked for.
                        shift = from;
                        QString why;
                        if (!mBurn->startPart(in->streams[video], part.fromSeconds, part.toSeconds,
                                              mPartOutputStart.back(), &why)) {
                            return fail(why);
                        }
                    } else {
                        // The key frame is shown where the part starts; its decode time
                        // lies earlier by the reordering delay of the frames after it, so a
                        // part joined on continues both times without a gap or a step back.
                        shift = packet->pts;
                        // A copy has to begin at the key frame: with 12.0 s asked for and the key
                        // frame at 11.2 s, the file shows 0.8 s more at the front, and toOutput
                        // moves the cues by as much.
                        mPartLeadIn.back() = std::max(0.0, part.fromSeconds - double(packet->pts) * av_q2d(base));
                        if (index == 0) {
                            mResult.leadInSeconds = mPartLeadIn.back();
                        }
                    }
                }
                // The stretch ends before its last moment: a frame shown from there on
                // belongs to what follows (the next part's first frame, of a drive).
                // Decoded, frames shown before it may still follow in decoding order (those
                // past the end are left out once decoded); copied, they would lack the frame
                // they refer to.
                const int64_t decoded = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                if (mBurn ? decoded >= to : packet->pts >= to) {
                    av_packet_unref(packet.get());
                    break;
                }
            } else if (shift == AV_NOPTS_VALUE || av_compare_ts(packet->pts, base, shift, videoBase) < 0
                       || av_compare_ts(packet->pts, base, to, videoBase) >= 0) {
                // Sound is taken from the picture's starting point up to the end only. What is
                // read before the first key frame has no reference yet and is left out.
                av_packet_unref(packet.get());
                continue;
            }
            // The shift is kept in the picture's time base; sound packets count in their own.
            const int64_t shiftHere = av_rescale_q(shift, videoBase, base);
            // Where the packet lands in the file. When burning in, pictures decoded only to reach
            // the start give a time before the part's own, which is why the progress is clamped.
            const double at = mPartOutputStart.back() + double(packet->pts - shiftHere) * av_q2d(base);
            if (isVideo && mBurn) {
                QString why;
                if (!mBurn->send(
                        packet.get(), textAt(index), [this](AVPacket* p) { return writeEncoded(p); }, &why)) {
                    return fail(why);
                }
                if (mProgress && mTotalSeconds > 0) {
                    mProgress(std::clamp(at / mTotalSeconds, 0.0, 1.0));
                }
            } else if (isVideo) {
                // Packets come in decoding order, so the last one read need not be the last one
                // shown; the maximum finds the real end.
                partEnd = std::max(partEnd, at + double(packet->duration) * av_q2d(base) - mPartOutputStart.back());
                // Before the picture, so that a cue reaches the muxer ahead of the pictures it
                // accompanies.
                if (!writeCuesUpTo(at)) {
                    return false;
                }
                if (!writeShifted(packet.get(), base, shiftHere, mVideoOut)) {
                    return false;
                }
                if (mProgress && mTotalSeconds > 0) {
                    mProgress(std::clamp(at / mTotalSeconds, 0.0, 1.0));
                }
            } else if (mEncoder) {
                if (!encodeAudio(packet.get())) {
                    return false;
                }
            } else if (!writeShifted(packet.get(), base, shiftHere, mAudioOut)) {
                // Moved by the same amount as the picture, which keeps the two in step.
                return false;
            }
            av_packet_unref(packet.get());
        }
        // Still unset when the clip ended without a key frame having been met.
        if (shift == AV_NOPTS_VALUE) {
            return fail(QStringLiteral("%1: no picture in the stretch asked for.").arg(part.path));
        }
        if (mBurn) {
            QString why;
            // The decoder's last pictures can still lengthen the part, so the end is asked for
            // only afterwards.
            if (!mBurn->endPart(
                    textAt(index), [this](AVPacket* p) { return writeEncoded(p); }, &why)) {
                return fail(why);
            }
            partEnd = mBurn->partEndSeconds();
        }
        mOutputSeconds += partEnd;
        return true;
    }

    // The cue shown at a moment of the file, for the burnt-in line.
    BurntInVideo::TextAt textAt(std::size_t part) const
    {
        double joinedStart = 0.0;
        for (std::size_t i = 0; i < part; ++i) {
            joinedStart += mParts[i].toSeconds - mParts[i].fromSeconds;
        }
        const double outputStart = mPartOutputStart.back();
        return [this, joinedStart, outputStart](double outputSeconds) {
            const double joined = joinedStart + (outputSeconds - outputStart);
            // Finds the first cue that starts later; the one before it is the only candidate, so
            // cues must be sorted by start. A cue shows from its start up to but not including its
            // end, and between cues the text is empty.
            auto after = std::upper_bound(mCues.begin(), mCues.end(), joined,
                                          [](double t, const SubtitleCue& c) { return t < c.startSeconds; });
            if (after == mCues.begin()) {
                return QString();
            }
            const SubtitleCue& cue = *(after - 1);
            return joined < cue.endSeconds ? cue.text : QString();
        };
    }

    // The writer given to BurntInVideo. Packets arrive in the output stream's time base already,
    // and the cues due by then go first.
    bool writeEncoded(AVPacket* packet)
    {
        const double at = double(packet->pts) * av_q2d(mVideoOut->time_base);
        if (!writeCuesUpTo(at)) {
            return false;
        }
        const int r = av_interleaved_write_frame(mOut.get(), packet);
        return r >= 0 || fail(avError(r));
    }

    // Moves a copied packet from its clip's timeline to the file's. In a base of 1/1000, time 5200
    // with a shift of 5000 in a part starting at 10 s becomes 10200. Both times move equally,
    // which keeps the reordering delay; a missing decode time takes the display time.
    bool writeShifted(AVPacket* packet, AVRational base, int64_t shift, AVStream* out)
    {
        const int64_t offset =
            av_rescale_q(int64_t(std::llround(mPartOutputStart.back() * AV_TIME_BASE)), AV_TIME_BASE_Q, base);
        packet->pts = packet->pts - shift + offset;
        packet->dts = (packet->dts == AV_NOPTS_VALUE ? packet->pts : packet->dts - shift + offset);
        av_packet_rescale_ts(packet, base, out->time_base);
        packet->stream_index = out->index;
        // The byte position in the source means nothing in the new file.
        packet->pos = -1;
        // The muxer takes over the packet's data and leaves it blank, so the caller may release or
        // reuse it.
        const int r = av_interleaved_write_frame(mOut.get(), packet);
        return r >= 0 || fail(avError(r));
    }

    // Feeds the decoder only; the samples go through receiveAudio, convertAudio and drainFifo
    // before they reach the encoder.
    bool encodeAudio(AVPacket* packet)
    {
        if (avcodec_send_packet(mDecoder.get(), packet) < 0) {
            return true; // a damaged sound packet is left out, the picture goes on
        }
        return receiveAudio();
    }

    // A null packet: the decoder's end, whatever it still holds comes out.
    bool decodeAudio(AVPacket* packet)
    {
        const int r = avcodec_send_packet(mDecoder.get(), packet);
        if (r < 0 && r != AVERROR_EOF) {
            return true;
        }
        return receiveAudio();
    }

    // Takes out all frames that are ready. Any negative answer ends the loop, be it a wish for
    // more input or the decoder's end.
    bool receiveAudio()
    {
        Frame frame(av_frame_alloc());
        while (avcodec_receive_frame(mDecoder.get(), frame.get()) >= 0) {
            // The extended pointers cover sound with more planar channels than the frame's fixed
            // array holds.
            const bool ok = convertAudio(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    // Into the encoder's format, rate and channels; no input: what the resampler holds.
    bool convertAudio(const uint8_t** input, int samples)
    {
        // An upper bound that includes what the resampler still holds: 1024 samples from 32000 to
        // 48000 Hz need room for at least 1536.
        const int outSamples = int(swr_get_out_samples(mSwr.get(), samples));
        if (outSamples <= 0) {
            return true;
        }
        uint8_t** converted = nullptr;
        if (av_samples_alloc_array_and_samples(&converted, nullptr, mEncoder->ch_layout.nb_channels, outSamples,
                                               mEncoder->sample_fmt, 0)
            < 0) {
            return fail(QStringLiteral("Out of memory."));
        }
        const int got = swr_convert(mSwr.get(), converted, outSamples, input, samples);
        if (got > 0) {
            // Only what was really converted is queued, which may be less than the room made for
            // it.
            av_audio_fifo_write(mFifo.get(), reinterpret_cast<void**>(converted), got);
        }
        av_freep(&converted[0]);
        av_freep(&converted);
        return drainFifo(false);
    }

    // Cuts the queue into encoder frames. With 1024 samples to a frame, 2500 queued ones give two
    // frames and leave 452; with all set, these go as a short third. AAC accepts a short frame
    // only as the last, so all is for the end of the file.
    bool drainFifo(bool all)
    {
        // A frame size of zero means the encoder takes any length.
        const int frameSize = mEncoder->frame_size > 0 ? mEncoder->frame_size : 1024;
        while (av_audio_fifo_size(mFifo.get()) >= frameSize || (all && av_audio_fifo_size(mFifo.get()) > 0)) {
            Frame frame(av_frame_alloc());
            frame->nb_samples = std::min(frameSize, av_audio_fifo_size(mFifo.get()));
            frame->format = mEncoder->sample_fmt;
            frame->sample_rate = mEncoder->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &mEncoder->ch_layout);
            if (av_frame_get_buffer(frame.get(), 0) < 0) {
                return fail(QStringLiteral("Out of memory."));
            }
            av_audio_fifo_read(mFifo.get(), reinterpret_cast<void**>(frame->data), frame->nb_samples);
            // The running count is both the frame's time and what alignAudio measures against, so
            // it must grow by exactly the samples sent.
            frame->pts = mAudioSamples;
            mAudioSamples += frame->nb_samples;
            if (!sendAudioFrame(frame.get())) {
                return false;
            }
        }
        return true;
    }

    // Sends one frame and writes all packets the encoder has ready. A null frame tells it that the
    // sound has ended, and its last packets come out.
    bool sendAudioFrame(AVFrame* frame)
    {
        int r = avcodec_send_frame(mEncoder.get(), frame);
        if (r < 0 && r != AVERROR_EOF) {
            return fail(avError(r));
        }
        Packet packet(av_packet_alloc());
        while ((r = avcodec_receive_packet(mEncoder.get(), packet.get())) >= 0) {
            av_packet_rescale_ts(packet.get(), mEncoder->time_base, mAudioOut->time_base);
            packet->stream_index = mAudioOut->index;
            if ((r = av_interleaved_write_frame(mOut.get(), packet.get())) < 0) {
                return fail(avError(r));
            }
        }
        return true;
    }

    bool flushAudio()
    {
        if (!mEncoder) {
            return true;
        }
        // From front to back: the decoder and resampler fill the queue, the queue is emptied down
        // to its short last frame, and then the encoder is closed off.
        return flushAudioDecoder() && drainFifo(true) && sendAudioFrame(nullptr);
    }

    const std::vector<ClipPart>& mParts;
    const std::vector<SubtitleCue>& mCues;
    const std::atomic_bool& mCancel;
    const ExportProgress& mProgress;
    double mTotalSeconds = 0.0;
    // The file's length so far, measured by the picture, and the start of the next part.
    double mOutputSeconds = 0.0;
    // One entry for each part begun, in step with mPartLeadIn; the last belongs to the part being
    // copied.
    std::vector<double> mPartOutputStart;
    std::vector<double> mPartLeadIn;
    std::size_t mNextCue = 0;
    ClipExportResult mResult;

    Output mOut;
    int mVideoIn = -1;
    int mAudioIn = -1;
    AVCodecID mVideoCodec = AV_CODEC_ID_NONE;
    AVCodecID mAudioCodec = AV_CODEC_ID_NONE;
    // The three output streams belong to mOut and stay null when the file has no such track.
    AVStream* mVideoOut = nullptr;
    AVStream* mAudioOut = nullptr;
    AVStream* mSubtitleOut = nullptr;
    // Set only while a clip's sound is being converted.
    Codec mDecoder;
    // Null when the sound is copied or absent.
    Codec mEncoder;
    Codec mSubtitleEncoder;
    std::unique_ptr<SwrContext, SwrFree> mSwr;
    std::unique_ptr<AVAudioFifo, FifoFree> mFifo;
    // Samples given to the encoder, in its rate; those still in mFifo are not counted.
    int64_t mAudioSamples = 0;
    std::unique_ptr<BurntInVideo> mBurn;
};

} // namespace

// The export goes to a temporary name first, and the result tells of both steps: the export itself
// and bringing the file to its target.
ClipExportResult exportClip(const std::vector<ClipPart>& parts, const std::vector<SubtitleCue>& cues,
                            const QString& target, const std::atomic_bool& cancel, const ExportProgress& progress,
                            const ClipExportOptions& options)
{
    // The libraries' own notes would go to the terminal of a desktop program.
    av_log_set_level(AV_LOG_ERROR);
    ClipExportResult result;
    QString error;
    const bool ok = writeThroughTemporaryFile(
        target,
        [&](const QString& temporary, QString* reason) {
            // Lives only inside this function, so the output file is closed before control goes
            // back to the caller that handles the temporary file.
            Exporter exporter(parts, cues, cancel, progress, options);
            const bool done = exporter.run(temporary);
            // Taken after a failure too, since it tells whether the export was cancelled.
            result = exporter.result();
            if (!done) {
                *reason = result.error;
            }
            return done;
        },
        &error);
    // Covers a failure outside the exporter as well, after a run that itself went through; the
    // cancelled mark stays as it was.
    if (!ok) {
        result.ok = false;
        result.error = error;
    }
    return result;
}

} // namespace tvx::exporting
