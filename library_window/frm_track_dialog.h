#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brv {

class frmManualData;

// The open-file dialog of the song editor and its track dialog, behind a seam so that tests
// can answer it. The filter is in the "description|patterns|..." form; an empty result means
// the dialog was cancelled.
struct FilePickRequest {
  QString title;
  QString folder;  // empty: no initial folder
  QString filter;
};
using EditorFilePicker = std::function<QString(const FilePickRequest& request)>;
void setEditorFilePicker(EditorFilePicker picker);  // empty puts the real dialog back
QString pickEditorFile(const FilePickRequest& request, QWidget* parent);
// "All Documents|*.htm;*.html|Word Files|*.doc" as a file dialog's filter list.
QString fileDialogFilter(const QString& pairs);

// A label in bold type, as the editor's headings and the location dialog's captions.
QLabel* boldLabel(const QString& text, QWidget* parent);

// The track dialog: adds one track to the song editor's working list or changes one entry
// of it. It lives as long as the editor and is hidden between uses.
class frmTrackInfo final : public QDialog {
  Q_OBJECT

 public:
  explicit frmTrackInfo(frmManualData* editor);

  QLineEdit* txtDesc = nullptr;
  QLineEdit* txtFName = nullptr;
  QPushButton* cmdFile = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // The editor fills both boxes before each use.
  void preset(const QString& description, const QString& fileName);

  void cmdFile_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  frmManualData* m_editor;
};

}  // namespace brv
