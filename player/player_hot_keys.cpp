/*
 * Turns key presses and releases into player actions. The filter reads a key event at the widget
 * where it starts, leaves text boxes what they type, and passes presses to playerKeyDown, which
 * sorts out modifier combinations before PlayerKey runs the main map, and releases to
 * PlayerReleaseKey, which ends a wind. A true result on this path consumes the key; false leaves
 * it to the focused control. The map decides by the shared player state and by whether a playlist
 * has started.
 */
#include "player/player_hot_keys.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/frame_state.h"
#include "interfaces/audio/audio_player.h"
#include "player/frm_player.h"
#include "player/playback_control.h"
#include "player/loop_points.h"
#include "player/player_neighbours.h"
#include "player/player_state.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextEdit>

namespace brv {

void openAddSongMenu(QWidget* focus) {
  QWidget* w = focus ? focus : QApplication::activeWindow();
  QMainWindow* main = nullptr;
  for (; w && !main; w = w->parentWidget()) main = qobject_cast<QMainWindow*>(w);
  if (!main) {
    // No main window among the parents: a visible top-level one is taken, the last found if there
    // are several.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* m = qobject_cast<QMainWindow*>(top); m && m->isVisible()) main = m;
    }
  }
  if (!main || !main->menuBar()) return;
  for (QAction* a : main->menuBar()->actions()) {
    if (a->isVisible() && a->isEnabled() && a->text().contains(QStringLiteral("&A"), Qt::CaseInsensitive)) {
      main->menuBar()->setActiveAction(a);
      return;
    }
  }
}

PlayerHotKeys& PlayerHotKeys::instance() {
  static PlayerHotKeys* keys = new PlayerHotKeys;  // lives as long as the application
  return *keys;
}

void PlayerHotKeys::setPlayer(frmPlayer* player) {
  m_player = player;
  // The filter goes in once, with the first player set while an application object exists. Setting
  // null later leaves it installed, and eventFilter then lets everything through.
  if (player && !m_installed && qApp) {
    qApp->installEventFilter(this);
    m_installed = true;
  }
}

void PlayerHotKeys::addRelayWindow(QWidget* window) { m_relays.append(window); }

bool PlayerHotKeys::inPlayerWindow(const QWidget* w) const {
  if (!m_player || !w) return false;
  const QWidget* frame = m_player->frameWindow();
  return w == frame || frame->isAncestorOf(w);
}

bool PlayerHotKeys::inRelayWindow(const QWidget* w) const {
  for (const auto& relay : m_relays) {
    // A relay window that was destroyed leaves a null entry in the list, skipped here.
    if (relay && w && (w == relay || relay->isAncestorOf(w))) return true;
  }
  return false;
}

bool PlayerHotKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  if (!m_player) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // A key event travels up from the focused widget to its parents; it is read once, where
  // it starts.
  QWidget* focus = QApplication::focusWidget();
  if (!w || (focus ? w != focus : !w->isWindow())) return false;
  const bool inPlayer = inPlayerWindow(w);
  if (!inPlayer && !inRelayWindow(w)) return false;

  auto* key = static_cast<QKeyEvent*>(event);
  const int code = windowsKeyCode(key);
  if (code == 0) return false;
  const int shift = modifierMask(key->modifiers());
  const bool loopBox = w == m_player->mebLoop[0] || w == m_player->mebLoop[1];
  // Keys that type or edit text stay with a text box; the hidden focus box only feeds the map.
  if (isTextEntry(w) && w != m_player->Text1 && !loopBox) {
    // Shift alone still counts as typing: in a text box Shift+T enters a letter, while Ctrl+T or
    // F7 goes on to the player.
    const bool command = (shift & (vk::CtrlMask | vk::AltMask)) || (code >= vk::F1 && code <= vk::F12);
    if (!command) return false;
  }
  if (event->type() == QEvent::KeyRelease) {
    // A held key sends repeated releases. Those of the arrows are swallowed without ending the
    // wind, so only the real release reaches PlayerReleaseKey.
    if (key->isAutoRepeat()) return code == vk::Left || code == vk::Right;
    return m_player->PlayerReleaseKey(code);
  }
  return m_player->playerKeyDown(code, shift);
}

// ---- The key map of the player window ----

bool frmPlayer::playerKeyDown(int keyCode, int shift) {
  // A modifier changes what some letters do: P alone pauses or resumes, Ctrl+P focuses the pitch
  // slider. Keys without a case below keep their plain action, so Shift+F7 still toggles the loop.
  if (shift == 0) return PlayerKey(keyCode, shift);
  switch (keyCode) {
    case vk::Shift: return false;
    case 'T': sldTempo->setFocus(); return true;
    case 'P': sldPitch->setFocus(); return true;
    case 'V': sldVolume->setFocus(); return true;
    case 'B': if (playerNeighbours().showBreakTimer) playerNeighbours().showBreakTimer();
      return true;
    case 'F':
    case 'R': Text1->setFocus(); return true;
    case 'Q':
      if (playerNeighbours().raiseDocumentViewer) playerNeighbours().raiseDocumentViewer();
      return true;
    default: return PlayerKey(keyCode, shift);
  }
}

