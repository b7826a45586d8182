#include "frame/office_version.h"

#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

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

// The kept answer for the binary, empty when none is kept for it.
QString keptVersion(const QString& cacheFile, const QByteArray& key) {
  QByteArray kept;
  if (readFileStart(cacheFile, 64 * 1024, &kept) && kept.startsWith(key)) {
    const QString version = QString::fromUtf8(kept.mid(key.size())).trimmed();
    if (version == parseOfficeVersion(version.toUtf8()) && !version.isEmpty()) return version;
  }
  return {};
}

void keepVersion(const QString& cacheFile, const QByteArray& key, const QString& version) {
  if (version.isEmpty()) return;
  // A cache that cannot be written only costs the next start the same wait; anything but an
  // ordinary file in its place is left as it is.
  if (!writeWholeFile(cacheFile, key + version.toUtf8() + '\n')) {
    WriteTrace(QStringLiteral("The office suite's version was not kept: ") +
               fileErrorDescription(BrvError::PathFileAccess, cacheFile));
  }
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
  const QString kept = keptVersion(cacheFile, key);
  if (!kept.isEmpty()) return kept;
  const QString version = officeVersionText(found, timeoutMs);
  keepVersion(cacheFile, key, version);
  return version;
}

void askOfficeVersion(const QString& cacheFile, QObject* context, std::function<void(const QString&)> answer,
                      const QString& program, int timeoutMs) {
  const QString found = findProgram(program);
  const QByteArray key = found.isEmpty() ? QByteArray() : binaryKey(found);
  if (key.isEmpty()) {
    answer({});
    return;
  }
  const QString kept = keptVersion(cacheFile, key);
  if (!kept.isEmpty()) {
    answer(kept);
    return;
  }
  auto* probe = new QProcess(context);
  auto* limit = new QTimer(probe);
  // The first of the answer, a failure and the time limit ends the question.
  auto done = std::make_shared<bool>(false);
  // The context's end ends the probe as well, which would still tell of its end.
  const QPointer<QObject> asker(context);
  const auto finish = [probe, done, asker, answer, cacheFile, key](const QString& version) {
    if (*done || !asker) return;
    *done = true;
    keepVersion(cacheFile, key, version);
    probe->disconnect();
    if (probe->state() != QProcess::NotRunning) probe->kill();
    probe->deleteLater();
    answer(version);
  };
  QObject::connect(probe, &QProcess::finished, probe, [probe, finish](int, QProcess::ExitStatus status) {
    finish(status == QProcess::NormalExit ? parseOfficeVersion(probe->readAll()) : QString());
  });
  QObject::connect(probe, &QProcess::errorOccurred, probe, [finish](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finish({});
  });
  limit->setSingleShot(true);
  QObject::connect(limit, &QTimer::timeout, probe, [finish] { finish({}); });
  probe->setProcessChannelMode(QProcess::MergedChannels);
  limit->start(timeoutMs);
  probe->start(found, {QStringLiteral("--version")});
}

}  // namespace brv
