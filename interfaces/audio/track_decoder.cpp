#include "interfaces/audio/track_decoder.h"
#include "interfaces/audio/pcm_direct.h"
#include "interfaces/outside_library.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace brv::audio {
namespace {

// Enough decoded sound to start playing; the decode thread stays far ahead of playback.
constexpr qint64 kFramesBeforeReturn = 8192;
// A run of undecodable packets this long means the rest of the file is damaged.
constexpr int kMaxBadPackets = 200;
// What is read to find the sound's format, beyond a leading ID3 tag (cover pictures), and
// what is read after the last decoded frame before the rest of the file counts as junk: a
// file with a short real beginning and gigabytes of junk ends at once, and no demuxer or
// parser buffers the junk whole.
constexpr qint64 kHeaderBytes = qint64(8) << 20;
constexpr qint64 kJunkBytes = qint64(4) << 20;
// Sound beyond the length the file states is decoded this far, then left out.
constexpr qint64 kPastAnnouncedFrames = qint64(kSampleRate) * 10;

QString avText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

// What a file holds before its sound that can be large (an ID3 tag, a FLAC file's metadata
// blocks with their pictures), as its headers give it; no more than an ID3 tag can give, so
// that damaged headers claim no gigabytes.
qint64 taggedBytes(TrackFile& file) {
  constexpr qint64 kMostTagged = qint64(256) << 20;
  QByteArray head(10, '\0');
  if (!file.readAll(0, head.data(), head.size())) return 0;
  qint64 at = id3TagBytes(head);
  char magic[4] = {};
  if (file.readAll(at, magic, sizeof magic) && std::memcmp(magic, "fLaC", 4) == 0) {
    at += 4;
    for (int block = 0; block < 256 && at < kMostTagged; ++block) {
      uchar b[4];
      if (!file.readAll(at, b, sizeof b)) break;
      at += 4 + (qint64(b[1]) << 16 | qint64(b[2]) << 8 | qint64(b[3]));
      if (b[0] & 0x80) break;  // the last block
    }
  }
  return std::min(at, kMostTagged);
}

class FfmpegSource final : public PcmSource {
 public:
  ~FfmpegSource() override {
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    if (m_io) {
      av_freep(&m_io->buffer);
      avio_context_free(&m_io);
    }
  }

  SourceOpening open(std::shared_ptr<TrackFile> file, const QString& path, const std::atomic<bool>* cancel);
  int decodeSome(PcmStore& store) override;
  // The stream time of the first decoded frame: where frame 0 of the store lies.
  qint64 origin() const { return m_origin; }
  // Makes this source fill a new run of the store from about `keepFrom` on, placed by stream
  // time measured from `origin`, or for an MP3 file by its frame list, which makes the seek
  // exact without reading the file through; limit, when above 0, is where the sound ends.
  // False when the file cannot seek.
  bool startRunAt(qint64 keepFrom, qint64 origin, std::shared_ptr<const Mp3Frames> frames, qint64 limit);
  // startRunAt again, on a source that has not reached the end: a refill that moves to another
  // place keeps its open file. False when it cannot.
  bool restartAt(qint64 keepFrom, qint64 origin, std::shared_ptr<const Mp3Frames> frames, qint64 limit) {
    if (m_failed || swr_init(m_swr) < 0) return false;  // the resampler forgets the old place
    m_inputEnded = m_tailDone = m_done = m_junkStopped = false;
    m_readLimit = m_bytesRead + kJunkBytes;
    m_expect = -1;
    m_badPackets = 0;
    return startRunAt(keepFrom, origin, std::move(frames), limit);
  }
  // It stopped where another run starts, or found its place taken.
  bool stopped() const { return m_done; }
  int run() const { return m_run; }
  // Sound stored as plain samples, as big as its decoded sound.
  bool uncompressed() const override {
    switch (m_codec->codec_id) {
      case AV_CODEC_ID_PCM_S16LE: case AV_CODEC_ID_PCM_S16BE: case AV_CODEC_ID_PCM_U16LE:
      case AV_CODEC_ID_PCM_U16BE: case AV_CODEC_ID_PCM_S8: case AV_CODEC_ID_PCM_U8:
      case AV_CODEC_ID_PCM_MULAW: case AV_CODEC_ID_PCM_ALAW: case AV_CODEC_ID_PCM_S32LE:
      case AV_CODEC_ID_PCM_S32BE: case AV_CODEC_ID_PCM_U32LE: case AV_CODEC_ID_PCM_U32BE:
      case AV_CODEC_ID_PCM_S24LE: case AV_CODEC_ID_PCM_S24BE: case AV_CODEC_ID_PCM_U24LE:
      case AV_CODEC_ID_PCM_U24BE: case AV_CODEC_ID_PCM_F32BE: case AV_CODEC_ID_PCM_F32LE:
      case AV_CODEC_ID_PCM_F64BE: case AV_CODEC_ID_PCM_F64LE:
        return true;
      default:
        return false;
    }
  }
  int sampleRate() const { return m_codec->sample_rate; }
  bool isMp3() const { return m_codec->codec_id == AV_CODEC_ID_MP3 && m_format->iformat &&
                              std::strcmp(m_format->iformat->name, "mp3") == 0; }
  QString problem() const override { return m_problem; }
  qint64 announcedFrames() const override;
  std::unique_ptr<FrameReader> directReader() const override;

