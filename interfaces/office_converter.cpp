#include "interfaces/office_converter.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace brv {
namespace {

const QString kOffice = QStringLiteral("soffice");
constexpr int kConvertTimeoutMs = 120000;

QString workFolder(const QString& name) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  const QString folder = QDir(base.isEmpty() ? QDir::tempPath() : base).filePath(name);
  QDir().mkpath(folder);
  return folder;
}

QString profileArgument() {
  return QStringLiteral("-env:UserInstallation=") +
         QUrl::fromLocalFile(workFolder(QStringLiteral("office-profile"))).toString();
}

class LibreOffice final : public OfficeConverter {
 public:
  QString convertToPdf(const QString& document, QString* error) override {
    const QString program = QStandardPaths::findExecutable(kOffice);
    if (program.isEmpty()) {
      if (error) *error = kNoOffice;
      return QString();
    }
    const QString out = workFolder(QStringLiteral("office-pdf"));
    const QString pdf = QDir(out).filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    QProcess office;
    office.setProgram(program);
    office.setArguments({profileArgument(), QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                         QStringLiteral("pdf"), QStringLiteral("--outdir"), out, document});
    // The window keeps repainting while LibreOffice works.
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&office, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&office, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    office.start();
    limit.start(kConvertTimeoutMs);
    if (office.state() != QProcess::NotRunning) wait.exec();
    if (office.state() != QProcess::NotRunning) {
      office.kill();
      office.waitForFinished(2000);
      if (error) *error = QStringLiteral("LibreOffice did not finish converting the document.");
      return QString();
    }
    if (!QFileInfo::exists(pdf)) {
      if (error) *error = QStringLiteral("LibreOffice could not convert the document.");
      return QString();
    }
    return pdf;
  }

  bool openInOffice(const QString& document) override {
    const QString program = QStandardPaths::findExecutable(kOffice);
    // Without a document: a new, empty one in the word processor.
    const QStringList arguments = document.isEmpty() ? QStringList{QStringLiteral("--writer")} : QStringList{document};
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
  }
};

OfficeConverter* gInstalled = nullptr;

}  // namespace

OfficeConverter& officeConverter() {
  static LibreOffice office;
  return gInstalled ? *gInstalled : office;
}

void setOfficeConverter(OfficeConverter* converter) { gInstalled = converter; }

}  // namespace brv
