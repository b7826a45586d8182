#include "frame/office_version.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace brv {

QString parseOfficeVersion(const QByteArray& output) {
  static const QRegularExpression number(QStringLiteral("\\b(\\d+(?:\\.\\d+)+)\\b"));
  const QRegularExpressionMatch match = number.match(QString::fromLocal8Bit(output));
  return match.hasMatch() ? match.captured(1) : QString();
}

namespace {

QString findProgram(const QString& program) {
  return program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
}

// What identifies one installed binary: its resolved path, size and modification time.
QByteArray binaryKey(const QString& found) {
  const QFileInfo info(found);
  const QString real = info.canonicalFilePath();
  if (real.isEmpty()) return {};
  const QFileInfo target(real);
  return real.toUtf8() + '\n' + QByteArray::number(target.size()) + '\n' +
         QByteArray::number(target.lastModified().toMSecsSinceEpoch()) + '\n';
}

}  // namespace

QString officeVersionText(const QString& program, int timeoutMs) {
  const QString found = findProgram(program);
  if (found.isEmpty()) return {};
  QProcess probe;
  probe.setProcessChannelMode(QProcess::MergedChannels);
  probe.start(found, {QStringLiteral("--version")});
  if (!probe.waitForStarted(timeoutMs)) return {};
  // Start-up runs to its end without yielding, so this one bounded wait is a plain block.
  if (!probe.waitForFinished(timeoutMs)) {
    probe.kill();
    probe.waitForFinished(1000);
    return {};
  }
  if (probe.exitStatus() != QProcess::NormalExit) return {};
  return parseOfficeVersion(probe.readAll());
}

QString cachedOfficeVersion(const QString& cacheFile, const QString& program, int timeoutMs) {
  const QString found = findProgram(program);
  if (found.isEmpty()) return {};
  const QByteArray key = binaryKey(found);
  if (key.isEmpty()) return {};
  QFile cache(cacheFile);
  if (cache.open(QIODevice::ReadOnly)) {
    const QByteArray kept = cache.read(64 * 1024);
    if (kept.startsWith(key)) {
      const QString version = QString::fromUtf8(kept.mid(key.size())).trimmed();
      if (version == parseOfficeVersion(version.toUtf8()) && !version.isEmpty()) return version;
    }
    cache.close();
  }
  const QString version = officeVersionText(found, timeoutMs);
  if (version.isEmpty()) return {};
  // A cache that cannot be written only costs the next start the same wait.
  QSaveFile out(cacheFile);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(key + version.toUtf8() + '\n');
    out.commit();
  }
  return version;
}

}  // namespace brv