bool frmPlayer::PlayerKey(int keyCode, int shift) {
  QWidget* active = QApplication::focusWidget();
  // A focused loop box keeps its keys; only the modifier combinations answered in playerKeyDown
  // get past it.
  if (active == mebLoop[0] || active == mebLoop[1]) return false;
  PlayerState& s = playerState();
  const bool started = playlistStarted();
  const bool empty = s.gNoTrackLoaded && !started;
  auto stepSlider = [&](QSlider* slider, int delta) {
    if (!empty) slider->setValue(std::clamp(slider->value() + delta, slider->minimum(), slider->maximum()));
  };
  switch (keyCode) {
    case vk::Space:
    case vk::F2:
      if (empty) return true;
      if (started) {
        // Paused is tested before playing because a paused song still has gPlaying set; the other
        // order would stop it instead of resuming.
        if (s.gPaused) {
          UnPause();
        } else if (s.gPlaying) {
          StopTrack(true);
        } else if (playlistQueued()) {
          playerNeighbours().continuePlaylist();
        }
      } else if (s.gPaused) {
        UnPause();
      } else if (!s.gPlaying) {
        PlayLoadedTrack();
      } else {
        StopTrack(true);
      }
      return true;
    case 'P':
      if (s.gPaused) {
        UnPause();
      } else if (s.gPlaying) {
        Pause();
      }
      return true;
    case 'F': FadeSongOut(); return true;
    case vk::Right:
      // Key repeat sends more presses while the arrow is held; the flag lets only the first start
      // the wind.
      if (!s.gFF) StartFF();
      return true;
    case vk::Left:
      if (!s.gRew) StartRew();
      return true;
    case vk::Return: StopTheLoop(); return true;
    case vk::Back:
      if (s.gPlaying) {
        const qint32 p = mp3play1->GetCurrentPos();
        if (p > s.gLoopPts[0]) {
          ++m_control->LoopNum;
          // The jump counts as one more loop pass, corrected by the part not played. With a loop
          // from 10000 to 30000 and the position at 25000, LoopNum grows by 1 and LoopOffset by
          // -5000: 20000 less 5000 is the 15000 jumped back.
          m_control->LoopOffset += double(p - s.gLoopPts[1]);
          mp3play1->SeekSound(s.gLoopPts[0]);
        }
      }
      return true;
    case vk::Home:
      if (s.gPlaying) {
        mp3play1->SeekSound(0);
        m_control->LoopNum = 0;
        m_control->LoopOffset = 0;
      }
      return true;
    case vk::F3: stepSlider(sldTempo, -1); return true;
    case vk::F4: stepSlider(sldTempo, +1); return true;
    case vk::F5: stepSlider(sldPitch, -1); return true;
    case vk::F6: stepSlider(sldPitch, +1); return true;
    case 'E':
      // Only Shift+E, or E with Ctrl among its modifiers, toggles the loop; plain E and Alt+E stay
      // unanswered.
      if (shift != vk::ShiftMask && !(shift & vk::CtrlMask)) return false;
      [[fallthrough]];
    case vk::F7:
      if (!empty) chkUseLoop->setChecked(!chkUseLoop->isChecked());
      return true;
    case vk::F8:
    case vk::F9:
      if (!empty) {
        const int index = keyCode == vk::F8 ? 0 : 1;
        SetSld(index, loopPointFromPosition(s, index, mp3play1->GetCurrentPos()));
      }
      return true;
    case vk::F1:
      if (!empty && s.gPlaying) StopTrack(true);
      return true;
    case vk::F10: openAddSongMenu(QApplication::focusWidget()); return true;
    case vk::F11:
      cueSheetServices().ShowSheet(frameState().gInstructionsFile);
      return true;
    case vk::F12: if (playerNeighbours().showBreakTimer) playerNeighbours().showBreakTimer();
      return true;
    default: return false;
  }
}

bool frmPlayer::focusShownControl(int keyCode) {
  QWidget* frame = frameWindow();
  if (!frame || !frame->isVisible()) return false;
  // Other keys are turned away before the window is activated, so they can't pull the focus over.
  if (keyCode != 'T' && keyCode != 'P' && keyCode != 'V' && keyCode != 'F' && keyCode != 'R') return false;
  // The keyboard goes over to the player window, so that the control's own keys (the arrows
  // on a slider) reach it there.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  frame->activateWindow();
  switch (keyCode) {
    case 'T': sldTempo->setFocus(); return true;
    case 'P': sldPitch->setFocus(); return true;
    case 'V': sldVolume->setFocus(); return true;
    case 'F':
    case 'R': Text1->setFocus(); return true;
    default: return false;
  }
}

// Answers true only when a wind was really ended, unlike PlayerReleaseKey, which consumes arrow
// releases even with no wind running. It also ignores the focus, so a focused loop box doesn't
// keep the wind going.
bool frmPlayer::endHeldWind(int keyCode) {
  const PlayerState& s = playerState();
  if (keyCode == vk::Right && s.gFF) {
    StopFF();
    return true;
  }
  if (keyCode == vk::Left && s.gRew) {
    StopRew();
    return true;
  }
  return false;
}

bool frmPlayer::PlayerReleaseKey(int keyCode) {
  QWidget* active = QApplication::focusWidget();
  if (active == mebLoop[0] || active == mebLoop[1]) return false;
  const PlayerState& s = playerState();
  if (keyCode == vk::Right) {
    if (s.gFF) StopFF();
    return true;
  }
  if (keyCode == vk::Left) {
    if (s.gRew) StopRew();
    return true;
  }
  return false;
}

}  // namespace brv
