/*
 * Encodes and decodes the player's settings in four file layouts and brings an older or damaged
 * file up to "v.1.3" at load. PlayerFileRead probes the version, runs the matching reader over the
 * caller's settings, falls back on the default file and then on built-in values, and rewrites the
 * file. The decoders fill a copy and check it before returning it. Failures travel as BrvError,
 * which loadWith turns into false and the numbered steps of PlayerFileRead keep for a trace line.
 */
#include "frame/player_settings.h"

#include "frame/error_context.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/session_end.h"
#include "frame/settings_files.h"
#include "frame/trace_log.h"
#include "frame/window_geometry.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"

#include <QWidget>

#include <limits>

namespace brv {
namespace {

void checkPosition(const PlayerSettings& s) {
  checkCoordinate(s.left);
  checkCoordinate(s.top);
}

qint32 checkedVolume(qint32 volume) {
  if (volume < 0 || volume > 100) raiseError(BrvError::InvalidCall, QStringLiteral("volume out of range"));
  return volume;
}

// The tip-timer text as minutes: 0 when empty, else a 16-bit number.
qint16 tipTimerMinutes(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok) raiseError(BrvError::TypeMismatch);
  const qint64 minutes = roundHalfEven(value);
  // The range is tested on the 64-bit value, so a text of "40000" raises Overflow instead of
  // wrapping in the cast below.
  if (minutes < std::numeric_limits<qint16>::min() || minutes > std::numeric_limits<qint16>::max()) {
    raiseError(BrvError::Overflow);
  }
  return static_cast<qint16>(minutes);
}

// The fields "v.1.1" and "v.1.2" share, after the version text.
void readOlderHead(ByteReader& in, PlayerSettings* s) {
  // Positions count from 1: the version text fills 1 to 5, so left starts at 6, top at 10 and the
  // volume at 14.
  in.seekPosition(6);
  s->left = in.i32();
  s->top = in.i32();
  s->volume = in.i32();
  s->eqShown = in.i16() != 0;
}

// decode takes *s as the current values and returns a new object, so the assignment is reached
// only when reading and checking have both succeeded. A BrvError from either leaves *s untouched.
template <class Decode>
bool loadWith(const QString& path, PlayerSettings* s, Decode decode) {
  try {
    *s = decode(readSettingsFile(path), *s);
    return true;
  } catch (const BrvError&) {
    return false;
  }
}

void saveWith(const QString& path, const QByteArray& bytes) { writeSettingsFile(path, bytes); }

}  // namespace

// Fields not set here keep the struct's initial values: both flags false and sound card 0.
PlayerSettings PlayerSettings::builtIn() {
  PlayerSettings s;
  s.left = 12450;  // beside the library grid in the main window
  s.top = 150;
  s.volume = 100;
  s.defaultVolume = 100;
  s.tipTimerText = QStringLiteral("0");
  return s;
}

QByteArray encodePlayerData_1_3(const PlayerSettings& s) {
  ByteWriter out;
  // The slider's volume is not stored in this layout, only the default volume. The two zero bytes
  // fill its 16 bits out to the 32 that decodePlayerData_1_3 reads at this place.
  out.fixedText(QStringLiteral("v.1.3"), 5).i32(s.left).i32(s.top).i16(s.defaultVolume).zeros(2);
  out.i16(storedBool(s.eqShown)).i16(storedBool(s.showRemaining)).i32(tipTimerMinutes(s.tipTimerText));
  out.i16(s.soundCard);
  return out.data();
}

QByteArray encodePlayerData_1_2(const PlayerSettings& s) {
  ByteWriter out;
  out.fixedText(QStringLiteral("v.1.2"), 5).i32(s.left).i32(s.top).i32(s.volume);
  out.i16(storedBool(s.eqShown)).i16(storedBool(s.showRemaining));
  return out.data();
}

QByteArray encodePlayerData_1_1(const PlayerSettings& s) {
  ByteWriter out;
  out.fixedText(QStringLiteral("v.1.1"), 5).i32(s.left).i32(s.top).i32(s.volume).i16(storedBool(s.eqShown));
  return out.data();
}

QByteArray encodePlayerData_1_0(const PlayerSettings& s) {
  // This layout has no version text; the order of the calls is the record number that
  // decodePlayerData_1_0 asks for, 1 for left and 2 for top.
  RecordWriter out;
  out.i32(s.left).i32(s.top);
  return out.data();
}

