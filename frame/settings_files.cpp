/*
 * Fetches and stores settings files whole and checks what was read, on behalf of the code that
 * knows each layout. The path-taking version probes only fetch the bytes and hand them to a
 * function that works on bytes alone. Problems travel as BrvError, which the reader, the writer
 * and the check functions raise; CheckBinarySaveVer turns it into a return value instead.
 */
#include "frame/settings_files.h"

#include "frame/frame_state.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"


namespace brv {
namespace {

constexpr qint64 kMaxTwips = 32767LL * 15;

QString versionOrUnknown(const QString& text) {
  return text.startsWith(QLatin1String("v.")) ? text : kVersionUnknown;
}

}  // namespace

QString randomSaveVersion(const QByteArray& bytes) {
  // Record 1 as a text; a length beyond the record or beyond the file is an old file whose
  // first record holds a number.
  ByteReader reader(bytes);
  const qint16 length = reader.i16();
  // A length that passes by chance is harmless: versionOrUnknown still wants the text to begin
  // with "v.". Length 5 followed by v.1.1 gives "v.1.1".
  if (reader.wentPastEnd() || length < 0 || length > kRecordTextMax || length > reader.remaining()) {
    return kVersionUnknown;
  }
  return versionOrUnknown(fromAnsi(reader.bytes(length)));
}

QString CheckRandomSaveVer(const QString& path) {
  if (pathKind(path) == PathKind::Missing) return kVersionUnknown;
  return randomSaveVersion(readSettingsFile(path));
}

QString binarySaveVersion(const QByteArray& bytes, qint64 position1) {
  ByteReader reader(bytes);
  reader.seekPosition(position1);
  // Exactly five characters are taken, so a stored v.1.10 would come back as "v.1.1".
  return versionOrUnknown(reader.fixedText(5));
}

QString CheckBinarySaveVer(const QString& path) {
  WriteTrace(QStringLiteral("Checking Bin Save"));
  // A missing file ends here as well: readSettingsFile raises FileNotFound, so the result is the
  // empty text and not "v.1.0" as in CheckRandomSaveVer.
  try {
    return binarySaveVersion(readSettingsFile(path));
  } catch (const BrvError& error) {
    WriteTrace(QStringLiteral("Error Checking Player file version | GuiOperations_CheckBinarySaveVer|") +
               error.description);
    return QString();
  }
}

QString upgradeCopyName(const QString& path, int minor) {
  // The path must end in a dot and three characters, because four are cut without a look at them.
  return path.left(path.size() - 4) + QStringLiteral(".1-") + QString::number(minor);
}

QByteArray readSettingsFile(const QString& path) {
  if (pathKind(path) == PathKind::Missing) raiseError(BrvError::FileNotFound, path);
  QByteArray bytes;
  if (!readWholeFile(path, &bytes)) raiseFileError(BrvError::PathFileAccess, path);
  return bytes;
}

void writeSettingsFile(const QString& path, const QByteArray& bytes) {
  if (!writeWholeFile(path, bytes)) raiseFileError(BrvError::PathFileAccess, path);
}

// Decoders read all their fields first and call this once, since the reader remembers an overrun.
void requireWholeLayout(bool wentPastEnd) {
  if (wentPastEnd) raiseError(BrvError::InputPastEnd);
}

void checkCoordinate(qint64 twips) {
  if (twips < -kMaxTwips || twips > kMaxTwips) {
    raiseError(BrvError::InvalidCall, QStringLiteral("window position out of range"));
  }
}

void checkSize(qint64 twips) {
  if (twips < 0 || twips > kMaxTwips) {
    raiseError(BrvError::InvalidCall, QStringLiteral("window size out of range"));
  }
}

QString defaultSettingsPath(const QString& fileName) {
  return findCaseBlind(frameState().path(QStringLiteral("\\default")), fileName);
}

QString settingsFailureTrace(const QString& path, const BrvError& error, const QString& fallback) {
  return QStringLiteral("Settings file ") + path + QStringLiteral(" unreadable: ") +
         error.description + QLatin1Char('(') + QString::number(error.number) +
         QStringLiteral("), ") + fallback;
}

}  // namespace brv
