#pragma once

#include "online/ftp_session.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace brv {

// Appends a line to a status text and keeps the text small: past 10000 characters only its
// last 1000 are kept.
QString appendBounded(const QString& status, const QString& line);

// "Brevanto Online Cue Sheets": the cue sheets of the server's three folders, chosen on three
// tabs and downloaded into the local cue-sheet folder; a file already there is skipped.
class frmFTPfilelist final : public FtpWindow {
  Q_OBJECT

 public:
  frmFTPfilelist();

  // Connects and lists the three folders; the window shows itself early on.
  void Load();

  QTabBar* TabStrip1 = nullptr;
  QListWidget* lstLabel = nullptr;
  QListWidget* lstSD = nullptr;
  QListWidget* lstRD = nullptr;
  QLabel* picLoading = nullptr;
  QPushButton* Command1 = nullptr;  // "Done"
  QPushButton* cmdSelectAll = nullptr;
  QPushButton* cmdClear = nullptr;
  QPushButton* cmdDownload = nullptr;
  QPushButton* Command2 = nullptr;  // "View Downloaded Files"

 protected:
  void onFTPError(qint32 number, const QString& description) override;
  void onGetPutSuccess() override;

 private:
  void appendStatus(const QString& line);
  void tabSelected(int index);
  void selectAll(bool select);
  void downloadSelections();
  void viewDownloadedFiles();
  QListWidget* listOfTag(const QString& tag) const;
};

}  // namespace brv
