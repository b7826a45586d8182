/*
 * Composes dance songs of known tempo as MIDI from fixed drum, bass, chord and melody patterns and
 * turns them into WAV and MP3 files. A DanceSong passes through danceMidi, where a Song gathers
 * timed events, then sorts and serialises them. One of two renderers makes the sound, sox masters
 * it or mixes in speech where asked, and the MP3 is encoded last. Results are cached by file name
 * in the caller's folder and made only when absent, so names must tell songs apart. The parallel
 * workers share one speech file, which has to exist before they start. Failures come back as
 * false, an empty list or an empty path.
 */
#include "dance_music.h"

#include "interfaces/audio/track_decoder.h"
#include "tests/interfaces/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace brv::test {
namespace {

// 480 divides evenly into the halves, thirds and quarters of a beat used below (240, 160 and 120
// ticks), so the offbeats fall exactly on a tick.
constexpr int kDivision = 480;  // ticks per quarter note
// Channels count from zero here, so 9 is the General MIDI drum channel 10, where the key picks a
// drum instead of a pitch.
constexpr int kDrums = 9, kBass = 1, kChords = 2, kMelody = 3;

// One MIDI message at an absolute tick; the delta times that the format wants are worked out only
// when the file is written.
struct Event {
  qint64 tick;
  int order;  // at the same tick: tempo, programs, note offs, then note ons
  QByteArray bytes;
};

// Parts may be added in any order and may overlap, because the events are sorted when the file is
// asked for.
class Song {
 public:
  void tempo(qint64 tick, double bpm) {
    // MIDI stores tempo as microseconds per quarter note in three bytes, high byte first: 120 BPM
    // gives 500000, or 07 A1 20. Three bytes hold tempos down to about 3.6 BPM.
    const auto us = quint32(std::lround(60e6 / bpm));
    add(tick, 0, QByteArray("\xFF\x51\x03", 3) + char(us >> 16) + char((us >> 8) & 0xFF) + char(us & 0xFF));
  }
  // Order 1 at tick 0 puts the instrument choice ahead of the first notes, which would otherwise
  // sound with the channel's previous program.
  void program(int channel, int number) { add(0, 1, QByteArray(1, char(0xC0 | channel)) + char(number)); }
  void note(int channel, qint64 tick, qint64 length, int key, int velocity) {
    add(tick, 3, QByteArray(1, char(0x90 | channel)) + char(key) + char(velocity));
    // A length of at least one tick keeps the note off behind its own note on. At the same tick
    // the off would sort first and the note would be left sounding.
    add(tick + std::max<qint64>(length, 1), 2, QByteArray(1, char(0x80 | channel)) + char(key) + char(0));
  }
  void chord(qint64 tick, qint64 length, int root, bool minor, int velocity) {
    // The root is given in semitones above middle C (key 60): root 9 with a minor third gives 69,
    // 72 and 76, the notes A, C and E.
    for (int step : {0, minor ? 3 : 4, 7}) note(kChords, tick, length, 60 + root + step, velocity);
  }

  QByteArray file() {
    // The stable sort keeps events that share a tick and an order in the sequence they were added.
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    QByteArray track;
    qint64 at = 0;
    for (const Event& e : m_events) {
      // Each event is preceded by the ticks since the one before it; the sort guarantees that this
      // difference is not negative.
      writeVar(track, quint32(e.tick - at));
      at = e.tick;
      track += e.bytes;
    }
    // Delta time of the end-of-track event: the track runs on for one quarter note after its last
    // event.
    writeVar(track, kDivision);
    // The length is passed because the bytes include a zero, at which a plain C string would end.
    track += QByteArray("\xFF\x2F\x00", 3);
    QByteArray out("MThd");
    be32(out, 6);
    // Format 0 with one track, each a big-endian 16-bit number; the division that follows
    // completes the six header bytes.
    out += QByteArray("\x00\x00\x00\x01", 4);
    out += char(kDivision >> 8);
    out += char(kDivision & 0xFF);
    out += "MTrk";
    be32(out, quint32(track.size()));
    return out + track;
  }