 private:
  // FFmpeg reads the file through these: a cancel stops a read, and the file ends where the
  // reading allowed ends.
  static int readFile(void* opaque, uint8_t* buffer, int size);
  static int64_t seekFile(void* opaque, int64_t offset, int whence);
  int convert(PcmStore& store, const AVFrame* frame);
  // Where a decoded frame's first sample lies in the store; -1 when that is not known.
  qint64 placeOf(const AVFrame* frame) const;
  int drainDecoder(PcmStore& store);

  AVFormatContext* m_format = nullptr;
  AVIOContext* m_io = nullptr;
  std::shared_ptr<TrackFile> m_file;
  qint64 m_position = 0;  // where the next read of the file starts
  const std::atomic<bool>* m_cancel = nullptr;
  qint64 m_bytesRead = 0;
  qint64 m_readLimit = 0;     // bytes the reads may reach
  bool m_junkStopped = false;  // the reads reached it
  qint64 m_frameCap = 0;       // where the sound is cut, well past the length announced
  AVCodecContext* m_codec = nullptr;
  SwrContext* m_swr = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  int m_stream = -1;
  QString m_path;
  bool m_inputEnded = false;
  bool m_tailDone = false;  // the resampler's tail given at the end
  bool m_failed = false;    // the decode stopped on damage: the source serves no other place
  bool m_asStored = false;  // decoded as 16-bit stereo at the store's rate: no conversion
  int m_badPackets = 0;
  QString m_problem;
  std::vector<int16_t> m_buffer;
  qint64 m_origin = AV_NOPTS_VALUE;
  // A source that fills a later run: the run (-1 until its first frame is placed), and the
  // first frame it keeps; before it the decoder is still settling after the seek.
  int m_run = 0;
  bool m_placed = true;
  qint64 m_keepFrom = 0;
  bool m_done = false;
  std::shared_ptr<const Mp3Frames> m_frames;
  qint64 m_limit = 0;
  qint64 m_expect = -1;  // where the frame after the last one decoded should start
  mutable bool m_lameLength = false;  // the length comes from an MP3 file's LAME header
  // The first two packets of the decode from the start: for an uncompressed file, where its
  // frames lie.
  int m_packetsSeen = 0;
  qint64 m_firstPos = -1, m_firstPts = AV_NOPTS_VALUE, m_firstSize = 0;
  bool m_packetsFollow = false;
};

int FfmpegSource::readFile(void* opaque, uint8_t* buffer, int size) {
  auto* me = static_cast<FfmpegSource*>(opaque);
  if (me->m_cancel && me->m_cancel->load(std::memory_order_relaxed)) return AVERROR_EXIT;
  const qint64 allowed = std::min<qint64>(size, me->m_readLimit - me->m_bytesRead);
  if (allowed <= 0) {
    me->m_junkStopped = true;
    return AVERROR_EOF;
  }
  const qint64 n = me->m_file->read(me->m_position, buffer, allowed);
  if (n < 0) return AVERROR(EIO);
  if (n == 0) return AVERROR_EOF;
  me->m_position += n;
  me->m_bytesRead += n;
  return int(n);
}

int64_t FfmpegSource::seekFile(void* opaque, int64_t offset, int whence) {
  auto* me = static_cast<FfmpegSource*>(opaque);
  // Asked once per header chunk by some demuxers: the size is known.
  if (whence & AVSEEK_SIZE) return me->m_file->size();
  const int from = whence & ~AVSEEK_FORCE;
  const qint64 at = offset + (from == SEEK_CUR ? me->m_position : from == SEEK_END ? me->m_file->size() : 0);
  if (at < 0 || (from != SEEK_SET && from != SEEK_CUR && from != SEEK_END)) return AVERROR(EINVAL);
  me->m_position = at;
  return at;
}

SourceOpening FfmpegSource::open(std::shared_ptr<TrackFile> file, const QString& path,
                                 const std::atomic<bool>* cancel) {
  SourceOpening result;
  m_path = path;
  m_cancel = cancel;
  m_file = std::move(file);
  // The name only guides the guess of the format: the bytes come from the file kept open.
  const QByteArray local = QFile::encodeName(path);
  m_readLimit = kHeaderBytes + taggedBytes(*m_file);
  constexpr int kBufferBytes = 1 << 15;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  m_io = avio_alloc_context(buffer, kBufferBytes, 0, this, readFile, nullptr, seekFile);
  m_format = avformat_alloc_context();
  if (!m_io || !m_format) {
    if (!m_io) av_free(buffer);
    result.error = AudioUndecodable;
    result.detail = QStringLiteral("out of memory");
    return result;
  }
  m_format->pb = m_io;
  int rc = avformat_open_input(&m_format, local.constData(), nullptr, nullptr);
  if (rc < 0) {
    result.error = AudioUnknownFormat;
    result.detail = QStringLiteral("not a sound file this program reads (%1)").arg(avText(rc));
    return result;
  }
  rc = avformat_find_stream_info(m_format, nullptr);
  if (rc < 0) {
    result.error = AudioUndecodable;
    result.detail = m_junkStopped ? QStringLiteral("no sound stream found in its first %1 MB").arg(m_readLimit >> 20)
                                  : QStringLiteral("stream information unreadable (%1)").arg(avText(rc));
    return result;
  }
  const AVCodec* decoder = nullptr;
  m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (m_stream < 0 || !decoder) {
    result.error = m_stream == AVERROR_DECODER_NOT_FOUND ? AudioUndecodable : AudioNoAudioStream;
    result.detail = QStringLiteral("no sound stream that can be decoded");
    return result;
  }
  for (unsigned i = 0; i < m_format->nb_streams; ++i) {
    if (int(i) != m_stream) m_format->streams[i]->discard = AVDISCARD_ALL;
  }
  AVStream* stream = m_format->streams[m_stream];
  m_codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(m_codec, stream->codecpar);
  m_codec->pkt_timebase = stream->time_base;
  rc = avcodec_open2(m_codec, decoder, nullptr);
  if (rc < 0) {
    result.error = AudioUndecodable;
    result.detail = QStringLiteral("decoder would not open (%1)").arg(avText(rc));
    return result;
  }
  if (m_codec->sample_rate <= 0 || m_codec->ch_layout.nb_channels <= 0) {
    result.error = AudioUndecodable;
    result.detail = QStringLiteral("sound stream without rate or channels");
    return result;
  }
  if (openResampler(&m_swr, m_codec) < 0) {
    result.error = AudioUndecodable;
    result.detail = QStringLiteral("sound format cannot be converted");
    return result;
  }
  AVChannelLayout layout = m_codec->ch_layout, stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&layout, layout.nb_channels);
  m_asStored = m_codec->sample_fmt == AV_SAMPLE_FMT_S16 && m_codec->sample_rate == kSampleRate &&
               av_channel_layout_compare(&layout, &stereo) == 0;
  if (std::strcmp(m_format->iformat->name, "wav") == 0) {
    // Whole chunks of the store a packet instead of the demuxer's 4 KB, so that the packets'
    // own costs count for little beside the copy of the sound.
    av_opt_set_int(m_format->priv_data, "max_size", int64_t(PcmStore::kChunkFrames) * 4, 0);
  }
  m_packet = av_packet_alloc();
  m_frame = av_frame_alloc();
  m_readLimit = m_bytesRead + kJunkBytes;
  m_junkStopped = false;
  // A length the file states (not one guessed from the bit rate) bounds the decode.
  const qint64 announced = announcedFrames();
  if (announced > 0 && (m_format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE || m_lameLength)) {
    m_frameCap = announced + announced / 10 + kPastAnnouncedFrames;
  }
  // An MP3 file's LAME header gives the exact end: what the decoder would trim there when it
  // sees the file end, it cannot trim before a junk tail.
  if (m_lameLength) m_limit = announced;
  result.error = AudioOk;
  return result;
}

