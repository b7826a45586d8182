#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace brv {

// How the player window uses this file:
// - Load: s = playerSettingsOf(window, sldVolume value, cmbTipTimer text); PlayerFileRead(&s);
//   applyPlayerSettings(window, s); then set sldVolume to s.volume (as a move of the slider)
//   and cmbTipTimer's text to s.tipTimerText.
// - Close request and "Save All Settings": SavePlayerData_1_3(gPlayerFile,
//   playerSettingsOf(...)); it throws BrvError on a failure.

// player.cfg: the player window's settings. Four versions:
//   v.1.3: "v.1.3", 32-bit left, top, 16-bit default volume, 2 zero bytes, 16-bit gEQShown,
//          gShowRemaining, 32-bit tip-timer minutes, 16-bit gSoundCard
//   v.1.2: "v.1.2", left, top, 32-bit volume slider, gEQShown, gShowRemaining
//   v.1.1: "v.1.1", left, top, 32-bit volume slider, gEQShown
//   v.1.0: fixed records 1 left, 2 top (32-bit)
// Only a "v.1.3" file sets the default volume, the tip timer and the sound card; the older
// readers leave them as they were.
struct PlayerSettings {
  qint32 left = 0;  // the player window, twips
  qint32 top = 0;
  qint32 volume = 0;         // sldVolume's value, 0 to 100
  qint16 defaultVolume = 0;  // gDefaultVolume: the volume of tracks whose own volume is 0
  bool eqShown = false;      // gEQShown
  bool showRemaining = false;  // gShowRemaining
  QString tipTimerText;      // cmbTipTimer's text: the minutes, "0" for 0
  qint16 soundCard = 0;      // gSoundCard

  static PlayerSettings builtIn();
  bool operator==(const PlayerSettings&) const = default;
};

QByteArray encodePlayerData_1_3(const PlayerSettings& s);  // fails on a tip timer not a number
QByteArray encodePlayerData_1_2(const PlayerSettings& s);
QByteArray encodePlayerData_1_1(const PlayerSettings& s);
QByteArray encodePlayerData_1_0(const PlayerSettings& s);

// Each reads over current the fields its version holds; throws BrvError for a short file or
// values out of range (a position beyond any screen, a volume outside 0 to 100).
PlayerSettings decodePlayerData_1_3(const QByteArray& bytes, const PlayerSettings& current);
PlayerSettings decodePlayerData_1_2(const QByteArray& bytes, const PlayerSettings& current);
PlayerSettings decodePlayerData_1_1(const QByteArray& bytes, const PlayerSettings& current);
PlayerSettings decodePlayerData_1_0(const QByteArray& bytes, const PlayerSettings& current);

// The writers replace the file whole. SavePlayerData_1_2 reports a failure as false; the
// others throw it to their caller.
bool SavePlayerData_1_3(const QString& path, const PlayerSettings& s);
bool SavePlayerData_1_2(const QString& path, const PlayerSettings& s);
bool SavePlayerData_1_1(const QString& path, const PlayerSettings& s);
bool SavePlayerData_1_0(const QString& path, const PlayerSettings& s);

// The readers read over *s; false when the file cannot be read or is damaged, *s unchanged.
bool LoadPlayerData_1_3(const QString& path, PlayerSettings* s);
bool LoadPlayerData_1_2(const QString& path, PlayerSettings* s);
bool LoadPlayerData_1_1(const QString& path, PlayerSettings* s);
bool LoadPlayerData_1_0(const QString& path, PlayerSettings* s);

struct PlayerFileReadResult {
  QString version;         // as probed; "v.X.X" for a damaged file
  bool damaged = false;    // the file was replaced by the shipped default's values
  bool builtIn = false;    // the default was damaged too: built-in values were taken
  bool rewritten = false;  // player.cfg was written in "v.1.3"
};

// Reads player.cfg (gPlayerFile) over *s, which holds the player's current values: nothing
// happens when the file is missing. An old version is read, left as an upgrade copy
// (player.1-0, .1-1, .1-2) in its own layout and rewritten as "v.1.3"; a damaged file shows
// "Player config file corrupted! Now reverting to the defaults.", takes "\default\player.cfg"
// (read in the "v.1.2" layout, then built-in values when that fails too) and is rewritten; a
// newer version is not read and is rewritten from the current values.
PlayerFileReadResult PlayerFileRead(PlayerSettings* s);

// The player window's part of the values: its place, sldVolume and cmbTipTimer's text. The
// player's program-wide values (gDefaultVolume, gEQShown, gShowRemaining, gSoundCard) are
// the player state's to fill in and take (withPlayerState, takePlayerSettings).
PlayerSettings playerSettingsOf(const QWidget* player, qint32 sliderVolume, const QString& tipTimerText);

// Moves the player window (a place on no screen gives way to the built-in one). The player
// window itself sets sldVolume (as a move of the slider) and cmbTipTimer's text.
void applyPlayerSettings(QWidget* player, const PlayerSettings& s);

}  // namespace brv
