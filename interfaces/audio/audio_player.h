#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace brv {

// Codes that LastError gives after a failed operation; the windows append them to their
// trace lines after " | ampErr:".
enum AudioError : qint32 {
  AudioOk = 0,
  AudioFileNotFound = 1,       // no such file, or not a regular file
  AudioFileEmpty = 2,          // the file holds no bytes
  AudioUnknownFormat = 3,      // no demuxer recognises the file
  AudioNoAudioStream = 4,      // a recognised file without sound in it
  AudioUndecodable = 5,        // the sound could not be decoded (damaged or cut short)
  AudioNoSoundFont = 6,        // a MIDI file, and the General MIDI SoundFont is missing
  AudioNothingLoaded = 7,      // the operation needs a loaded song
  AudioBadArgument = 8,        // a value outside its range (it was limited)
  AudioDeviceFailed = 9,       // the chosen output failed; playback went on elsewhere
  AudioTooLong = 10,           // the track is longer than the engine keeps in memory
};

// The position being heard, with the number of loop jumps heard since the instance was made.
struct PlayPoint {
  qint32 ms = 0;
  quint32 loopJumps = 0;
};

// Which window an instance serves; the engine keeps the BPM instances light.
enum class AudioUse { Player, BpmOnly, DeviceList };

// The program's audio-player control: one loaded song, played on one output device, with
// tempo, pitch, volume, a ten-band equalizer and BPM detection. Every call is made on the
// user-interface thread and returns at once; positions and lengths are in milliseconds of
// the track's own time, whatever the tempo. Settings (tempo, pitch, volume, equalizer) stay
// in force across loads, stops and closes.
//
// SoundDone and BpmDetected arrive queued on the user-interface thread. An end of song that
// a later seek, stop, load or close made stale is dropped, and so is a BPM result for a file
// that is no longer loaded.
class AudioPlayer : public QObject {
  Q_OBJECT

 public:
  explicit AudioPlayer(QObject* parent = nullptr) : QObject(parent) {}
  ~AudioPlayer() override = default;

  // Chooses the output device (0 = the system default). A device that cannot be used falls
  // back to the default and then to a silent output; the result is 0 unless the engine
  // itself cannot run.
  virtual qint32 InitializePlayers(qint16 soundCard) = 0;

  // Loads a file, releasing the one loaded before; returns -1 on failure (see LastError).
  // It returns as soon as playback can start; the rest decodes behind it.
  virtual qint32 LoadSound(const QString& path) = 0;
  // The same load without waiting for it: the file is opened elsewhere, and SoundLoaded
  // brings LoadSound's result on this thread. A later load or a close voids it (no
  // SoundLoaded then). An instance that loads at once answers inside the call.
  virtual void BeginLoadSound(const QString& path) { emit SoundLoaded(LoadSound(path)); }
  // A load begun is still on its way.
  virtual bool loadPending() const { return false; }
  virtual void PlaySound() = 0;   // from the current position
  virtual void PauseSound() = 0;  // holds the position
  virtual void StopSound() = 0;   // back to 0
  virtual void SeekSound(qint32 ms) = 0;
  virtual void CloseSound() = 0;  // releases the loaded song
  virtual qint32 GetLoadedState() const = 0;  // above 0 while a song is loaded
  virtual qint32 GetCurrentPos() const = 0;   // the position being heard, in ms
  virtual qint32 GetSoundDuration() const = 0;  // length in ms, 0 when nothing is loaded
  // Both read at one moment, so that a jump and the position after it come together.
  virtual PlayPoint GetPlayPoint() const = 0;

  // The loop section, in effect at once: while on, playback that reaches the end goes on at
  // the start without a gap, on the audio thread itself, whatever this thread is doing; the
  // last sound before the jump is the end and the first after it the start. A position
  // already past the end (a seek) plays on.
  virtual void SetLoopRegion(qint32 startMs, qint32 endMs, bool on) = 0;

  virtual qint32 SetPlayerVolume(qint16 volume) = 0;  // 0 to 100; below 0 = failure
  virtual qint16 GetPlayerVolume() const = 0;
  virtual void SetTempoPerc(float percent) = 0;  // speed without pitch
  virtual void SetPitch(qint16 steps) = 0;       // a fifth of a semitone per step
  // Puts a peaking band in place (add true) or takes it away; width in semitones.
  virtual void SetEqualizerBand(qint16 band, qint32 hz, qint16 width, bool add) = 0;
  virtual void SetEqualizerBandGain(qint16 band, qint16 gainDb) = 0;

  virtual void BpmMeasureSwitch(qint32 after) = 0;
  // Measures the loaded song in the background; the result, scaled by the tempo set, comes
  // as BpmDetected (0 when no tempo was found).
  virtual void RequestBpmDetection() = 0;

  virtual qint16 GetOutputDevicesCount() const = 0;
  virtual QString GetOutputDeviceDesc(qint16 device) const = 0;
  virtual void ChangePlayerOutputDevice(qint16 device) = 0;

  virtual qint32 LastError() const = 0;

  // Where the sound goes: the line of the device list in use, or -1 before an output is
  // open and while the song plays silently because no sound device could be used. The
  // silent output asked for (a machine without sound) is no fallback.
  virtual qint16 outputDeviceInUse() const { return -1; }
  virtual bool silentFallback() const { return false; }

 signals:
  void SoundDone();
  void SoundLoaded(qint32 result);
  void BpmDetected(float bpm);
  // An output was opened, or playback moved to another one.
  void outputChanged();
};

}  // namespace brv
