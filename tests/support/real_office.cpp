/*
 * Runs an installed LibreOffice for tests, through the program's own converter and by starting
 * soffice directly to build input documents. Construction redirects HOME and registers the object
 * as the office converter, and destruction undoes both, so lifetimes must not overlap. Conversions
 * are noted and then forwarded, while requests to open a window are only noted. One temporary
 * folder holds the work, and make() uses a profile inside it under a lock.
 */
#include "support/real_office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace brv::test {

// The old HOME is taken in the initialiser list, before the body overwrites it, so that the
// destructor can put it back.
RealOffice::RealOffice(const QString& program, int timeoutMs) : m_home(qgetenv("HOME")) {
  LibreOfficeConverter::Setup setup;
  setup.program = program;
  setup.workFolder = m_dir.path();
  setup.timeoutMs = timeoutMs;
  m_converter = std::make_unique<LibreOfficeConverter>(setup);
  QDir(m_dir.path()).mkpath(QStringLiteral("home"));
  qputenv("HOME", QFile::encodeName(QDir(m_dir.path()).filePath(QStringLiteral("home"))));
  setOfficeConverter(this);
}

RealOffice::~RealOffice() {
  setOfficeConverter(nullptr);
  qputenv("HOME", m_home);
}

bool RealOffice::installed() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

QString RealOffice::convertToPdf(const QString& document, QString* error) {
  converted << document;
  return m_converter->convertToPdf(document, error);
}

bool RealOffice::openInOffice(const QString& document, QString* error) {
  opened << document;
  // The error text is set only on a refusal; otherwise the caller's string keeps what it had.
  if (!canOpen && error) *error = kNoOffice;
  return canOpen;
}

QString RealOffice::make(const QString& path, const QByteArray& source, const QString& sourceExtension,
                         const QString& filter) {
  const QDir work(m_dir.path());
  work.mkpath(QStringLiteral("made"));
  const QString base = QFileInfo(path).completeBaseName();
  const QString input = work.filePath(QStringLiteral("made/") + base + QLatin1Char('.') + sourceExtension);
  QFile in(input);
  if (!in.open(QIODevice::WriteOnly) || in.write(source) != source.size()) return QString();
  // Closing flushes the buffer, so the separate soffice process finds the whole source on disk.
  in.close();
  // The converter's first profile, so that its first start is paid once.
  work.mkpath(QStringLiteral("office"));
  const QString profile = work.filePath(QStringLiteral("office/office-profile-1"));
  QLockFile lock(profile + QStringLiteral(".lock"));
  // Zero means the lock does not expire by age, so a conversion longer than QLockFile's default of
  // thirty seconds keeps its hold on the profile.
  lock.setStaleLockTime(0);
  if (!lock.lock()) return QString();
  const QString outFolder = work.filePath(QStringLiteral("made/out"));
  QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                        QStringLiteral("--headless")};
  // Comma-separated, quoted with '"', UTF-8.
  if (sourceExtension == QLatin1String("csv")) arguments << QStringLiteral("--infilter=CSV:44,34,76");
  arguments << QStringLiteral("--convert-to") << filter << QStringLiteral("--outdir") << outFolder << input;
  QProcess office;
  office.setProcessChannelMode(QProcess::MergedChannels);
  office.start(QStringLiteral("soffice"), arguments);
  // This is also false when soffice could not be started at all, so both cases end in an empty
  // result.
  if (!office.waitForFinished(240000)) {
    office.kill();
    office.waitForFinished(5000);
    return QString();
  }
  // For "doc:MS Word 97" the part before the colon is "doc", so a path ending in cue.doc is looked
  // for as made/out/cue.doc.
  const QString made = QDir(outFolder).filePath(base + QLatin1Char('.') + filter.section(QLatin1Char(':'), 0, 0));
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QFile::rename does not overwrite, so an earlier file must go first. The rename also serves as
  // the success check, as it fails when nothing was made.
  QFile::remove(path);
  return QFile::rename(made, path) ? path : QString();
}

QByteArray cueSheetHtml(const QString& text, const QString& boldWord) {
  return (QStringLiteral("<html><head><meta charset=\"utf-8\"><title>cue</title></head><body><p>") + text +
          QStringLiteral(" <b>") + boldWord + QStringLiteral("</b></p></body></html>"))
      .toUtf8();
}

bool officeRunsIn(const QString& folder) {
  const QByteArray needle = QUrl::fromLocalFile(folder).toString().toUtf8();
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    // A process may end between the listing and this open, and some folders in /proc have no
    // cmdline; both are passed over.
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    const QByteArray args = cmdline.readAll();
    if (args.contains("UserInstallation") && args.contains(needle)) return true;
  }
  return false;
}

}  // namespace brv::test
