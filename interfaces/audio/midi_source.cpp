// MIDI files are rendered with FluidSynth and a General MIDI SoundFont into the same
// decoded store as every other sound, so that seeks, tempo and pitch work alike.
#include "interfaces/audio/track_decoder.h"
#include "interfaces/outside_library.h"

#include <QFile>
#include <QFileInfo>

#include <fluidsynth.h>

#include <algorithm>
#include <map>
#include <vector>

namespace brv::audio {
namespace {

constexpr int kBlockFrames = 4096;
// More than any song's events; what a file's chunks claim beyond it is left out.
constexpr qint64 kMaxMidiBytes = qint64(64) << 20;

quint32 bigEndian(const QByteArray& bytes, qint64 at, int size) {
  quint32 value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | quint8(bytes[at + i]);
  return value;
}

// The playing time of a standard MIDI file from its tempo map, in seconds; 0 when the file
// cannot be read that far. FluidSynth renders the same events, so this is the length to
// announce while the rest renders.
double midiSeconds(const QByteArray& file) {
  if (file.size() < 14 || !file.startsWith("MThd")) return 0;
  const quint32 headerLength = bigEndian(file, 4, 4);
  const int tracks = int(bigEndian(file, 10, 2));
  const int division = int(bigEndian(file, 12, 2));
  if (division & 0x8000 || division == 0) return 0;  // SMPTE timing: leave it to the render
  std::map<quint64, quint32> tempos;  // tick -> microseconds per quarter note
  quint64 lastTick = 0;
  qint64 at = 8 + qint64(headerLength);
  for (int t = 0; t < tracks && at + 8 <= file.size(); ++t) {
    if (file.mid(at, 4) != "MTrk") return 0;
    const qint64 end = std::min<qint64>(file.size(), at + 8 + bigEndian(file, at + 4, 4));
    qint64 p = at + 8;
    quint64 tick = 0;
    quint8 running = 0;
    auto readVar = [&]() -> quint32 {
      quint32 v = 0;
      for (int i = 0; i < 4 && p < end; ++i) {
        const quint8 b = quint8(file[p++]);
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
      }
      return v;
    };
    while (p < end) {
      tick += readVar();
      if (p >= end) break;
      quint8 status = quint8(file[p]);
      if (status & 0x80) {
        ++p;
      } else {
        status = running;
      }
      if (status == 0xFF) {
        if (p >= end) break;
        const quint8 type = quint8(file[p++]);
        const quint32 length = readVar();
        if (type == 0x51 && length == 3 && p + 3 <= end) tempos[tick] = bigEndian(file, p, 3);
        p += length;
      } else if (status == 0xF0 || status == 0xF7) {
        p += readVar();
      } else if (status >= 0x80) {
        running = status;
        const quint8 kind = status & 0xF0;
        p += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      } else {
        break;  // data without a status: the rest of the track is unreadable
      }
    }
    lastTick = std::max(lastTick, tick);
    at = end;
  }
  double seconds = 0;
  quint64 tick = 0;
  quint32 tempo = 500000;
  for (const auto& [at_tick, value] : tempos) {
    if (at_tick >= lastTick) break;
    seconds += double(at_tick - tick) * tempo / 1e6 / division;
    tick = at_tick;
    tempo = value;
  }
  seconds += double(lastTick - tick) * tempo / 1e6 / division;
  return seconds;
}

// The bytes of a standard MIDI file up to the end of its last counted track: what lies after
// them (a junk tail, gigabytes of it) is never read.
QByteArray midiFileBytes(QFile& file) {
  const QByteArray header = file.read(14);
  if (header.size() < 14 || !header.startsWith("MThd")) return header;
  const int tracks = int(bigEndian(header, 10, 2));
  const qint64 size = file.size();
  qint64 end = std::min<qint64>(size, 8 + qint64(bigEndian(header, 4, 4)));
  for (int t = 0; t < tracks && end + 8 <= size && end < kMaxMidiBytes;) {
    if (!file.seek(end)) break;
    const QByteArray chunk = file.read(8);
    if (chunk.size() < 8) break;
    // Other chunks are skipped, as readers do; bytes that name no chunk end the file.
    if (!std::all_of(chunk.begin(), chunk.begin() + 4, [](char c) { return c >= 0x20 && c < 0x7F; })) break;
    if (chunk.startsWith("MTrk")) ++t;
    end = std::min<qint64>(size, end + 8 + qint64(bigEndian(chunk, 4, 4)));
  }
  end = std::min(end, kMaxMidiBytes);
  return file.seek(0) ? file.read(end) : QByteArray();
}

class MidiSource final : public PcmSource {
 public:
  ~MidiSource() override {
    if (m_player) {
      fluid_player_stop(m_player);
      delete_fluid_player(m_player);
    }
    if (m_synth) delete_fluid_synth(m_synth);
    if (m_settings) delete_fluid_settings(m_settings);
  }

