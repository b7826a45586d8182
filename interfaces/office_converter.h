#pragma once

#include <QString>

namespace brv {

// Word and Excel documents are shown by converting them to PDF with LibreOffice, run headless
// with a profile of its own so that it never meets the user's open office windows.
class OfficeConverter {
 public:
  virtual ~OfficeConverter() = default;
  // The PDF made from the document, in a folder of the program's own; empty with the reason
  // when LibreOffice is missing, fails or takes too long.
  virtual QString convertToPdf(const QString& document, QString* error) = 0;
  // Opens the document (empty: a new one) in LibreOffice's own window, for the user to read
  // or edit; false with the reason when no window can be opened.
  virtual bool openInOffice(const QString& document, QString* error) = 0;
};

OfficeConverter& officeConverter();
void setOfficeConverter(OfficeConverter* converter);  // nullptr puts LibreOffice back

// LibreOffice itself. Each conversion takes a profile no other conversion is using (another
// conversion of this program may be waiting on its own, or another Brevanto may run), writes
// into a folder of its own and moves the finished PDF into place, so that a failed or stopped
// conversion leaves no half file.
class LibreOfficeConverter final : public OfficeConverter {
 public:
  struct Setup {
    QString program = QStringLiteral("soffice");  // looked up on the PATH unless it is a path
    QString workFolder;                           // profiles and PDFs; empty: the user's cache
    int timeoutMs = 120000;
  };
  LibreOfficeConverter();
  explicit LibreOfficeConverter(Setup setup);

  QString convertToPdf(const QString& document, QString* error) override;
  bool openInOffice(const QString& document, QString* error) override;
  // Whether LibreOffice can show a window of its own here: it needs a desktop, and a build
  // with a user interface (the "-nogui" builds have none and would only hold the document's
  // lock, unseen). The reason when it cannot.
  bool canOpenWindows(const QString& program, QString* why) const;

 private:
  QString workFolder(const QString& name) const;
  Setup m_setup;
};

// What the user is told when LibreOffice is not installed.
inline const QString kNoOffice = QStringLiteral(
    "LibreOffice was not found on this computer. Brevanto shows Word and Excel cue sheets "
    "with LibreOffice: please install it (the \"libreoffice-writer\" and \"libreoffice-calc\" "
    "packages) and start Brevanto again.");

}  // namespace brv
