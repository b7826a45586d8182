/*
 * Turns error numbers into English descriptions and throws them as BrvError. raiseError takes its
 * wording from errorDescription, so a number the switch does not list still raises, under the
 * catch-all text.
 */
#include "interfaces/brv_error.h"

namespace brv {

QString errorDescription(int number) {
  switch (number) {
    case BrvError::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case BrvError::Overflow: return QStringLiteral("Overflow");
    case BrvError::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case BrvError::TypeMismatch: return QStringLiteral("Type mismatch");
    case BrvError::FileNotFound: return QStringLiteral("File not found");
    case BrvError::BadFileMode: return QStringLiteral("Bad file mode");
    case BrvError::FileAlreadyOpen: return QStringLiteral("File already open");
    case BrvError::DeviceIoError: return QStringLiteral("Device I/O error");
    case BrvError::FileAlreadyExists: return QStringLiteral("File already exists");
    case BrvError::BadRecordLength: return QStringLiteral("Bad record length");
    case BrvError::DiskFull: return QStringLiteral("Disk full");
    case BrvError::InputPastEnd: return QStringLiteral("Input past end of file");
    case BrvError::PermissionDenied: return QStringLiteral("Permission denied");
    case BrvError::PathFileAccess: return QStringLiteral("Path/File access error");
    case BrvError::PathNotFound: return QStringLiteral("Path not found");
    default: return QStringLiteral("Application-defined or object-defined error");
  }
}

// A detail is joined on after a colon: BadRecordLength with "negative text length" reads "Bad
// record length: negative text length", while an empty detail leaves the description bare. The
// number goes into the error unchanged, even one the enum does not name.
void raiseError(int number, const QString& detail) {
  QString description = errorDescription(number);
  if (!detail.isEmpty()) description += QStringLiteral(": ") + detail;
  throw BrvError(number, description);
}

}  // namespace brv
