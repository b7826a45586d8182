// Uncompressed sound read again straight from its place in the file: the frame's bytes lie at
// a fixed stride, so a seek costs one read, with no demuxer to seek or probe.
#include "interfaces/audio/pcm_direct.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace brv::audio {

// When swr_init fails, *swr still holds a context, which is the caller's to free.
int openResampler(SwrContext** swr, const AVCodecContext* codec) {
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  AVChannelLayout in = codec->ch_layout;
  // The stream may give a channel count without saying which channels they are; the default layout
  // for that count stands in, as stereo does for two.
  if (in.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, in.nb_channels);
  const int rc = swr_alloc_set_opts2(swr, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &in, codec->sample_fmt,
                                     codec->sample_rate, 0, nullptr);
  return rc < 0 ? rc : swr_init(*swr);
}

namespace {

// Turns a frame number into a byte position, m_dataStart + first * m_blockAlign, and reads from
// there. Bytes already in the store's layout go straight to the caller; others pass through the
// decoder and the converter.
class PcmReader final : public FrameReader {
 public:
  PcmReader(std::shared_ptr<TrackFile> file, qint64 dataStart, int blockAlign)
      : m_file(std::move(file)), m_dataStart(dataStart), m_blockAlign(blockAlign) {}
  ~PcmReader() override {
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
  }

  bool open(const AVCodec* decoder, const AVCodecParameters* parameters) {
    m_codec = avcodec_alloc_context3(decoder);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    // The rate must already be the store's, because read takes count frames from the file and
    // expects count frames out. After a failure the destructor frees whatever was made.
    if (!m_codec || !m_packet || !m_frame || avcodec_parameters_to_context(m_codec, parameters) < 0 ||
        avcodec_open2(m_codec, decoder, nullptr) < 0 || m_codec->sample_rate != kSampleRate ||
        openResampler(&m_swr, m_codec) < 0) {
      return false;
    }
    // 16-bit little-endian stereo is the store's own layout: its bytes are the frames.
    m_asStored = Q_BYTE_ORDER == Q_LITTLE_ENDIAN && parameters->codec_id == AV_CODEC_ID_PCM_S16LE &&
                 m_codec->ch_layout.nb_channels == kChannels && m_blockAlign == kChannels * 2;
    return true;
  }

  // Fills all count frames of out, with silence where the sound falls short, and returns true only
  // when nothing was missing.
  bool read(qint64 first, int count, int16_t* out) override {
    const qint64 want = qint64(count) * m_blockAlign;
    if (m_asStored) {
      // A failed read counts as 0 bytes; a negative got would put the memset before the start of
      // out.
      const qint64 got = std::max<qint64>(0, m_file->read(m_dataStart + first * m_blockAlign, out, want));
      std::memset(reinterpret_cast<char*>(out) + got, 0, size_t(want - got));
      return got == want;
    }
    // FFmpeg decoders may read past the end of a packet, so the buffer carries the padding they
    // require.
    m_bytes.resize(size_t(want) + AV_INPUT_BUFFER_PADDING_SIZE);
    const qint64 got = m_file->read(m_dataStart + first * m_blockAlign, m_bytes.data(), want);
    int made = 0;
    if (got >= m_blockAlign) {
      // The packet is the decoder's to copy: it has no buffer of its own.
      m_packet->data = m_bytes.data();
      // Only whole blocks go to the decoder: with 6-byte blocks, 6003 bytes read become 6000, or
      // 1000 frames.
      m_packet->size = int(got / m_blockAlign * m_blockAlign);
      if (avcodec_send_packet(m_codec, m_packet) >= 0) {
        // One packet may come back as several frames, so made keeps the place in out. Emptying the
        // decoder leaves it ready for the next packet.
        while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
          uint8_t* to = reinterpret_cast<uint8_t*>(out + qint64(made) * kChannels);
          const int n = swr_convert(m_swr, &to, count - made, const_cast<const uint8_t**>(m_frame->extended_data),
                                    m_frame->nb_samples);
          av_frame_unref(m_frame);
          if (n > 0) made += n;
        }
      }
      // m_bytes may move when a later read makes it grow, so the packet must not keep its address.
      m_packet->data = nullptr;
      m_packet->size = 0;
    }
    // Where the file no longer holds the sound: silence.
    if (made < count) std::memset(out + qint64(made) * kChannels, 0, sizeof(int16_t) * size_t(count - made) * kChannels);
    return got == want && made == count;
  }

 private:
  std::shared_ptr<TrackFile> m_file;
  qint64 m_dataStart;
  int m_blockAlign;
  AVCodecContext* m_codec = nullptr;
  SwrContext* m_swr = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  std::vector<uint8_t> m_bytes;
  bool m_asStored = false;
};

}  // namespace

std::unique_ptr<FrameReader> makePcmReader(std::shared_ptr<TrackFile> file, const AVCodec* decoder,
                                           const AVCodecParameters* parameters, qint64 dataStart) {
  // The block size is the stride of each position and a divisor in read, so it has to be above
  // zero.
  if (parameters->block_align <= 0) return {};
  auto reader = std::make_unique<PcmReader>(std::move(file), dataStart, parameters->block_align);
  if (!reader->open(decoder, parameters)) return {};
  return reader;
}

}  // namespace brv::audio
