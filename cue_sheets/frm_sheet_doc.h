#pragma once

#include <QString>
#include <QWidget>

namespace brv {

// The document viewer for cue sheets only their own application can show (WordPerfect
// files): a hidden window that hands the document to the application the desktop keeps for
// it. Nothing shows the window itself.
class frmSheetDoc : public QWidget {
  Q_OBJECT
 public:
  explicit frmSheetDoc(QWidget* parent = nullptr);
  ~frmSheetDoc() override;

  // Load step: the viewers' shared geometry, without laying anything out.
  void load();
  // Opens the document in its own application; false (and told) when none could start.
  bool openDocument(const QString& file);
  QString document() const { return m_file; }

 private:
  QString m_file;
};

}  // namespace brv
