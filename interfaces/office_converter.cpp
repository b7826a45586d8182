#include "interfaces/office_converter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <signal.h>
#include <unistd.h>

namespace brv {
namespace {

// Profiles kept for reuse: a first start of a profile is slow, later ones are quick.
constexpr int kProfiles = 8;

QString findProgram(const QString& program) {
  if (program.contains(QLatin1Char('/'))) return QFileInfo(program).isExecutable() ? program : QString();
  return QStandardPaths::findExecutable(program);
}

// A profile no other conversion holds, with its lock; a throw-away one when all are busy.
struct Profile {
  std::unique_ptr<QLockFile> lock;
  std::unique_ptr<QTemporaryDir> spare;
  QString folder;
};

Profile takeProfile(const QString& base) {
  Profile p;
  for (int i = 1; i <= kProfiles; ++i) {
    const QString folder = QDir(base).filePath(QStringLiteral("office-profile-%1").arg(i));
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);  // a long conversion keeps its lock; only a dead owner loses it
    if (lock->tryLock(0)) {
      p.lock = std::move(lock);
      p.folder = folder;
      return p;
    }
  }
  p.spare = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("office-profile-XXXXXX")));
  p.folder = p.spare->path();
  return p;
}

// Where the PDF of a document is kept while it is shown: one file per document, replaced by
// each new conversion of it.
QString pdfNameFor(const QString& document) {
  const QByteArray key = QCryptographicHash::hash(QFileInfo(document).absoluteFilePath().toUtf8(),
                                                  QCryptographicHash::Sha1)
                             .toHex()
                             .left(10);
  return QFileInfo(document).completeBaseName() + QLatin1Char('-') + QString::fromLatin1(key) +
         QStringLiteral(".pdf");
}

// LibreOffice runs as a launcher with the office itself as its child: stopping it means
// stopping the whole group, or the office would go on holding its profile and the document.
void stopGroup(QProcess& office) {
  const qint64 pid = office.processId();
  if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
  office.kill();
  office.waitForFinished(5000);
}

}  // namespace

LibreOfficeConverter::LibreOfficeConverter() : LibreOfficeConverter(Setup{}) {}

LibreOfficeConverter::LibreOfficeConverter(Setup setup) : m_setup(std::move(setup)) {}

QString LibreOfficeConverter::workFolder(const QString& name) const {
  QString base = m_setup.workFolder;
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty()) base = QDir::tempPath();
  const QString folder = QDir(base).filePath(name);
  QDir().mkpath(folder);
  return folder;
}

QString LibreOfficeConverter::convertToPdf(const QString& document, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return QString();
  };
  const QString program = findProgram(m_setup.program);
  if (program.isEmpty()) return fail(kNoOffice);
  const QString pdfFolder = workFolder(QStringLiteral("office-pdf"));
  QTemporaryDir out(QDir(pdfFolder).filePath(QStringLiteral("converting-XXXXXX")));
  if (!out.isValid()) return fail(QStringLiteral("The folder ") + pdfFolder + QStringLiteral(" cannot be written."));
  const Profile profile = takeProfile(workFolder(QStringLiteral("office")));

  const QString made = QDir(out.path()).filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"));
  enum class Ran { Made, Stopped, NotStarted, Unreadable, Failed };
  const auto run = [&](const QString& profileFolder) {
    QProcess office;
    office.setProgram(program);
    office.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileFolder).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                         QStringLiteral("pdf"), QStringLiteral("--outdir"), out.path(), document});
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.setChildProcessModifier([] { ::setpgid(0, 0); });
    // The window keeps repainting while LibreOffice works.
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&office, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&office, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    office.start();
    limit.start(m_setup.timeoutMs);
    if (office.state() != QProcess::NotRunning) wait.exec();
    if (office.state() != QProcess::NotRunning) {
      stopGroup(office);
      return Ran::Stopped;
    }
    if (office.error() == QProcess::FailedToStart) return Ran::NotStarted;
    if (QFileInfo::exists(made)) return Ran::Made;
    return office.readAll().contains("could not be loaded") ? Ran::Unreadable : Ran::Failed;
  };

  Ran ran = run(profile.folder);
  // An office stopped while it made or used a kept profile can leave it unusable, and every
  // later conversion in it would fail: such a profile is made again from nothing, once.
  if (ran == Ran::Failed && profile.lock) {
    QDir(profile.folder).removeRecursively();
    ran = run(profile.folder);
  }
  switch (ran) {
    case Ran::Made:
      break;
    case Ran::Stopped: {
      const int seconds = (m_setup.timeoutMs + 999) / 1000;
      return fail(QStringLiteral("LibreOffice was stopped: it took more than %1 to convert it.")
                      .arg(seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds)));
    }
    case Ran::NotStarted:
      return fail(kNoOffice);
    case Ran::Unreadable:
      return fail(QStringLiteral("LibreOffice could not read it: the document may be damaged."));
    case Ran::Failed:
      return fail(QStringLiteral("LibreOffice could not convert it."));
  }
  const QString pdf = QDir(pdfFolder).filePath(pdfNameFor(document));
  // A viewer may still read the PDF it shows: the new one takes its name, the old file goes
  // when it is let go.
  if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(pdf).constData()) != 0)
    return fail(QStringLiteral("The folder ") + pdfFolder + QStringLiteral(" cannot be written."));
  return pdf;
}

bool LibreOfficeConverter::canOpenWindows(const QString& program, QString* why) const {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    if (why) *why = QStringLiteral("LibreOffice cannot open a window of its own: there is no desktop to show it on.");
    return false;
  }
  // A LibreOffice program folder holds the office core; one with a user interface also holds
  // at least one window-system plug-in. A folder that is not recognised is given the benefit.
  const QDir folder = QFileInfo(QFileInfo(program).canonicalFilePath()).absoluteDir();
  const bool isOffice = !folder.entryList({QStringLiteral("libmergedlo.so"), QStringLiteral("libvcllo.so")},
                                          QDir::Files)
                             .isEmpty();
  const bool hasWindows = !folder.entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
  if (isOffice && !hasWindows) {
    if (why)
      *why = QStringLiteral(
          "LibreOffice cannot open a window of its own: it is installed without its user "
          "interface. Install the \"libreoffice-writer\" and \"libreoffice-calc\" packages to "
          "edit cue sheets.");
    return false;
  }
  return true;
}

bool LibreOfficeConverter::openInOffice(const QString& document, QString* error) {
  const QString program = findProgram(m_setup.program);
  if (program.isEmpty()) {
    if (error) *error = kNoOffice;
    return false;
  }
  if (!canOpenWindows(program, error)) return false;
  // Without a document: a new, empty one in the word processor.
  const QStringList arguments = document.isEmpty() ? QStringList{QStringLiteral("--writer")} : QStringList{document};
  if (!QProcess::startDetached(program, arguments)) {
    if (error) *error = kNoOffice;
    return false;
  }
  return true;
}

namespace {
OfficeConverter* gInstalled = nullptr;
}  // namespace

OfficeConverter& officeConverter() {
  static LibreOfficeConverter office;
  return gInstalled ? *gInstalled : office;
}

void setOfficeConverter(OfficeConverter* converter) { gInstalled = converter; }

}  // namespace brv
