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
  // Opens the document in LibreOffice's own window, for the user to read or edit.
  virtual bool openInOffice(const QString& document) = 0;
};

OfficeConverter& officeConverter();
void setOfficeConverter(OfficeConverter* converter);  // nullptr puts LibreOffice back

// What the user is told when LibreOffice is not installed.
inline const QString kNoOffice = QStringLiteral(
    "LibreOffice was not found on this computer. Brevanto shows Word and Excel cue sheets "
    "with LibreOffice: please install it (the \"libreoffice\" package) and start Brevanto again.");

}  // namespace brv