 private:
  void add(qint64 tick, int order, QByteArray bytes) { m_events.push_back({tick, order, std::move(bytes)}); }
  // MIDI variable-length number: seven bits a byte, highest group first, with the top bit set on
  // each byte but the last. 480 becomes 83 60, and 0 is still written as one byte.
  static void writeVar(QByteArray& b, quint32 v) {
    QByteArray bytes(1, char(v & 0x7F));
    while (v >>= 7) bytes.prepend(char(0x80 | (v & 0x7F)));
    b += bytes;
  }
  // Chunk lengths are big-endian in MIDI files whatever the byte order of the machine, so the
  // bytes are shifted out one by one.
  static void be32(QByteArray& b, quint32 v) {
    for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
  }
  std::vector<Event> m_events;
};

// I - V - vi - IV in C, one chord a bar.
struct Harmony {
  // Semitones above C: 7 is G, 9 is A and 5 is F.
  int root;
  bool minor;
};
constexpr Harmony kProgression[] = {{0, false}, {7, false}, {9, true}, {5, false}};

// Semitones above the melody's root, repeated after eight steps.
constexpr int kMelodyShape[] = {0, 2, 4, 2, 7, 4, 2, 0};

int melodyKey(const Harmony& h, int step) {
  // Roots above F drop an octave, which holds the tune between keys 67 and 84 instead of letting
  // it leap with the chord. G at step 4 gives 72 + 7 + 7 - 12 = 74. The step must not be negative,
  // as it indexes the table through a remainder.
  return 72 + h.root % 12 + kMelodyShape[step % 8] - (h.root > 5 ? 12 : 0);
}

// Strings hold each bar's chord from downbeat to downbeat; only the bass, a soft kick on 1
// and a pedal hi-hat on 2 and 3 mark the beats under a bowed melody.
void padWaltz(Song& song, int bars) {
  const qint64 q = kDivision, bar = 3 * q;
  song.program(kBass, 32);    // acoustic bass
  song.program(kChords, 48);  // string ensemble
  song.program(kMelody, 40);  // violin
  for (int b = 0; b < bars; ++b) {
    const qint64 t0 = b * bar;
    const Harmony h = kProgression[b % 4];
    song.note(kDrums, t0, q / 4, 36, 55);
    song.note(kDrums, t0 + q, q / 4, 44, 40);
    song.note(kDrums, t0 + 2 * q, q / 4, 44, 35);
    song.note(kBass, t0, q * 2, 36 + h.root, 90);
    // The chord ends on the very tick where the next one starts. C and G share key 67, so the note
    // off has to sort before the new note on, or the held key would be cut short.
    song.chord(t0, bar, h.root, h.minor, 72);
    song.note(kChords, t0, bar, 48 + h.root, 60);
    if (b % 2 == 0) {
      // Stopping ten ticks early separates the melody notes. Even bars have a half note and a
      // quarter, odd bars one note for the whole bar.
      song.note(kMelody, t0, 2 * q - 10, melodyKey(h, b), 80);
      song.note(kMelody, t0 + 2 * q, q - 10, melodyKey(h, b + 1), 70);
    } else {
      song.note(kMelody, t0, bar - 10, melodyKey(h, b), 78);
    }
  }
}

// A mix as dance records are produced: every part busy, the pads never still. Four on the
// floor puts a kick and a clap on every beat; otherwise kick and snare alternate under
// sixteenth hats, which make the double tempo as plain as the beat.
void denseMix(Song& song, int bars, bool fourOnFloor) {
  const qint64 q = kDivision, bar = 4 * q, sixteenth = q / 4;
  song.program(kBass, 38);    // synth bass
  song.program(kChords, 89);  // warm pad
  song.program(kMelody, 81);  // sawtooth lead
  for (int b = 0; b < bars; ++b) {
    const qint64 t0 = b * bar;
    const Harmony h = kProgression[b % 4];
    const int root = 36 + h.root;
    if (b % 4 == 0) song.note(kDrums, t0, q, 49, 100);  // crash
    for (int i = 0; i < 16; ++i) {
      // Three loudness levels mark the metre: 85 on the beat, 70 on the eighth between beats and
      // 55 on the remaining sixteenths.
      song.note(kDrums, t0 + i * sixteenth, sixteenth / 2, 42, i % 4 == 0 ? 85 : i % 2 == 0 ? 70 : 55);
    }
    for (int beat = 0; beat < 4; ++beat) {
      const qint64 t = t0 + beat * q;
      if (fourOnFloor) {
        song.note(kDrums, t, q / 4, 36, 120);
        // The clap lands on each beat but is louder on the second and fourth.
        song.note(kDrums, t, q / 4, 39, beat % 2 ? 100 : 80);
        song.note(kDrums, t + q / 2, q / 4, 46, 75);  // open hat on the off-beat
        // The bass plays between the kicks and takes the fifth after the last beat: over C the bar
        // runs 36, 36, 36, 43.
        song.note(kBass, t + q / 2, q / 2 - 20, root + (beat == 3 ? 7 : 0), 105);
      } else {
        if (beat % 2 == 0) {
          song.note(kDrums, t, q / 4, 36, 118);
        } else {
          song.note(kDrums, t, q / 4, 38, 110);
          song.note(kDrums, t, q / 4, 39, 90);
        }
        // An extra kick half a beat after the second beat breaks the plain kick and snare
        // alternation.
        if (beat == 1) song.note(kDrums, t + q / 2, q / 4, 36, 95);
        song.note(kBass, t, q / 2 - 20, root, 105);
        song.note(kBass, t + q / 2, q / 2 - 20, root + 12, 90);
      }
    }
    song.chord(t0, bar, h.root, h.minor, 70);
    song.note(kChords, t0, bar, 48 + h.root, 62);
    // A syncopated lead on eighths 0, 3, 4 and 6.
    for (int e : {0, 3, 4, 6}) song.note(kMelody, t0 + e * q / 2, q / 2 - 10, melodyKey(h, b * 4 + e), 88);
  }
}

// Sox, quiet, the same bytes on every run (-R: no dither seeded from the clock).
bool sox(const QStringList& args) { return runTool(QStringLiteral("sox"), QStringList{QStringLiteral("-R")} + args); }

// A MIDI file through FluidSynth with the SoundFont given, as the program renders it.
bool renderMidiWithFont(const QString& midiPath, const QString& font, const QString& wavPath) {
  // FluidSynth's log handlers belong to the whole process and songs render on several threads, so
  // they are switched off exactly once.
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
  });
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 44100);
  // The player's clock follows the samples rendered instead of the system timer, so the loop can
  // run faster than real time without shifting the notes.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = synth ? new_fluid_player(synth) : nullptr;
  std::vector<int16_t> samples;
  // The chain stops at the first failure. Loading a SoundFont returns its id, which may be any
  // number from zero up, hence the different test.
  bool ok = player && fluid_synth_sfload(synth, QFile::encodeName(font).constData(), 1) >= 0 &&
            fluid_player_add(player, QFile::encodeName(midiPath).constData()) == FLUID_OK &&
            fluid_player_play(player) == FLUID_OK;
  constexpr int kBlock = 4096;
  // Room for 4096 frames of two channels each.
  std::vector<int16_t> block(size_t(kBlock) * 2);
  while (ok && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
    // Both channels go to the same buffer, left from index 0 and right from index 1 with a stride
    // of 2, which yields interleaved stereo. Rendering is also what moves the player towards its
    // end, so the loop depends on this call.
    ok = fluid_synth_write_s16(synth, kBlock, block.data(), 0, 2, block.data(), 1, 2) == FLUID_OK;
    samples.insert(samples.end(), block.begin(), block.end());
  }
  if (player) {
    // Teardown runs in reverse order of creation, since the player uses the synth and the synth
    // uses the settings.
    fluid_player_stop(player);
    delete_fluid_player(player);
  }
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return ok && !samples.empty() && writeWav(wavPath, samples);
}

