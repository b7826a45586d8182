// FFmpeg, opened when the first sound file is decoded: it pulls in a hundred libraries of
// codecs and their own set-up, which a start that plays nothing never needs.
#include "interfaces/outside_library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

// Gives the program its own functions under FFmpeg's names, each handing its arguments on to the
// library behind ffmpegLibrary(), so that decoding code is written against the ordinary FFmpeg
// headers. The four library files stand behind that one object, as the calls below are spread over
// all of them. Each signature has to agree with the header's declaration, or the C linkage makes
// it a compile error. The argument list in the last brackets has no such guard: av_rescale(10,
// 48000, 1000) gives 480, but with b and c swapped there it would still compile and give 0. A
// further FFmpeg function needs its own line to go the same way.
BRV_OUTSIDE_LIBRARY(ffmpegLibrary, "FFmpeg", BRV_LIB_AVFORMAT, BRV_LIB_AVCODEC, BRV_LIB_AVUTIL, BRV_LIB_SWRESAMPLE)

// clang-format off
BRV_FORWARD(brv::ffmpegLibrary(), int64_t, av_rescale, (int64_t a, int64_t b, int64_t c), (a, b, c))
BRV_FORWARD(brv::ffmpegLibrary(), int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
BRV_FORWARD(brv::ffmpegLibrary(), void, swr_free, (struct SwrContext **s), (s))
BRV_FORWARD(brv::ffmpegLibrary(), int, avcodec_send_packet, (AVCodecContext *avctx, const AVPacket *avpkt), (avctx, avpkt))
BRV_FORWARD(brv::ffmpegLibrary(), int, av_seek_frame, (AVFormatContext *s, int stream_index, int64_t timestamp, int flags), (s, stream_index, timestamp, flags))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_packet_unref, (AVPacket *pkt), (pkt))
BRV_FORWARD(brv::ffmpegLibrary(), int, swr_init, (struct SwrContext *s), (s))
BRV_FORWARD(brv::ffmpegLibrary(), int, swr_get_out_samples, (struct SwrContext *s, int in_samples), (s, in_samples))
BRV_FORWARD(brv::ffmpegLibrary(), int, swr_convert, (struct SwrContext *s, uint8_t **out, int out_count, const uint8_t **in, int in_count), (s, out, out_count, in, in_count))
BRV_FORWARD(brv::ffmpegLibrary(), int, swr_alloc_set_opts2, (struct SwrContext **ps, AVChannelLayout *out_ch_layout, enum AVSampleFormat out_sample_fmt, int out_sample_rate, AVChannelLayout *in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate, int log_offset, void *log_ctx), (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx))
BRV_FORWARD(brv::ffmpegLibrary(), void, avio_context_free, (AVIOContext **s), (s))
BRV_FORWARD(brv::ffmpegLibrary(), AVIOContext *, avio_alloc_context, (unsigned char *buffer, int buffer_size, int write_flag, void *opaque, int (*read_packet)(void *opaque, uint8_t *buf, int buf_size), int (*write_packet)(void *opaque, uint8_t *buf, int buf_size), int64_t (*seek)(void *opaque, int64_t offset, int whence)), (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
BRV_FORWARD(brv::ffmpegLibrary(), int, avformat_open_input, (AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options), (ps, url, fmt, options))
BRV_FORWARD(brv::ffmpegLibrary(), int, avformat_find_stream_info, (AVFormatContext *ic, AVDictionary **options), (ic, options))
BRV_FORWARD(brv::ffmpegLibrary(), void, avformat_close_input, (AVFormatContext **s), (s))
BRV_FORWARD(brv::ffmpegLibrary(), AVFormatContext *, avformat_alloc_context, (), ())
BRV_FORWARD(brv::ffmpegLibrary(), int, avcodec_receive_frame, (AVCodecContext *avctx, AVFrame *frame), (avctx, frame))
BRV_FORWARD(brv::ffmpegLibrary(), int, avcodec_parameters_to_context, (AVCodecContext *codec, const AVCodecParameters *par), (codec, par))
BRV_FORWARD(brv::ffmpegLibrary(), int, avcodec_open2, (AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options), (avctx, codec, options))
BRV_FORWARD(brv::ffmpegLibrary(), void, avcodec_free_context, (AVCodecContext **avctx), (avctx))
BRV_FORWARD(brv::ffmpegLibrary(), void, avcodec_flush_buffers, (AVCodecContext *avctx), (avctx))
BRV_FORWARD(brv::ffmpegLibrary(), AVCodecContext *, avcodec_alloc_context3, (const AVCodec *codec), (codec))
BRV_FORWARD(brv::ffmpegLibrary(), int, av_strerror, (int errnum, char *errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))
BRV_FORWARD(brv::ffmpegLibrary(), int, av_read_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_packet_free, (AVPacket **pkt), (pkt))
BRV_FORWARD(brv::ffmpegLibrary(), AVPacket *, av_packet_alloc, (), ())
BRV_FORWARD(brv::ffmpegLibrary(), void *, av_malloc, (size_t size), (size))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_log_set_level, (int level), (level))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_freep, (void *ptr), (ptr))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_free, (void *ptr), (ptr))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_frame_unref, (AVFrame *frame), (frame))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_frame_free, (AVFrame **frame), (frame))
BRV_FORWARD(brv::ffmpegLibrary(), AVFrame *, av_frame_alloc, (), ())
BRV_FORWARD(brv::ffmpegLibrary(), int, av_find_best_stream, (AVFormatContext *ic, enum AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec **decoder_ret, int flags), (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
BRV_FORWARD(brv::ffmpegLibrary(), void, av_channel_layout_default, (AVChannelLayout *ch_layout, int nb_channels), (ch_layout, nb_channels))
BRV_FORWARD(brv::ffmpegLibrary(), int, av_channel_layout_compare, (const AVChannelLayout *chl, const AVChannelLayout *chl1), (chl, chl1))
BRV_FORWARD(brv::ffmpegLibrary(), int, av_opt_set_int, (void *obj, const char *name, int64_t val, int search_flags), (obj, name, val, search_flags))
// clang-format on