int FfmpegSource::convert(PcmStore& store, const AVFrame* frame) {
  const int16_t* samples = nullptr;
  int count = 0;
  if (m_asStored) {
    // Already the store's layout: the frame's samples go in as they are, and nothing is held
    // back for a tail.
    if (!frame) return 0;
    if (m_origin == AV_NOPTS_VALUE) m_origin = frame->best_effort_timestamp;
    samples = reinterpret_cast<const int16_t*>(frame->extended_data[0]);
    count = frame->nb_samples;
  } else {
    const int room = swr_get_out_samples(m_swr, frame ? frame->nb_samples : 0);
    if (room <= 0) return 0;
    m_buffer.resize(size_t(room) * kChannels);
    uint8_t* out = reinterpret_cast<uint8_t*>(m_buffer.data());
    const int n = swr_convert(m_swr, &out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                              frame ? frame->nb_samples : 0);
    if (frame && m_origin == AV_NOPTS_VALUE) m_origin = frame->best_effort_timestamp;
    samples = m_buffer.data();
    count = n;
  }
  if (count <= 0) return 0;
  if (m_run != 0) {
    // A decoder that seeked places each frame by its own place in the file or its time, and
    // trusts a place only when the frame before ended there: right after a seek a demuxer may
    // guess the first frame's time.
    const qint64 at = placeOf(frame);
    const bool follows = at >= 0 && at == m_expect;
    m_expect = at >= 0 ? at + count : -1;
    if (!m_placed) {
      if (at < 0 && !(m_frames && frame)) {
        m_done = true;
        return 0;
      }
      if (!follows || at + count <= m_keepFrom) return 0;  // still before what is kept
      const int skip = int(std::max<qint64>(0, m_keepFrom - at));
      samples += qint64(skip) * kChannels;
      count -= skip;
      m_run = store.openRun(at + skip);
      m_placed = true;
      if (m_run < 0) {  // another decoder holds that place or is about to reach it
        m_done = true;
        return 0;
      }
    }
  }
  if (m_limit > 0 && m_run >= 0) {
    // The encoder's padding at the end is no part of the sound.
    count = int(std::clamp<qint64>(m_limit - store.runEnd(m_run), 0, count));
    if (count == 0) {
      m_done = true;
      return 0;
    }
  }
  bool capped = false;
  if (m_frameCap > 0 && store.runEnd(m_run) + count > m_frameCap) {
    count = int(std::max<qint64>(0, m_frameCap - store.runEnd(m_run)));
    capped = true;
  }
  const int taken = store.appendTo(m_run, samples, count);
  if (taken < 0) {
    m_problem = QStringLiteral("longer than the four hours kept in memory; the rest is left out");
    return -1;
  }
  if (store.runMet(m_run)) m_done = true;
  if (capped && !m_done) {
    m_problem = QStringLiteral("the sound goes on well past the length the file announces; the rest is left out");
    m_done = true;
  }
  // Sound came: the allowance for junk starts again from here.
  if (taken > 0) m_readLimit = m_bytesRead + kJunkBytes;
  return taken;
}

