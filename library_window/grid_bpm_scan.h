#pragma once

#include <QWidget>

#include <memory>

namespace brv {

class AudioPlayer;

// The library window's BPM scan: its audio control and where a scan stands.
struct BpmScanData {
  BpmScanData();
  ~BpmScanData();
  std::unique_ptr<AudioPlayer> player;  // mp3SongGridLoader
  bool StopDetection = false;  // Cancel: no further song starts
  bool scanning = false;
  bool closing = false;        // the window goes: a wait in progress ends at once
  qint16 meterPos = 0;         // carried on from song to song, 0 to 99
  int passes = 3000;           // passes without a result before a song is given up
  int passMs = 10;             // the longest wait of one pass
};

// The BPM a measurement reports, as the library stores it: the integer nearest to bpm, a half
// going to the even integer (128.0 gives 128, 120.5 gives 120, 121.5 gives 122). The detector
// reads true, so nothing is added before rounding.
qint16 bpmResultOf(float bpm);

// The scan's activity meter: a blue box that moves one step each wait pass, 0 to 99 and
// round again, in a scale 110 steps wide.
class BpmMeter final : public QWidget {
  Q_OBJECT

 public:
  explicit BpmMeter(QWidget* parent = nullptr);
  void setPosition(int position);
  int position() const { return m_position; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_position = 0;
};

}  // namespace brv
