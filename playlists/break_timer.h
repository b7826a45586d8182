#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace brv {

// The countdown text of a remaining break in whole seconds: minutes, then two-digit seconds
// ("4:05", "0:59", "75:00").
QString breakTimeText(qint64 remainingSeconds);

// The countdown display's look: red bold figures on black, centred.
void styleBreakDisplay(QLabel* display, double pointSize);

// The break timer of one window over the window's own controls: the minutes list, the
// Start/End button and the countdown display. The three windows that carry one share the
// break state of the playlists.
class BreakTimer : public QObject {
  Q_OBJECT
 public:
  BreakTimer(QComboBox* minutes, QPushButton* button, QLabel* display, QObject* parent);

  // Runs after a break has ended (its time ran out, or End was pressed).
  std::function<void()> afterBreak;
  // Runs first on every press of the button (a playlist window hands its focus on).
  std::function<void()> onPress;
  // Runs when a break starts, before its wait.
  std::function<void()> onStart;

  // The list's items "1" to "20" and the text of the last minutes entered.
  void fillList();
  void minutesChanged(const QString& text);
  void press();
  void End();
  void tick();
  bool counting() const;
  QTimer* timer() const { return m_timer; }

 private:
  void Start();

  QComboBox* m_minutes;
  QPushButton* m_button;
  QLabel* m_display;
  QTimer* m_timer;
  bool m_settingText = false;
};

}  // namespace brv