qint64 FfmpegSource::placeOf(const AVFrame* frame) const {
  if (!frame) return -1;
  if (m_frames) {
    const qint64 j = m_frames->indexAt(frame->pkt_pos);
    return j < 0 ? -1 : av_rescale(j * m_frames->samplesPerFrame - m_frames->startPad, kSampleRate, m_frames->rate);
  }
  if (frame->best_effort_timestamp == AV_NOPTS_VALUE || m_origin == AV_NOPTS_VALUE) return -1;
  return av_rescale_q(frame->best_effort_timestamp - m_origin, m_format->streams[m_stream]->time_base,
                      AVRational{1, kSampleRate});
}

bool FfmpegSource::startRunAt(qint64 keepFrom, qint64 origin, std::shared_ptr<const Mp3Frames> frames,
                              qint64 limit) {
  // The decoder settles for a few frames after a seek; start early enough that what is
  // kept decodes exactly as a decode from the start would.
  constexpr qint64 kSettleFrames = kSampleRate / 5;
  const AVStream* stream = m_format->streams[m_stream];
  m_origin = origin;
  const qint64 from = std::max<qint64>(0, keepFrom - kSettleFrames);
  if (frames) {
    // An MP3 frame takes up to 511 bytes of its data from the frames before it, and its
    // filters carry a frame's history: from this far back the frames decode as they did.
    constexpr qint64 kSettleMp3Frames = 4, kSettleMp3Bytes = 1536;
    const qint64 sample = av_rescale(keepFrom, frames->rate, kSampleRate) + frames->startPad;
    const qint64 kept = std::clamp<qint64>(sample / frames->samplesPerFrame, 0, frames->count - 1);
    qint64 index = std::max<qint64>(0, kept - kSettleMp3Frames);
    while (index > 0 && frames->offsetOf(kept) - frames->offsetOf(index) < kSettleMp3Bytes) --index;
    if (av_seek_frame(m_format, m_stream, frames->offsetOf(index), AVSEEK_FLAG_BYTE) < 0) return false;
    m_frames = std::move(frames);
    m_limit = limit;
  } else {
    const qint64 target = origin + av_rescale_q(from, AVRational{1, kSampleRate}, stream->time_base);
    if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  }
  avcodec_flush_buffers(m_codec);
  m_keepFrom = keepFrom;
  m_placed = false;
  m_run = -1;
  return true;
}

