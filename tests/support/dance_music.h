#pragma once

// Dance music of a known tempo for the audio tests and benchmarks: General-MIDI songs
// written note by note (drums on channel 10, bass, chords, a melody), rendered through the
// program's own MIDI path with the shipped SoundFont, or through FluidSynth with Debian's
// FluidR3, mastered with sox where asked, and encoded as WAV and MP3.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace brv::test {

enum class Groove {
  Straight,      // 4/4 pop: kick on 1 and 3, snare on 2 and 4, eighth hi-hats
  Swing,         // 4/4 with swung eighths on the ride and a walking bass
  Waltz,         // 3/4: bass on 1, chords on 2 and 3, a soft kick and hi-hat
  BoomChick,     // 2/4 hoedown feel: bass on 1 and 3, chords on 2 and 4, no drums
  FourOnFloor,   // a kick on every beat
  DrumlessIntro, // four bars of bass and chords before the drums come in
  TempoStep,     // the straight beat, 5 % faster from half-way
  PadWaltz,      // 3/4 under sustained string chords: bass on 1, a bowed melody, soft brushes
  DenseMix,      // a produced 4/4: kick, snare and clap, sixteenth hats, synth bass, pads, a lead
  FastDance,     // a produced four-on-the-floor: every beat a kick and an accent
};

// What the song is rendered with: the program's own MIDI path and SoundFont, or another
// General MIDI SoundFont, whose instruments sound otherwise.
enum class Font {
  Shipped,
  FluidR3,  // Debian's fluid-soundfont-gm
};

struct DanceSong {
  QString name;
  Groove groove = Groove::Straight;
  double bpm = 120;       // quarter notes per minute (at the start for a tempo step)
  double seconds = 24;    // about; whole bars are written
  int storedBpm = 120;    // the whole BPM the library must store
  Font font = Font::Shipped;
  bool produced = false;     // mastered like a record: reverb, bus compression, a limiter
  bool patterIntro = false;  // a caller talks over the first bars
};

// The corpus the BPM tests and the benchmark measure.
std::vector<DanceSong> danceCorpus(double seconds = 24);

// Music as records are made, in both SoundFonts: pad waltzes, dense mastered mixes, a fast
// dance track, a patter intro, and the plain corpus rendered with the other SoundFont.
std::vector<DanceSong> producedCorpus(double seconds = 24);

// The corpus song of that name.
DanceSong danceSongNamed(const QString& name);

// A standard MIDI file (format 0) of the song.
QByteArray danceMidi(const DanceSong& song);

// Renders a MIDI file through the program's own MIDI decoder into a 44.1 kHz stereo WAV.
bool renderMidiToWav(const QString& midiPath, const QString& wavPath);

// The song as WAV and MP3 in a folder, made once per folder: {wav, mp3}, empty on failure.
QStringList danceFiles(const DanceSong& song, const QString& folder);

// Makes the files of many songs at once, a few at a time side by side; false if one failed.
bool prepareDanceFiles(const std::vector<DanceSong>& songs, const QString& folder);

// A folder that lives as long as the test program, so that each song is rendered once.
QString danceCacheFolder();

// Sound that has no beat, as WAV files: twenty seconds of a steady tone, white noise (each
// seed its own, the same on every run) and silence, and a caller's patter spoken alone (about
// twenty seconds).
QString steadyToneWav(const QString& folder);
QString noiseWav(const QString& folder, quint32 seed = 1);
QString silenceWav(const QString& folder);
QString speechWav(const QString& folder);

}  // namespace brv::test
