#pragma once

#include "interfaces/audio/audio_player.h"
#include "interfaces/audio/mp3_frames.h"
#include "interfaces/audio/pcm_store.h"
#include "interfaces/audio/track_file.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brv::audio {

// Frames read again straight from where they lie in an uncompressed file, with no demuxer to
// seek or probe.
class FrameReader {
 public:
  virtual ~FrameReader() = default;
  // Frames [first, first + count) as interleaved samples; silence where the file no longer
  // holds them, and then false.
  virtual bool read(qint64 first, int count, int16_t* out) = 0;
};

// Where decoded frames come from: FFmpeg for every sound file, FluidSynth for MIDI.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Appends the next frames to the store: the number appended, 0 at the end of the sound,
  // -1 when the sound cannot be decoded any further.
  virtual int decodeSome(PcmStore& store) = 0;
  // What went wrong, for the trace, after decodeSome returned -1.
  virtual QString problem() const = 0;
  // The length the file announces, in frames at the store's rate (0 when it says nothing).
  virtual qint64 announcedFrames() const = 0;
  // Stored as plain samples: as big as the decoded sound.
  virtual bool uncompressed() const { return false; }
  // For a file whose frames lie at a fixed stride, a reader of them there; null otherwise.
  virtual std::unique_ptr<FrameReader> directReader() const { return {}; }
};

struct SourceOpening {
  std::unique_ptr<PcmSource> source;
  AudioError error = AudioOk;
  QString detail;  // for the trace
};

// Decodes a file opened at the load; the path only guides the guess of its format.
SourceOpening openFfmpegSource(std::shared_ptr<TrackFile> file, const QString& path, const std::atomic<bool>* cancel);
SourceOpening openMidiSource(const QString& path);
// The SoundFont MIDI files are played with; empty when it is not installed.
QString midiSoundFontPath();

// Decodes one file into a PcmStore: the first frames at once, so that playback can start,
// and the rest on its own thread. A place asked for before that decode gets there is
// decoded at once by a decoder of its own, while the rest fills in.
class TrackDecoder {
 public:
  struct Opening {
    std::unique_ptr<TrackDecoder> decoder;
    AudioError error = AudioOk;
    QString detail;
  };
  // Opens the file and decodes its beginning; a set `cancel` (shared with a caller that may
  // give up waiting, on another thread) stops the opening and the decode. Kept::Near keeps
  // in memory only what is near the store's readers, where the file can be decoded again
  // anywhere; Kept::All the whole decoded sound, for a reader that reads it as a whole.
  enum class Kept { All, Near };
  static Opening open(const QString& path, std::shared_ptr<std::atomic<bool>> cancel = {}, Kept kept = Kept::All);

  ~TrackDecoder();  // stops the decode
  TrackDecoder(const TrackDecoder&) = delete;
  TrackDecoder& operator=(const TrackDecoder&) = delete;

  std::shared_ptr<PcmStore> store() const { return m_store; }
  // The sound from this frame is wanted now (a seek): when it is not decoded yet, a second
  // decoder starts there. Returns at once.
  void prefer(qint64 frame);
  // Blocks until the whole file is decoded (tests and benchmarks).
  void waitUntilDecoded() const;
  // Set when the sound stopped before its announced end (a damaged or cut-short file).
  QString problem() const;
  // Set when the file failed a read after the load (cut short in place, a stick pulled out):
  // what was not in memory there plays as silence.
  QString fileProblem() const { return m_file ? m_file->problem() : QString(); }

 private:
  TrackDecoder() = default;
  void run();
  void fillFrom(qint64 frame);
  // A source that decodes from about keepFrom on (from the start for 0); null when it cannot.
  std::unique_ptr<PcmSource> openFrom(qint64 keepFrom);
  std::unique_ptr<PcmSource> startFrom(std::unique_ptr<PcmSource> opened, qint64 keepFrom);
  bool restart(PcmSource* source, qint64 keepFrom);
  std::shared_ptr<const Mp3Frames> mp3Frames();  // scanned once, on first use
  // Decodes again the chunks let go that a reader comes near, and lets go the far ones.
  void refillLoop();
  // Reads a chunk of an uncompressed file again into the store, unless another thread has.
  void readAgain(FrameReader& reader, int chunk);
  void writerDone();

  std::shared_ptr<PcmStore> m_store;
  std::unique_ptr<PcmSource> m_source;
  std::shared_ptr<TrackFile> m_file;    // the file as loaded, for every decoder of the track
  // Readers of an uncompressed file where its frames lie: the refill thread's, and a seek's.
  std::unique_ptr<FrameReader> m_direct;
  std::unique_ptr<FrameReader> m_seekReader;
  QString m_path;
  std::mutex m_framesMutex;
  std::shared_ptr<const Mp3Frames> m_mp3Frames;  // read by the first decoder that seeks
  bool m_mp3Scanned = false;
  bool m_mp3 = false;
  qint64 m_origin = 0;       // the stream time of frame 0, for decoders that seek
  bool m_canSeek = false;
  std::shared_ptr<std::atomic<bool>> m_cancel;
  std::thread m_thread;
  std::mutex m_writersMutex;
  int m_writers = 0;  // decoders still filling the store
  std::vector<std::thread> m_fillers;
  std::thread m_refiller;
  QString m_problem;  // written by the threads before the store is finished
};

}  // namespace brv::audio