// The caller's words, spoken by espeak-ng and made 44.1 kHz stereo like the music.
const char kPatter[] =
    "Welcome everybody, square your sets and get ready to dance. Bow to your partner, bow to "
    "your corner. Now all join hands and circle to the left, go around the ring, and when "
    "you get home you do a right and left grand. Meet your partner, promenade her home, and "
    "everybody listen: we start off nice and easy tonight, so keep your feet on the floor and "
    "your ears on the caller.";

}  // namespace

std::vector<DanceSong> producedCorpus(double seconds) {
  std::vector<DanceSong> out;
  for (const Font font : {Font::Shipped, Font::FluidR3}) {
    // The name becomes the file name, so the same song in the second SoundFont needs a suffix;
    // without it danceFiles would return the first font's recording.
    const QString suffix = font == Font::FluidR3 ? QStringLiteral("-fluidr3") : QString();
    auto add = [&](const char* name, Groove groove, double bpm, bool produced, bool patter = false) {
      out.push_back({QString::fromLatin1(name) + suffix, groove, bpm, seconds, int(std::lround(bpm)), font,
                     produced, patter});
    };
    for (double bpm : {88, 96, 104, 112}) {
      out.push_back({QStringLiteral("padwaltz%1").arg(bpm) + suffix, Groove::PadWaltz, bpm, seconds, int(bpm), font});
    }
    add("dense88", Groove::DenseMix, 88, true);
    add("dense118", Groove::DenseMix, 118, true);
    add("dense126", Groove::DenseMix, 126, true);
    add("dense134", Groove::DenseMix, 134, true);
    add("dense82", Groove::DenseMix, 82, true);
    add("fast160", Groove::FastDance, 160, true);
    add("fast172", Groove::FastDance, 172, true);
    add("patter124", Groove::Straight, 124, false, true);
  }
  // Each song is taken by value because its name and font are changed. The shipped-font versions
  // are left to danceCorpus itself.
  for (DanceSong song : danceCorpus(seconds)) {
    song.name += QStringLiteral("-fluidr3");
    song.font = Font::FluidR3;
    out.push_back(song);
  }
  return out;
}