PlayerSettings decodePlayerData_1_3(const QByteArray& bytes, const PlayerSettings& current) {
  ByteReader in(bytes);
  in.seekPosition(6);
  PlayerSettings s = current;
  s.left = in.i32();
  s.top = in.i32();
  const qint32 volume = in.i32();  // bytes 14 to 17 together, the two zero bytes included
  s.eqShown = in.i16() != 0;
  s.showRemaining = in.i16() != 0;
  const qint32 minutes = in.i32();
  s.soundCard = in.i16();
  // The length is judged once, after the last read and before the range checks, so values read
  // from a short file are never returned.
  requireWholeLayout(in.wentPastEnd());
  checkPosition(s);
  s.volume = checkedVolume(volume);
  // The one stored volume feeds both fields. It has passed the 0 to 100 check by now, so the cast
  // to 16 bits loses nothing.
  s.defaultVolume = static_cast<qint16>(s.volume);
  s.tipTimerText = QString::number(minutes);
  return s;
}

PlayerSettings decodePlayerData_1_2(const QByteArray& bytes, const PlayerSettings& current) {
  ByteReader in(bytes);
  PlayerSettings s = current;
  readOlderHead(in, &s);
  s.showRemaining = in.i16() != 0;
  requireWholeLayout(in.wentPastEnd());
  checkPosition(s);
  // Called for its check alone; readOlderHead has already put the value in s.
  checkedVolume(s.volume);
  return s;
}

PlayerSettings decodePlayerData_1_1(const QByteArray& bytes, const PlayerSettings& current) {
  ByteReader in(bytes);
  PlayerSettings s = current;
  readOlderHead(in, &s);
  requireWholeLayout(in.wentPastEnd());
  checkPosition(s);
  checkedVolume(s.volume);
  return s;
}

PlayerSettings decodePlayerData_1_0(const QByteArray& bytes, const PlayerSettings& current) {
  RecordReader in(bytes);
  PlayerSettings s = current;
  s.left = in.i32(1);
  s.top = in.i32(2);
  requireWholeLayout(in.wentPastEnd());
  checkPosition(s);
  return s;
}

bool SavePlayerData_1_3(const QString& path, const PlayerSettings& s) {
  // The bytes are encoded before writeSettingsFile is called, so a tip-timer text that is not a
  // number raises while the file is still untouched.
  saveWith(path, encodePlayerData_1_3(s));
  return true;
}

bool SavePlayerData_1_2(const QString& path, const PlayerSettings& s) {
  try {
    saveWith(path, encodePlayerData_1_2(s));
    return true;
  } catch (const BrvError&) {
    return false;
  }
}

bool SavePlayerData_1_1(const QString& path, const PlayerSettings& s) {
  saveWith(path, encodePlayerData_1_1(s));
  return true;
}

bool SavePlayerData_1_0(const QString& path, const PlayerSettings& s) {
  saveWith(path, encodePlayerData_1_0(s));
  return true;
}

bool LoadPlayerData_1_3(const QString& path, PlayerSettings* s) { return loadWith(path, s, decodePlayerData_1_3); }
bool LoadPlayerData_1_2(const QString& path, PlayerSettings* s) { return loadWith(path, s, decodePlayerData_1_2); }
bool LoadPlayerData_1_1(const QString& path, PlayerSettings* s) { return loadWith(path, s, decodePlayerData_1_1); }
bool LoadPlayerData_1_0(const QString& path, PlayerSettings* s) { return loadWith(path, s, decodePlayerData_1_0); }