int FfmpegSource::drainDecoder(PcmStore& store) {
  int total = 0;
  for (;;) {
    const int rc = avcodec_receive_frame(m_codec, m_frame);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return total;
    if (rc < 0) {
      ++m_badPackets;
      return total;
    }
    const int n = convert(store, m_frame);
    av_frame_unref(m_frame);
    if (n < 0) return -1;
    total += n;
  }
}

int FfmpegSource::decodeSome(PcmStore& store) {
  for (;;) {
    if (m_done) return 0;
    if (m_inputEnded) {
      // Flush the resampler's tail once; afterwards the sound is at its end.
      if (m_tailDone) return 0;
      m_tailDone = true;
      const int n = convert(store, nullptr);
      return n < 0 ? -1 : n;
    }
    const int rc = av_read_frame(m_format, m_packet);
    if (rc < 0) {
      if (m_junkStopped) {
        m_problem = QStringLiteral("no sound in the %1 MB after the last decoded sound; the rest is left out")
                        .arg(kJunkBytes >> 20);
      } else if (rc != AVERROR_EOF) {
        m_problem = QStringLiteral("read stopped early (%1)").arg(avText(rc));
      }
      m_inputEnded = true;
      avcodec_send_packet(m_codec, nullptr);
      const int n = drainDecoder(store);
      if (n != 0) return n;
      continue;
    }
    if (m_packet->stream_index != m_stream) {
      av_packet_unref(m_packet);
      continue;
    }
    if (m_run == 0 && m_packetsSeen < 2) {
      if (m_packetsSeen++ == 0) {
        m_firstPos = m_packet->pos;
        m_firstPts = m_packet->pts;
        m_firstSize = m_packet->size;
      } else {
        m_packetsFollow = m_firstPos >= 0 && m_packet->pos == m_firstPos + m_firstSize;
      }
    }
    const int sent = avcodec_send_packet(m_codec, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      if (++m_badPackets > kMaxBadPackets) {
        m_problem = QStringLiteral("too many damaged packets (%1)").arg(avText(sent));
        m_failed = true;
        return -1;
      }
      continue;
    }
    const int n = drainDecoder(store);
    if (n < 0) {
      m_failed = true;
      return -1;
    }
    if (n > 0 || m_done) {
      m_badPackets = 0;
      return n;
    }
    if (m_badPackets > kMaxBadPackets) {
      m_problem = QStringLiteral("too many damaged frames");
      m_failed = true;
      return -1;
    }
  }
}

