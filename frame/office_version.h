#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace brv {

// The office suite is LibreOffice. Its version is what "soffice --version" prints, read within
// a time limit; the suite is not kept running. Empty when the program is not on the PATH,
// does not answer in time or prints no version number.
QString officeVersionText(const QString& program = QStringLiteral("soffice"),
                          int timeoutMs = 10000);

// The same version, asked of the program only once per installed binary: the answer is kept
// in cacheFile together with the binary's resolved path, size and modification time, and the
// program is asked again only when one of those has changed (an update or another install),
// so a start does not wait on the suite. A failed answer is not kept.
QString cachedOfficeVersion(const QString& cacheFile,
                            const QString& program = QStringLiteral("soffice"),
                            int timeoutMs = 10000);

// The same kept version, without waiting: answer gets it at once when it is kept (or when the
// program is not on the PATH: empty); otherwise the program is asked in the background, and
// answer gets its version (empty when it gives none within the time limit) from the event
// loop once it has answered, the answer kept as cachedOfficeVersion keeps it. Nothing is
// answered once context is gone (the question ends with it).
void askOfficeVersion(const QString& cacheFile, QObject* context, std::function<void(const QString&)> answer,
                      const QString& program = QStringLiteral("soffice"), int timeoutMs = 10000);

// The first dotted version number in the program's answer ("LibreOffice 7.4.7.2 40(Build:2)"
// gives "7.4.7.2"); empty when there is none.
QString parseOfficeVersion(const QByteArray& output);

}  // namespace brv
