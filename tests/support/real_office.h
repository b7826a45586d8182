#pragma once

#include "interfaces/office_converter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace brv::test {

// The installed LibreOffice for one test: a converter with a profile and work folder of the
// test's own (and a HOME of its own, for whatever LibreOffice keeps there), so that tests run
// side by side. Installed as the program's converter for its lifetime; opening LibreOffice's
// own window is only recorded, since a test has no desktop to show it on.
class RealOffice : public OfficeConverter {
 public:
  // A first start of a profile is slow on a loaded machine: a generous limit. A program that
  // is not there stands for a computer without LibreOffice.
  explicit RealOffice(const QString& program = QStringLiteral("soffice"), int timeoutMs = 240000);
  ~RealOffice() override;

  static bool installed();
  QString workFolder() const { return m_dir.path(); }
  LibreOfficeConverter& converter() { return *m_converter; }

  QString convertToPdf(const QString& document, QString* error) override;
  bool openInOffice(const QString& document, QString* error) override;

  QStringList converted, opened;
  bool canOpen = true;

  // A document made by LibreOffice itself from a source file (HTML, CSV), in the filter's
  // format ("doc:MS Word 97", "docx:MS Word 2007 XML", "xls:MS Excel 97"), written to path.
  // Empty when LibreOffice could not make it.
  QString make(const QString& path, const QByteArray& source, const QString& sourceExtension,
               const QString& filter);

 private:
  QTemporaryDir m_dir;
  std::unique_ptr<LibreOfficeConverter> m_converter;
  QByteArray m_home;
};

// A small cue sheet with a bold word and an accented letter, as LibreOffice reads HTML.
QByteArray cueSheetHtml(const QString& text, const QString& boldWord);

// Whether a LibreOffice process still runs with a profile inside the folder.
bool officeRunsIn(const QString& folder);

}  // namespace brv::test