  SourceOpening open(const QString& path);
  int decodeSome(PcmStore& store) override;
  QString problem() const override { return {}; }
  qint64 announcedFrames() const override { return m_announced; }

 private:
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  fluid_player_t* m_player = nullptr;
  qint64 m_announced = 0;
  std::vector<int16_t> m_buffer;
};

SourceOpening MidiSource::open(const QString& path) {
  SourceOpening result;
  const QString font = midiSoundFontPath();
  if (font.isEmpty()) {
    result.error = AudioNoSoundFont;
    result.detail = QStringLiteral(
        "MIDI files need the General MIDI SoundFont /usr/share/sounds/sf2/TimGM6mb.sf2 "
        "(Debian package timgm6mb-soundfont)");
    return result;
  }
  if (!fluidSynthLibrary().open(&result.detail)) {
    result.error = AudioUndecodable;
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = AudioFileNotFound;
    result.detail = QStringLiteral("file cannot be read");
    return result;
  }
  const QByteArray bytes = midiFileBytes(file);
  const QByteArray local = QFile::encodeName(path);
  if (!fluid_is_midifile(local.constData())) {
    result.error = AudioUnknownFormat;
    result.detail = QStringLiteral("not a standard MIDI file");
    return result;
  }
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, nullptr, nullptr);
  }
  m_settings = new_fluid_settings();
  fluid_settings_setnum(m_settings, "synth.sample-rate", kSampleRate);
  fluid_settings_setstr(m_settings, "player.timing-source", "sample");
  fluid_settings_setint(m_settings, "synth.lock-memory", 0);
  m_synth = new_fluid_synth(m_settings);
  if (!m_synth || fluid_synth_sfload(m_synth, QFile::encodeName(font).constData(), 1) < 0) {
    result.error = AudioNoSoundFont;
    result.detail = QStringLiteral("the SoundFont %1 cannot be loaded").arg(font);
    return result;
  }
  m_player = new_fluid_player(m_synth);
  if (!m_player || fluid_player_add_mem(m_player, bytes.constData(), size_t(bytes.size())) != FLUID_OK ||
      fluid_player_play(m_player) != FLUID_OK) {
    result.error = AudioUndecodable;
    result.detail = QStringLiteral("the MIDI file cannot be played");
    return result;
  }
  m_announced = qint64(midiSeconds(bytes) * kSampleRate + 0.5);
  return result;
}

int MidiSource::decodeSome(PcmStore& store) {
  if (fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING) return 0;
  // The song ends with its last event, so that its length is known before it is rendered.
  int frames = kBlockFrames;
  if (m_announced > 0) frames = int(std::min<qint64>(frames, m_announced - store.runEnd(0)));
  if (frames <= 0) return 0;
  m_buffer.resize(size_t(frames) * kChannels);
  if (fluid_synth_write_s16(m_synth, frames, m_buffer.data(), 0, 2, m_buffer.data(), 1, 2) !=
      FLUID_OK) {
    return -1;
  }
  return store.append(m_buffer.data(), frames) ? frames : -1;
}

}  // namespace

QString midiSoundFontPath() {
  for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                "/usr/share/soundfonts/TimGM6mb.sf2"}) {
    const QString path = QString::fromLatin1(candidate);
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

SourceOpening openMidiSource(const QString& path) {
  auto source = std::make_unique<MidiSource>();
  SourceOpening opening = source->open(path);
  if (opening.error == AudioOk) opening.source = std::move(source);
  return opening;
}

}  // namespace brv::audio
