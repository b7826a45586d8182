#pragma once

#include <QString>

namespace brv {

// Appends "(" + date and time + ") " + message + CR LF to trace.log in the program folder,
// opening and closing the file on every call so that other programs can read it meanwhile.
// A log that cannot be written is reported by the result and never ends the program.
bool WriteTrace(const QString& message);

// The line WriteTrace writes for a message at a given time, line end included.
QByteArray traceLine(const QString& message);

}  // namespace brv
