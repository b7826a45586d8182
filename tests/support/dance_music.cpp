#include "dance_music.h"

#include "interfaces/audio/track_decoder.h"
#include "tests/interfaces/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace brv::test {
namespace {

constexpr int kDivision = 480;  // ticks per quarter note
constexpr int kDrums = 9, kBass = 1, kChords = 2, kMelody = 3;

struct Event {
  qint64 tick;
  int order;  // at the same tick: tempo, programs, note offs, then note ons
  QByteArray bytes;
};

class Song {
 public:
  void tempo(qint64 tick, double bpm) {
    const auto us = quint32(std::lround(60e6 / bpm));
    add(tick, 0, QByteArray("\xFF\x51\x03", 3) + char(us >> 16) + char((us >> 8) & 0xFF) + char(us & 0xFF));
  }
  void program(int channel, int number) { add(0, 1, QByteArray(1, char(0xC0 | channel)) + char(number)); }
  void note(int channel, qint64 tick, qint64 length, int key, int velocity) {
    add(tick, 3, QByteArray(1, char(0x90 | channel)) + char(key) + char(velocity));
    add(tick + std::max<qint64>(length, 1), 2, QByteArray(1, char(0x80 | channel)) + char(key) + char(0));
  }
  void chord(qint64 tick, qint64 length, int root, bool minor, int velocity) {
    for (int step : {0, minor ? 3 : 4, 7}) note(kChords, tick, length, 60 + root + step, velocity);
  }

  QByteArray file() {
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    QByteArray track;
    qint64 at = 0;
    for (const Event& e : m_events) {
      writeVar(track, quint32(e.tick - at));
      at = e.tick;
      track += e.bytes;
    }
    writeVar(track, kDivision);
    track += QByteArray("\xFF\x2F\x00", 3);
    QByteArray out("MThd");
    be32(out, 6);
    out += QByteArray("\x00\x00\x00\x01", 4);
    out += char(kDivision >> 8);
    out += char(kDivision & 0xFF);
    out += "MTrk";
    be32(out, quint32(track.size()));
    return out + track;
  }

 private:
  void add(qint64 tick, int order, QByteArray bytes) { m_events.push_back({tick, order, std::move(bytes)}); }
  static void writeVar(QByteArray& b, quint32 v) {
    QByteArray bytes(1, char(v & 0x7F));
    while (v >>= 7) bytes.prepend(char(0x80 | (v & 0x7F)));
    b += bytes;
  }
  static void be32(QByteArray& b, quint32 v) {
    for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
  }
  std::vector<Event> m_events;
};

// I - V - vi - IV in C, one chord a bar.
struct Harmony {
  int root;
  bool minor;
};
constexpr Harmony kProgression[] = {{0, false}, {7, false}, {9, true}, {5, false}};

}  // namespace

std::vector<DanceSong> danceCorpus(double seconds) {
  return {
      {QStringLiteral("straight90"), Groove::Straight, 90, seconds, 90},
      {QStringLiteral("straight112"), Groove::Straight, 112, seconds, 112},
      {QStringLiteral("straight128"), Groove::Straight, 128, seconds, 128},
      {QStringLiteral("straight150"), Groove::Straight, 150, seconds, 150},
      {QStringLiteral("swing132"), Groove::Swing, 132, seconds, 132},
      {QStringLiteral("waltz85"), Groove::Waltz, 85, seconds, 85},
      {QStringLiteral("waltz102"), Groove::Waltz, 102, seconds, 102},
      {QStringLiteral("waltz120"), Groove::Waltz, 120, seconds, 120},
      {QStringLiteral("boomchick124"), Groove::BoomChick, 124, seconds, 124},
      {QStringLiteral("kick126"), Groove::FourOnFloor, 126, seconds, 126},
      {QStringLiteral("intro118"), Groove::DrumlessIntro, 118, seconds, 118},
      // Two fifths in it steps to 126: the main body, most of the beats, is at 126.
      {QStringLiteral("step120"), Groove::TempoStep, 120, seconds * 1.25, 126},
  };
}

DanceSong danceSongNamed(const QString& name) {
  for (const DanceSong& song : danceCorpus()) {
    if (song.name == name) return song;
  }
  return {};
}

