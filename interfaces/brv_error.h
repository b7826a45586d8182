#pragma once

#include <QString>

#include <exception>

namespace brv {

// A failed step, carrying what the program's messages and logs show of it: a number, a
// description and the source that raised it. The numbers are the classic runtime ones,
// so that messages read as they always have ("Input past end of file(62)").
struct BrvError : std::exception {
  enum Number : int {
    InvalidCall = 5,
    Overflow = 6,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    FileAlreadyExists = 58,
    BadRecordLength = 59,
    DiskFull = 61,
    InputPastEnd = 62,
    PermissionDenied = 70,
    PathFileAccess = 75,
    PathNotFound = 76,
  };

  BrvError(int number_, QString description_, QString source_ = QStringLiteral("Brevanto"))
      : number(number_), description(std::move(description_)), source(std::move(source_)) {}

  const char* what() const noexcept override { return "Brevanto error"; }

  int number;
  QString description;
  QString source;
};

// The description the runtime gives for a number.
QString errorDescription(int number);

// Raises the error with the runtime's description for its number.
[[noreturn]] void raiseError(int number, const QString& detail = QString());

}  // namespace brv