std::unique_ptr<FrameReader> FfmpegSource::directReader() const {
  // The frames lie at a fixed stride from the first packet on when the packets follow each
  // other and the first one holds frame 0; a resampler would carry sound across reads.
  const AVCodecParameters* parameters = m_format->streams[m_stream]->codecpar;
  if (!uncompressed() || m_codec->sample_rate != kSampleRate || !m_packetsFollow || m_firstPts != m_origin ||
      parameters->block_align <= 0 || m_firstSize % parameters->block_align != 0) {
    return {};
  }
  return makePcmReader(m_file, m_codec->codec, parameters, m_firstPos);
}

qint64 FfmpegSource::announcedFrames() const {
  if (m_codec->codec_id == AV_CODEC_ID_MP3) {
    QByteArray head(1 << 16, '\0');
    head.resize(qsizetype(std::max<qint64>(0, m_file->read(0, head.data(), head.size()))));
    int rate = 0;
    const qint64 samples = lameTagSamples(head, &rate);
    m_lameLength = samples > 0 && rate > 0;
    if (m_lameLength) return av_rescale(samples, kSampleRate, rate);
  }
  const AVStream* stream = m_format->streams[m_stream];
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    return av_rescale_q(stream->duration, stream->time_base, AVRational{1, kSampleRate});
  }
  if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0) {
    return av_rescale(m_format->duration, kSampleRate, AV_TIME_BASE);
  }
  return 0;
}

}  // namespace

SourceOpening openFfmpegSource(std::shared_ptr<TrackFile> file, const QString& path,
                               const std::atomic<bool>* cancel) {
  SourceOpening opening;
  if (!ffmpegLibrary().open(&opening.detail)) {
    opening.error = AudioUndecodable;
    return opening;
  }
  av_log_set_level(AV_LOG_QUIET);
  auto source = std::make_unique<FfmpegSource>();
  opening = source->open(std::move(file), path, cancel);
  if (opening.error == AudioOk) opening.source = std::move(source);
  return opening;
}

namespace {

// The frames a direct reading gives at the start are the ones the decode gave.
bool readsAsDecoded(FrameReader& reader, const PcmStore& store) {
  const int count = int(std::min<qint64>(store.readyFrom(0), 4096));
  std::vector<int16_t> read(size_t(count) * kChannels), decoded(size_t(count) * kChannels);
  store.read(0, count, decoded.data());
  return count > 0 && reader.read(0, count, read.data()) && read == decoded;
}

}  // namespace