QByteArray danceMidi(const DanceSong& s) {
  Song song;
  const bool waltz = s.groove == Groove::Waltz;
  const int beatsPerBar = waltz ? 3 : 4;
  const qint64 q = kDivision, bar = q * beatsPerBar;
  // Whole bars for the length asked, the tempo step counted in.
  const int bars = std::max(4, int(s.seconds * s.bpm / 60.0 / beatsPerBar));
  const int stepBar = s.groove == Groove::TempoStep ? bars * 2 / 5 : -1;
  song.tempo(0, s.bpm);
  if (stepBar > 0) song.tempo(stepBar * bar, s.bpm * 1.05);

  const bool swing = s.groove == Groove::Swing;
  song.program(kBass, swing ? 32 : 33);   // acoustic or finger bass
  song.program(kChords, s.groove == Groove::BoomChick ? 25 : 0);  // steel guitar or piano
  song.program(kMelody, s.groove == Groove::BoomChick ? 40 : swing ? 65 : 73);  // fiddle, sax, flute
  const qint64 swung = q * 2 / 3;  // where a swung offbeat falls

  static const int melodyShape[] = {0, 2, 4, 2, 7, 4, 2, 0};
  for (int b = 0; b < bars; ++b) {
    const qint64 t0 = b * bar;
    const Harmony h = kProgression[b % 4];
    const int root = 36 + h.root;  // bass octave
    const bool drums = s.groove != Groove::BoomChick && !(s.groove == Groove::DrumlessIntro && b < 4);

    // Drums.
    if (drums) {
      for (int beat = 0; beat < beatsPerBar; ++beat) {
        const qint64 t = t0 + beat * q;
        switch (s.groove) {
          case Groove::Waltz:
            if (beat == 0) song.note(kDrums, t, q / 4, 36, 80);
            song.note(kDrums, t, q / 4, 42, beat == 0 ? 60 : 50);
            break;
          case Groove::Swing:
            song.note(kDrums, t, q / 4, 51, 85);
            if (beat % 2 == 1) {
              song.note(kDrums, t + swung, q / 4, 51, 65);
              song.note(kDrums, t, q / 4, 44, 70);
            } else {
              song.note(kDrums, t, q / 4, 36, 60);
            }
            break;
          case Groove::FourOnFloor:
            song.note(kDrums, t, q / 4, 36, 110);
            song.note(kDrums, t + q / 2, q / 4, 42, 70);
            break;
          default:  // the straight pop beat
            song.note(kDrums, t, q / 4, beat % 2 == 0 ? 36 : 38, beat % 2 == 0 ? 105 : 95);
            if (beat == 2 && b % 2 == 1) song.note(kDrums, t + q / 2, q / 4, 36, 80);
            song.note(kDrums, t, q / 4, 42, 75);
            song.note(kDrums, t + q / 2, q / 4, 42, 55);
            break;
        }
      }
    }

    // Bass and chords.
    switch (s.groove) {
      case Groove::Waltz:
        song.note(kBass, t0, q * 2, root, 95);
        song.chord(t0 + q, q * 3 / 4, h.root, h.minor, 60);
        song.chord(t0 + 2 * q, q * 3 / 4, h.root, h.minor, 55);
        break;
      case Groove::Swing:
        for (int beat = 0; beat < 4; ++beat) {
          static const int walk[] = {0, 4, 7, 9};
          song.note(kBass, t0 + beat * q, q * 9 / 10, root + walk[beat], 95);
        }
        song.chord(t0 + q, q / 3, h.root, h.minor, 60);
        song.chord(t0 + 3 * q, q / 3, h.root, h.minor, 60);
        break;
      case Groove::BoomChick:
        song.note(kBass, t0, q * 3 / 4, root, 105);
        song.note(kBass, t0 + 2 * q, q * 3 / 4, root + 7 - 12, 100);
        song.chord(t0 + q, q / 3, h.root, h.minor, 85);
        song.chord(t0 + 3 * q, q / 3, h.root, h.minor, 85);
        break;
      default:
        for (int e = 0; e < 8; ++e) song.note(kBass, t0 + e * q / 2, q * 2 / 5, root + (e == 7 ? 7 : 0), e % 2 ? 75 : 95);
        song.chord(t0, q * 2 - 20, h.root, h.minor, 55);
        song.chord(t0 + 2 * q, q * 2 - 20, h.root, h.minor, 50);
        break;
    }

    // Melody: a phrase of chord tones, one or two notes a beat.
    for (int beat = 0; beat < beatsPerBar; ++beat) {
      const int key = 72 + h.root % 12 + melodyShape[(b * beatsPerBar + beat) % 8] - (h.root > 5 ? 12 : 0);
      const qint64 t = t0 + beat * q;
      if (s.groove == Groove::BoomChick || (beat == 1 && !waltz)) {
        const qint64 off = swing ? swung : q / 2;
        song.note(kMelody, t, off - 10, key, 80);
        song.note(kMelody, t + off, q - off - 10, key + 2, 70);
      } else if (!(waltz && beat == 2)) {
        song.note(kMelody, t, (waltz && beat == 1 ? 2 * q : q) - 20, key, 78);
      }
    }
  }
  return song.file();
}

bool renderMidiToWav(const QString& midiPath, const QString& wavPath) {
  audio::TrackDecoder::Opening opening = audio::TrackDecoder::open(midiPath);
  if (!opening.decoder) return false;
  opening.decoder->waitUntilDecoded();
  const auto store = opening.decoder->store();
  std::vector<int16_t> samples(size_t(store->available()) * audio::kChannels);
  store->read(0, int(store->available()), samples.data());
  return writeWav(wavPath, samples);
}

QStringList danceFiles(const DanceSong& song, const QString& folder) {
  QDir().mkpath(folder);
  const QString base = QDir(folder).filePath(song.name);
  const QString mid = base + QStringLiteral(".mid"), wav = base + QStringLiteral(".wav"),
                mp3 = base + QStringLiteral(".mp3");
  if (!QFileInfo::exists(mp3)) {
    QFile f(mid);
    if (!f.open(QIODevice::WriteOnly) || f.write(danceMidi(song)) < 0) return {};
    f.close();
    if (!renderMidiToWav(mid, wav) || !wavToMp3(wav, mp3)) return {};
  }
  return {wav, mp3};
}

QString danceCacheFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

QString steadyToneWav(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("tone.wav"));
  if (!QFileInfo::exists(path) && !makeToneWav(path, 8, 440)) return {};
  return path;
}

QString noiseWav(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("noise.wav"));
  if (!QFileInfo::exists(path) &&
      !runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                       QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                       QStringLiteral("16"), path, QStringLiteral("synth"),
                                       QStringLiteral("8"), QStringLiteral("whitenoise"),
                                       QStringLiteral("vol"), QStringLiteral("0.3")})) {
    return {};
  }
  return path;
}

}  // namespace brv::test