// Fields left out of a row keep their defaults: the shipped SoundFont, no mastering and no spoken
// intro.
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
  // Searches the plain corpus at its default length, so names from producedCorpus are not found.
  // An unknown name gives a default DanceSong, recognisable by its empty name.
  for (const DanceSong& song : danceCorpus()) {
    if (song.name == name) return song;
  }
  return {};
}

QByteArray danceMidi(const DanceSong& s) {
  Song song;
  // Covers only the plain waltz; PadWaltz also has three beats a bar but is written by its own
  // function below.
  const bool waltz = s.groove == Groove::Waltz;
  const int beatsPerBar = waltz || s.groove == Groove::PadWaltz ? 3 : 4;
  const qint64 q = kDivision, bar = q * beatsPerBar;
  // Whole bars for the length asked, the tempo step counted in.
  const int bars = std::max(4, int(s.seconds * s.bpm / 60.0 / beatsPerBar));
  // The bar where the tempo rises, or -1 for none. With step120 at 30 seconds, 30 * 120 / 60 / 4
  // gives 15 bars, so the first 6 run at 120 and the other 9 at 126.
  const int stepBar = s.groove == Groove::TempoStep ? bars * 2 / 5 : -1;
  song.tempo(0, s.bpm);
  if (stepBar > 0) song.tempo(stepBar * bar, s.bpm * 1.05);
  // These grooves write their own instruments and parts, so they return before the shared patterns
  // below.
  if (s.groove == Groove::PadWaltz) {
    padWaltz(song, bars);
    return song.file();
  }
  if (s.groove == Groove::DenseMix || s.groove == Groove::FastDance) {
    denseMix(song, bars, s.groove == Groove::FastDance);
    return song.file();
  }

  const bool swing = s.groove == Groove::Swing;
  song.program(kBass, swing ? 32 : 33);   // acoustic or finger bass
  song.program(kChords, s.groove == Groove::BoomChick ? 25 : 0);  // steel guitar or piano
  song.program(kMelody, s.groove == Groove::BoomChick ? 40 : swing ? 65 : 73);  // fiddle, sax, flute
  // Two thirds of a beat, 320 ticks, where a straight offbeat falls at 240.
  const qint64 swung = q * 2 / 3;  // where a swung offbeat falls

  for (int b = 0; b < bars; ++b) {
    const qint64 t0 = b * bar;
    const Harmony h = kProgression[b % 4];
    const int root = 36 + h.root;  // bass octave
    // The intro is counted in bars, so a DrumlessIntro song of the minimum four bars has no drums
    // at all.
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
            // The second and fourth beats add the swung ride stroke and the pedal hi-hat; the
            // others get a soft kick.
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
          // Reached by Straight, TempoStep and DrumlessIntro once its drums have entered.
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
          // The steps are semitones above the bar's root: over C the bass walks 36, 40, 43, 45.
          song.note(kBass, t0 + beat * q, q * 9 / 10, root + walk[beat], 95);
        }
        song.chord(t0 + q, q / 3, h.root, h.minor, 60);
        song.chord(t0 + 3 * q, q / 3, h.root, h.minor, 60);
        break;
      case Groove::BoomChick:
        song.note(kBass, t0, q * 3 / 4, root, 105);
        // The fifth is taken below the root, so C alternates between 36 and 31.
        song.note(kBass, t0 + 2 * q, q * 3 / 4, root + 7 - 12, 100);
        song.chord(t0 + q, q / 3, h.root, h.minor, 85);
        song.chord(t0 + 3 * q, q / 3, h.root, h.minor, 85);
        break;
      default:
        // Eighth notes, stronger on the beat than off it; the last one moves to the fifth to lead
        // into the next bar.
        for (int e = 0; e < 8; ++e) song.note(kBass, t0 + e * q / 2, q * 2 / 5, root + (e == 7 ? 7 : 0), e % 2 ? 75 : 95);
        // The gap of 20 ticks lets the chord be struck afresh in the middle of the bar.
        song.chord(t0, q * 2 - 20, h.root, h.minor, 55);
        song.chord(t0 + 2 * q, q * 2 - 20, h.root, h.minor, 50);
        break;
    }

    // Melody: a phrase of chord tones, one or two notes a beat.
    for (int beat = 0; beat < beatsPerBar; ++beat) {
      // The step counts beats from the start of the song, so in a waltz the eight-step shape runs
      // across bar lines: bar 2, beat 1 is step 7.
      const int key = melodyKey(h, b * beatsPerBar + beat);
      const qint64 t = t0 + beat * q;
      if (s.groove == Groove::BoomChick || (beat == 1 && !waltz)) {
        const qint64 off = swing ? swung : q / 2;
        song.note(kMelody, t, off - 10, key, 80);
        // The second note fills what is left of the beat less a small gap: 150 ticks when swung,
        // 230 when straight.
        song.note(kMelody, t + off, q - off - 10, key + 2, 70);
      } else if (!(waltz && beat == 2)) {
        // In a waltz the note on beat 1 lasts two beats, which is why beat 2 writes nothing.
        song.note(kMelody, t, (waltz && beat == 1 ? 2 * q : q) - 20, key, 78);
      }
    }
  }
  return song.file();
}