TrackDecoder::Opening TrackDecoder::open(const QString& path, std::shared_ptr<std::atomic<bool>> cancel, Kept kept) {
  Opening result;
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    result.error = AudioFileNotFound;
    result.detail = QStringLiteral("file not found");
    return result;
  }
  if (info.size() == 0) {
    result.error = AudioFileEmpty;
    result.detail = QStringLiteral("file is empty");
    return result;
  }
  std::unique_ptr<TrackDecoder> decoder(new TrackDecoder);
  decoder->m_cancel = cancel ? std::move(cancel) : std::make_shared<std::atomic<bool>>(false);
  const QString suffix = info.suffix().toLower();
  SourceOpening opening;
  if (suffix == QLatin1String("mid") || suffix == QLatin1String("midi")) {
    opening = openMidiSource(path);
  } else {
    QString why;
    decoder->m_file = TrackFile::open(path, &why);
    if (!decoder->m_file) {
      result.error = AudioFileNotFound;
      result.detail = QStringLiteral("file cannot be read (%1)").arg(why);
      return result;
    }
    // Kept until it is known whether the sound is compressed.
    decoder->m_file->setKeepsBytes(kept == Kept::Near);
    opening = openFfmpegSource(decoder->m_file, path, decoder->m_cancel.get());
  }
  if (opening.error != AudioOk) {
    result.error = opening.error;
    result.detail = opening.detail;
    return result;
  }
  decoder->m_source = std::move(opening.source);
  decoder->m_path = path;
  decoder->m_store = std::make_shared<PcmStore>();
  decoder->m_store->setEstimate(decoder->m_source->announcedFrames());

  // Decode the beginning here, so that a file without any decodable sound fails its load.
  PcmStore& store = *decoder->m_store;
  bool ended = false;
  while (store.available() < kFramesBeforeReturn) {
    const int n = decoder->m_source->decodeSome(store);
    if (n < 0) {
      decoder->m_problem = decoder->m_source->problem();
      ended = true;
      break;
    }
    if (n == 0) {
      decoder->m_problem = decoder->m_source->problem();
      ended = true;
      break;
    }
    if (decoder->m_cancel->load()) break;
  }
  if (decoder->m_cancel->load()) {
    result.error = AudioUndecodable;
    result.detail = QStringLiteral("load given up");
    return result;
  }
  if (store.available() == 0) {
    result.error = AudioUndecodable;
    result.detail = decoder->m_problem.isEmpty() ? QStringLiteral("no sound could be decoded")
                                                 : decoder->m_problem;
    return result;
  }
  if (ended) {
    store.finish();
    if (decoder->m_file) decoder->m_file->setKeepsBytes(false);  // the whole sound is in memory
  } else {
    // Sound resampled to the store's rate decodes again a fraction of a frame off, so only
    // sound at the store's own rate is let go.
    bool refillable = false;
    if (auto* ffmpeg = dynamic_cast<FfmpegSource*>(decoder->m_source.get());
        ffmpeg && ffmpeg->origin() != AV_NOPTS_VALUE) {
      decoder->m_origin = ffmpeg->origin();
      decoder->m_canSeek = true;
      decoder->m_mp3 = ffmpeg->isMp3();
      refillable = ffmpeg->sampleRate() == kSampleRate;
    }
    decoder->m_writers = 1;
    // The whole sound stays in memory: the file's bytes are not needed again.
    if (decoder->m_file && !(refillable && kept == Kept::Near)) decoder->m_file->setKeepsBytes(false);
    if (refillable && kept == Kept::Near) {
      // A file that seeks can be decoded again anywhere: only what is near the readers stays.
      // Bytes that would cost more than a third of the decoded sound (a lossless file) are
      // read from the file again, as an uncompressed file's are.
      if (store.estimatedFrames() > 0 && decoder->m_file->size() > store.estimatedFrames() * kChannels * 2 / 3) {
        decoder->m_file->setKeepsBytes(false);
      }
      // An uncompressed file is read again straight from where its frames lie, once that
      // reading is seen to give the frames decoded.
      if (decoder->m_source->uncompressed()) {
        decoder->m_file->setKeepsBytes(false);
        decoder->m_direct = decoder->m_source->directReader();
        if (decoder->m_direct && !readsAsDecoded(*decoder->m_direct, store)) decoder->m_direct.reset();
        if (decoder->m_direct) decoder->m_seekReader = decoder->m_source->directReader();
        if (!decoder->m_seekReader) decoder->m_direct.reset();
      }
      store.setCursor(PcmStore::kSeek, 0);
      store.setLetsGo();
      decoder->m_refiller = std::thread([d = decoder.get()] { d->refillLoop(); });
    }
    decoder->m_thread = std::thread([d = decoder.get()] { d->run(); });
  }
  result.decoder = std::move(decoder);
  return result;
}

void TrackDecoder::run() {
  PcmStore& store = *m_store;
  while (!m_cancel->load(std::memory_order_relaxed)) {
    const int n = m_source->decodeSome(store);
    if (n <= 0) {
      // A sound cut short says why, also when it ended without an error.
      std::lock_guard lock(m_writersMutex);
      m_problem = m_source->problem();
      break;
    }
  }
  writerDone();
}

