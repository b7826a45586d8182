#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace brv {

class AudioPlayer;
class BreakTimer;

// The stand-alone break timer: a break that ends with a sound.
class frmBreakTimer : public QWidget {
  Q_OBJECT
 public:
  explicit frmBreakTimer(QWidget* parent = nullptr);
  ~frmBreakTimer() override;

  QComboBox* cmbBreakTimer;
  QLabel* Label3;
  QLabel* lblTime;
  QPushButton* cmdBreak;
  BreakTimer* breakTimer() const { return m_break; }
  AudioPlayer* audio() const { return m_audio.get(); }

 private:
  BreakTimer* m_break;
  std::unique_ptr<AudioPlayer> m_audio;
};

// Shows the break timer, not modal; it is made on first showing.
frmBreakTimer* showBreakTimerWindow();

}  // namespace brv