bool renderMidiToWav(const QString& midiPath, const QString& wavPath) {
  audio::TrackDecoder::Opening opening = audio::TrackDecoder::open(midiPath);
  if (!opening.decoder) return false;
  // The wait has to come before the store is measured, because available() sizes the buffer and
  // sets how much is read.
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
  // The MP3 is made last and stands for the whole set; the WAV is not checked. Only the name
  // identifies a song, so another length under the same name needs another folder.
  if (!QFileInfo::exists(mp3)) {
    QFile f(mid);
    if (!f.open(QIODevice::WriteOnly) || f.write(danceMidi(song)) < 0) return {};
    // Closing flushes the MIDI data to disk before a renderer opens the file by its path.
    f.close();
    // Where sox still has to produce the final WAV, the render gets a name of its own, since sox
    // cannot read and write the same file.
    const QString rendered = song.produced || song.patterIntro ? base + QStringLiteral("-raw.wav") : wav;
    const bool made = song.font == Font::FluidR3
                          ? renderMidiWithFont(mid, QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"), rendered)
                          : renderMidiToWav(mid, rendered);
    if (!made) return {};
    // Mastered: room reverb, a fast bus compressor (about 2.5:1 above -30 dB) and a limiter
    // that brings the loudest peak to full scale.
    if (song.produced && !sox({rendered, wav, QStringLiteral("reverb"), QStringLiteral("40"),
                               QStringLiteral("compand"), QStringLiteral("0.002,0.1"),
                               QStringLiteral("6:-70,-60,-30,-16,-10,-9,0,-6"), QStringLiteral("0"),
                               QStringLiteral("-90"), QStringLiteral("gain"), QStringLiteral("-l"),
                               QStringLiteral("4"), QStringLiteral("gain"), QStringLiteral("-n"),
                               QStringLiteral("-0.3")})) {
      return {};
    }
    // The caller talks over the first ten seconds, above the music.
    if (song.patterIntro) {
      // The voice is mixed at full level over music lowered to 0.6, and the closing trim limits
      // the result to the song's nominal length.
      const QString speech = speechWav(folder), intro = base + QStringLiteral("-patter.wav");
      if (speech.isEmpty() || !sox({speech, intro, QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("10")}) ||
          !sox({QStringLiteral("-m"), QStringLiteral("-v"), QStringLiteral("1.0"), intro,
                                    QStringLiteral("-v"), QStringLiteral("0.6"), rendered, wav,
                                    QStringLiteral("trim"), QStringLiteral("0"),
                                    QString::number(song.seconds)})) {
        return {};
      }
    }
    if (!wavToMp3(wav, mp3)) return {};
  }
  return {wav, mp3};
}

bool prepareDanceFiles(const std::vector<DanceSong>& songs, const QString& folder) {
  QDir().mkpath(folder);
  // Making the speech here, before any thread starts, means the workers find it on disk instead of
  // writing the same file at once.
  if (speechWav(folder).isEmpty()) return false;  // shared by the songs with a patter intro
  // Hands out the song indexes: each increment is atomic, so no two workers get the same song.
  // Songs with equal names would still collide on their files.
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  std::vector<std::thread> workers;
  // Half the hardware threads, from one to six: 16 threads give 6 workers, and an unknown count,
  // reported as 0, gives 1.
  const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u);
  for (unsigned w = 0; w < count; ++w) {
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < songs.size();) {
        // A failure is only noted, so the remaining songs are still made.
        if (danceFiles(songs[i], folder).size() != 2) ok = false;
      }
    });
  }
  // The workers hold references to the locals above, so they must finish before the function
  // returns.
  for (std::thread& t : workers) t.join();
  return ok;
}