void TrackDecoder::prefer(qint64 frame) {
  if (!m_canSeek) return;
  m_store->setCursor(PcmStore::kSeek, frame);
  if (m_seekReader) {
    // A read of the file's frames where they lie costs less than waiting for the refill
    // thread to be scheduled on a busy machine: the place's first frames are read here.
    for (qint64 at = frame; at < frame + 2 * PcmStore::kChunkFrames; at += PcmStore::kChunkFrames) {
      readAgain(*m_seekReader, int(at / PcmStore::kChunkFrames));
    }
  }
  m_store->nudge();  // a place decoded before and let go is decoded again at once
  if (m_store->complete() || m_store->coveredFrom(frame) > 0) return;
  std::lock_guard lock(m_writersMutex);
  if (m_writers == 0 || int(m_fillers.size()) >= PcmStore::kMaxRuns - 1) return;
  ++m_writers;
  m_fillers.emplace_back([this, frame] {
    fillFrom(frame);
    writerDone();
  });
}

std::shared_ptr<const Mp3Frames> TrackDecoder::mp3Frames() {
  if (!m_mp3) return {};
  std::lock_guard lock(m_framesMutex);
  if (!m_mp3Scanned) {
    m_mp3Scanned = true;
    auto scanned = std::make_shared<Mp3Frames>();
    if (scanMp3Frames(*m_file, scanned.get())) m_mp3Frames = std::move(scanned);
  }
  return m_mp3Frames;
}

std::unique_ptr<PcmSource> TrackDecoder::openFrom(qint64 keepFrom) {
  mp3Frames();
  return startFrom(openFfmpegSource(m_file, m_path, m_cancel.get()).source, keepFrom);
}

bool TrackDecoder::restart(PcmSource* source, qint64 keepFrom) {
  const std::shared_ptr<const Mp3Frames> frames = mp3Frames();
  auto* ffmpeg = dynamic_cast<FfmpegSource*>(source);
  const qint64 limit = frames && frames->lameTag ? m_store->estimatedFrames() : 0;
  return ffmpeg && keepFrom > 0 && ffmpeg->restartAt(keepFrom, m_origin, frames, limit);
}

std::unique_ptr<PcmSource> TrackDecoder::startFrom(std::unique_ptr<PcmSource> opened, qint64 keepFrom) {
  const std::shared_ptr<const Mp3Frames> frames = mp3Frames();
  auto* source = dynamic_cast<FfmpegSource*>(opened.get());
  const qint64 limit = frames && frames->lameTag ? m_store->estimatedFrames() : 0;
  if (!source || (keepFrom > 0 && !source->startRunAt(keepFrom, m_origin, frames, limit))) return {};
  return opened;
}

void TrackDecoder::fillFrom(qint64 frame) {
  // Kept from a little before the place, so that a seek a moment earlier finds sound too.
  const qint64 keepFrom = std::max<qint64>(0, frame - kSampleRate / 20);
  if (keepFrom == 0) return;  // the decode from the start holds it
  std::unique_ptr<PcmSource> opened = openFrom(keepFrom);
  auto* source = dynamic_cast<FfmpegSource*>(opened.get());
  if (!source) return;
  PcmStore& store = *m_store;
  int n = 0;
  while (!m_cancel->load(std::memory_order_relaxed) && (n = source->decodeSome(store)) > 0) {
  }
  // The decoder that reaches the end of the file knows the exact length.
  if (n == 0 && !m_cancel->load() && !source->stopped() && source->run() > 0) {
    store.setEstimate(store.runEnd(source->run()));
  }
}

void TrackDecoder::writerDone() {
  std::lock_guard lock(m_writersMutex);
  if (--m_writers > 0) return;
  PcmStore& store = *m_store;
  if (!m_cancel->load() && m_problem.isEmpty() && store.estimatedFrames() > 0 &&
      store.available() + kSampleRate / 2 < store.estimatedFrames()) {
    m_problem = QStringLiteral("the sound ends before the length the file announces");
  }
  store.finish();
}

TrackDecoder::~TrackDecoder() {
  m_cancel->store(true);
  if (m_refiller.joinable()) m_refiller.join();
  if (m_thread.joinable()) m_thread.join();
  for (std::thread& t : m_fillers) {
    if (t.joinable()) t.join();
  }
}

void TrackDecoder::waitUntilDecoded() const {
  while (!m_store->complete()) m_store->waitForMore(m_store->available());
}

QString TrackDecoder::problem() const { return m_store->complete() ? m_problem : QString(); }

}  // namespace brv::audio
