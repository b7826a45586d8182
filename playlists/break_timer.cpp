/*
 * Runs a break countdown whose state lies in playlistState(). A press starts or ends the break,
 * depending on the button's caption. Start then waits in a nested event loop while tick updates
 * the display each second. End or an expired tick clears gBreakRunning; the waiting Start notices
 * this and calls afterBreak, so neither calls it itself.
 */
#include "playlists/break_timer.h"

#include "frame/error_report.h"
#include "interfaces/byte_io.h"
#include "interfaces/clock.h"
#include "interfaces/message_box.h"
#include "playlists/playlist_state.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <limits>

namespace brv {
namespace {

// Also serves as state: counting() compares the caption with this text, so the button must be
// created with exactly these words.
const QString kStart = QStringLiteral("Start Break Timer");
const QString kEnd = QStringLiteral("End Break Timer");

}  // namespace

QString breakTimeText(qint64 remainingSeconds) {
  const qint64 s = remainingSeconds % 60;
  return QString::number(remainingSeconds / 60) + QLatin1Char(':') +
         (s < 10 ? QStringLiteral("0") : QString()) + QString::number(s);
}

void styleBreakDisplay(QLabel* display, double pointSize) {
  display->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Small Fonts"));
  font.setPointSizeF(pointSize);
  font.setBold(true);
  display->setFont(font);
  QPalette p = display->palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::red);
  display->setPalette(p);
  // Without this the label would not paint its black Window colour.
  display->setAutoFillBackground(true);
}

BreakTimer::BreakTimer(QComboBox* minutes, QPushButton* button, QLabel* display, QObject* parent)
    : QObject(parent), m_minutes(minutes), m_button(button), m_display(display), m_timer(new QTimer(this)) {
  m_timer->setInterval(1000);
  connect(m_timer, &QTimer::timeout, this, &BreakTimer::tick);
  connect(m_minutes, &QComboBox::editTextChanged, this, [this](const QString& t) {
    if (!m_settingText) minutesChanged(t);
  });
  connect(m_minutes, &QComboBox::textActivated, this, &BreakTimer::minutesChanged);
  connect(m_button, &QPushButton::clicked, this, &BreakTimer::press);
}

void BreakTimer::fillList() {
  // Adding the first item puts "1" in the edit box; unguarded, that would overwrite gBreakMinutes
  // before it is restored below.
  m_settingText = true;
  m_minutes->clear();
  for (int m = 1; m <= 20; ++m) m_minutes->addItem(QString::number(m));
  m_settingText = false;
  m_minutes->setEditText(QString::number(playlistState().gBreakMinutes));
}

void BreakTimer::minutesChanged(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value)) {
    PrepareMsgBox();
    msgBox(QStringLiteral("This field must contain a numeric value"), MsgButtons::Ok, MsgIcon::None,
           QStringLiteral("Invalid Break Timer Value"));
    m_settingText = true;
    m_minutes->setEditText(QString());
    m_settingText = false;
    return;
  }
  const double limit = std::numeric_limits<qint32>::max();
  // Clamped first, because casting a double outside the qint32 range is undefined.
  playlistState().gBreakMinutes = static_cast<qint32>(roundHalfEven(std::clamp(value, -limit, limit)));
}

bool BreakTimer::counting() const { return m_button->text() != kStart; }

void BreakTimer::press() {
  if (onPress) onPress();
  if (counting()) {
    End();
  } else {
    Start();
  }
}

void BreakTimer::End() {
  PlaylistState& st = playlistState();
  m_button->setText(kStart);
  st.gBreakRunning = false;
  st.gBreakLength = 0;
  m_timer->stop();
  m_display->setText(QStringLiteral("0:00"));
  // A null start makes the next break's first tick set a new origin.
  st.gBreakStart = QDateTime();
}

void BreakTimer::Start() {
  PlaylistState& st = playlistState();
  bool ok = false;
  // Read from the box, not from the whole-number gBreakMinutes: "2.5" gives 150 seconds.
  const double minutes = m_minutes->currentText().trimmed().toDouble(&ok);
  // An empty or unreadable list text starts a break of no length.
  st.gBreakLength = ok && std::isfinite(minutes) ? minutes * 60.0 : 0.0;
  m_timer->start();
  st.gBreakRunning = true;
  if (onStart) onStart();
  // The break waits in an event loop of its own; everything else runs on meanwhile.
  QEventLoop wait;
  QTimer poll;
  poll.setInterval(50);
  // The flag is shared, so a break ended through another window's timer releases this wait too.
  connect(&poll, &QTimer::timeout, &wait, [&wait] {
    if (!playlistState().gBreakRunning) wait.quit();
  });
  poll.start();
  if (st.gBreakRunning) wait.exec();
  if (afterBreak) afterBreak();
}

void BreakTimer::tick() {
  if (!m_timer->isActive()) return;
  PlaylistState& st = playlistState();
  const QDateTime now = clock().now();
  // The first tick only sets the origin, so counting begins about a second after the start.
  if (st.gBreakStart.isNull()) {
    st.gBreakStart = now;
    return;
  }
  // Measured by the clock rather than by counting ticks, so late ticks do not lengthen the break.
  st.gBreakElapsed = st.gBreakStart.secsTo(now);
  const double remaining = st.gBreakLength - double(st.gBreakElapsed);
  // Zero is still shown: a 60-second break reads "0:00" at 60 elapsed and ends at 61.
  if (remaining < 0) {
    st.gBreakRunning = false;
    m_button->setText(kStart);
    // A break that ran out reads differently from one ended by hand ("0:00").
    m_display->setText(QStringLiteral("00:00"));
    st.gBreakStart = QDateTime();
    m_timer->stop();
    return;
  }
  m_button->setText(kEnd);
  m_display->setText(breakTimeText(std::llround(remaining)));
}

}  // namespace brv
