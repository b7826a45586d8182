#pragma once

#include "interfaces/audio/audio_player.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QEventLoop;

namespace brv {

// The song editor's own audio-player control, used only to measure the BPM of a track.
// A measurement that nobody waits for reports through measured(); the one the editor's OK
// waits for runs in a nested event loop that ends on the result or after a time limit.
class BpmMeasure final : public QObject {
  Q_OBJECT

 public:
  explicit BpmMeasure(QObject* parent = nullptr);
  ~BpmMeasure() override;

  // Once, when the editor is made: the output device of the player settings.
  void initialize(qint16 soundCard);

  // Starts measuring a track (its stored path) at its tempo; returns at once.
  void detect(const QString& storedPath, qint32 tempo);

  // Measures a track at its own speed and waits for the result, at most the time limit;
  // 0 when no tempo was found or no result came in time.
  qint16 measureAndWait(const QString& storedPath);
  bool waiting() const { return m_waiting; }

  // Releases the loaded track.
  void close();

  // How long measureAndWait waits, in milliseconds.
  void setWaitLimit(int ms) { m_waitLimit = ms; }
  int waitLimit() const { return m_waitLimit; }

 signals:
  void measured(qint16 bpm);

 private:
  void onDetected(float bpm);

  std::unique_ptr<AudioPlayer> m_player;
  QPointer<QEventLoop> m_loop;
  bool m_waiting = false;
  qint16 m_result = 0;
  int m_waitLimit = 30000;
};

}  // namespace brv