QString danceCacheFolder() {
  // Created on the first call and deleted with its contents when the program exits normally.
  static QTemporaryDir dir;
  return dir.path();
}

QString steadyToneWav(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("tone.wav"));
  if (!QFileInfo::exists(path) && !makeToneWav(path, 20, 440)) return {};
  return path;
}

QString noiseWav(const QString& folder, quint32 seed) {
  // The seed is part of the name, so noises from different seeds can share a folder.
  const QString path = QDir(folder).filePath(QStringLiteral("noise-%1.wav").arg(seed));
  if (QFileInfo::exists(path)) return path;
  // White noise at three tenths of full scale from a xorshift generator: the same noise on every
  // run, so that a verdict on it never depends on the draw.
  std::vector<int16_t> samples(size_t(44100) * 2 * 20);
  // The seed must not be zero: xorshift maps zero to itself, and each sample would then be -9830.
  quint32 x = seed;
  for (int16_t& s : samples) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The upper 16 bits are centred on zero and scaled, giving samples from -9830 to 9830. Left
    // and right take successive draws, so the channels differ.
    s = int16_t((qint32(x >> 16) - 32768) * 3 / 10);
  }
  return writeWav(path, samples) ? path : QString();
}

QString silenceWav(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("silence.wav"));
  if (!QFileInfo::exists(path) && !writeWav(path, std::vector<int16_t>(size_t(44100) * 2 * 20, 0))) return {};
  return path;
}

QString speechWav(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("speech.wav"));
  if (QFileInfo::exists(path)) return path;
  // The raw speech has its own name because sox needs separate input and output files and the
  // check above looks for the converted one alone. The conversion matters to the intro mix, where
  // sox requires equal sample rates.
  const QString spoken = QDir(folder).filePath(QStringLiteral("speech-espeak.wav"));
  if (!runTool(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                             QStringLiteral("165"), QStringLiteral("-w"), spoken,
                                             QString::fromLatin1(kPatter)}) ||
      !sox({spoken, QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
            QStringLiteral("-b"), QStringLiteral("16"), path})) {
    return {};
  }
  return path;
}

}  // namespace brv::test
