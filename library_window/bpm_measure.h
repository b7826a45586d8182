#pragma once

#include "interfaces/audio/audio_player.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace brv {

// The song editor's own audio-player control, used only to measure the BPM of a track.
// A measurement for the box reports through measured(); the one the editor's OK asks for
// reports through measuredForStore(), on the result or after a time limit, from the event
// loop: nothing waits for it on the stack.
class BpmMeasure final : public QObject {
  Q_OBJECT

 public:
  explicit BpmMeasure(QObject* parent = nullptr);
  ~BpmMeasure() override;

  // Once, when the editor is made: the output device of the player settings.
  void initialize(qint16 soundCard);

  // Starts measuring a track (its stored path) at its tempo; returns at once.
  void detect(const QString& storedPath, qint32 tempo);

  // Measures a track at its own speed for the editor's OK; measuredForStore tells the
  // result, 0 when no tempo was found or none came within the time limit.
  void measureForStore(const QString& storedPath);
  bool waiting() const { return m_waiting; }
  // Gives up the measurement for the OK: nothing is told, and its result, should it still
  // come, is dropped.
  void giveUp();

  // Releases the loaded track.
  void close();

  // How long measureForStore waits for its result, in milliseconds.
  void setWaitLimit(int ms) { m_waitLimit = ms; }
  int waitLimit() const { return m_waitLimit; }

 signals:
  void measured(qint16 bpm);
  void measuredForStore(qint16 bpm);

 private:
  void onDetected(float bpm);
  void endWait();

  std::unique_ptr<AudioPlayer> m_player;
  QTimer m_limit;
  bool m_waiting = false;
  bool m_givenUp = false;  // a result on its way belongs to a measurement given up
  int m_waitLimit = 30000;
};

}  // namespace brv