PlayerFileReadResult PlayerFileRead(PlayerSettings* s) {
  const QString path = frameState().gPlayerFile;
  PlayerFileReadResult result;
  // The result returned here has an empty version and all flags false, and *s is not changed.
  if (!fileExists(path)) return result;

  // Each step is numbered for the trace line of a failure outside the readers.
  StepRunner steps;
  steps.step(QStringLiteral("2"), [&] {
    result.version = CheckBinarySaveVer(path);
    WriteTrace(QStringLiteral("eval version:"));
  });
  struct Older {
    const char* version;
    int minor;
    bool (*load)(const QString&, PlayerSettings*);
    bool (*save)(const QString&, const PlayerSettings&);
  };
  // minor gives both the step number and the upgrade copy's name: "v.1.1" runs as step 3 + 1 = 4
  // and passes 1 to upgradeCopyName. A new old version needs a row here and a step number that
  // does not collide with 6, 8 or 9.
  static const Older older[] = {{"v.1.0", 0, LoadPlayerData_1_0, SavePlayerData_1_0},
                                {"v.1.1", 1, LoadPlayerData_1_1, SavePlayerData_1_1},
                                {"v.1.2", 2, LoadPlayerData_1_2, SavePlayerData_1_2}};
  for (const Older& o : older) {
    if (steps.failed() || result.version != QLatin1String(o.version)) continue;
    steps.step(QString::number(3 + o.minor), [&] {
      if (o.load(path, s)) {
        // The copy is written from the values just read, and before step 9 replaces the file at
        // path.
        o.save(upgradeCopyName(path, o.minor), *s);
      } else {
        result.damaged = true;
      }
    });
  }
  if (result.version == QLatin1String("v.1.3")) {
    steps.step(QStringLiteral("6"), [&] { result.damaged = !LoadPlayerData_1_3(path, s); });
  }
  if (result.damaged) {
    steps.step(QStringLiteral("8"), [&] {
      // This text differs from "v.1.3", so a damaged "v.1.3" file also passes the version tests
      // below and gets rewritten.
      result.version = QStringLiteral("v.X.X");
      PrepareMsgBox();
      msgBox(QStringLiteral("Player config file corrupted! Now reverting to the defaults."), MsgButtons::Ok,
             MsgIcon::Exclamation, QStringLiteral("BRV Error!"));
      const QString defaultPath = defaultSettingsPath(QStringLiteral("player.cfg"));
      if (!LoadPlayerData_1_2(defaultPath, s)) {
        // A damaged default no longer ends the program: the player starts from its own values.
        WriteTrace(QStringLiteral("Default player settings ") + defaultPath +
                   QStringLiteral(" unreadable, using built-in settings"));
        // Only the fields a "v.1.2" file holds are reset, as if the default had been read; the
        // default volume, tip timer and sound card keep the caller's values.
        const PlayerSettings builtIn = PlayerSettings::builtIn();
        s->left = builtIn.left;
        s->top = builtIn.top;
        s->volume = builtIn.volume;
        s->eqShown = builtIn.eqShown;
        s->showRemaining = builtIn.showRemaining;
        result.builtIn = true;
      }
    });
  }
  // A file with volume 70 gives a default of 70, and one with volume 0 gives the built-in 100. A
  // nonzero default that the caller brought along stays.
  if (result.version != QLatin1String("v.1.3") && s->defaultVolume == 0) {
    // Files older than "v.1.3" hold no default volume, and a default of 0 would play every
    // track without a volume of its own silent: the volume they do hold stands in for it.
    s->defaultVolume = static_cast<qint16>(s->volume > 0 ? s->volume : PlayerSettings::builtIn().defaultVolume);
  }
  // This comes after the default volume is filled in, so the caller still gets complete settings
  // although nothing is written.
  if (result.damaged && sessionEndRequested()) {
    // The box was closed by the session's end, not read: the file stays as it is.
    WriteTrace(QStringLiteral("Session end: the damaged ") + path + QStringLiteral(" is left as it is"));
    return result;
  }
  if (result.version != QLatin1String("v.1.3")) {
    // rewritten is set after the save, which throws on failure, so it stays false when the file
    // could not be written.
    steps.step(QStringLiteral("9"), [&] {
      SavePlayerData_1_3(path, *s);
      result.rewritten = true;
    });
  }
  // A failed step ends as a trace line with its number as context; the result has no field for it,
  // so the caller is not told directly.
  if (steps.failed()) {
    const StepFailure& f = steps.failure();
    WriteTrace(QStringLiteral("Error reading Player File |GuiOperations_PlayerFileRead|") + f.error.description +
               QLatin1Char('(') + QString::number(f.error.number) + QStringLiteral("| Line") + f.context +
               QLatin1Char(')'));
  }
  return result;
}

PlayerSettings playerSettingsOf(const QWidget* player, qint32 sliderVolume, const QString& tipTimerText) {
  PlayerSettings s;
  // Without a window, left and top stay 0.
  if (player) {
    const WindowGeometry g = geometryOf(player);
    s.left = g.left;
    s.top = g.top;
  }
  s.volume = sliderVolume;
  s.tipTimerText = tipTimerText;
  return s;
}

void applyPlayerSettings(QWidget* player, const PlayerSettings& s) {
  if (player) {
    const PlayerSettings builtIn = PlayerSettings::builtIn();
    // Only the position is applied here; the built-in 12450, 150 is passed along as the place to
    // fall back on.
    applyPosition(player, s.left, s.top, builtIn.left, builtIn.top, QStringLiteral("the player window"));
  }
}

}  // namespace brv
