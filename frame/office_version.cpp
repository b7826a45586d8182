#include "frame/office_version.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace brv {

QString parseOfficeVersion(const QByteArray& output) {
  static const QRegularExpression number(QStringLiteral("\\b(\\d+(?:\\.\\d+)+)\\b"));
  const QRegularExpressionMatch match = number.match(QString::fromLocal8Bit(output));
  return match.hasMatch() ? match.captured(1) : QString();
}

QString officeVersionText(const QString& program, int timeoutMs) {
  const QString found = program.contains(QLatin1Char('/'))
                            ? program
                            : QStandardPaths::findExecutable(program);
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

}  // namespace brv
