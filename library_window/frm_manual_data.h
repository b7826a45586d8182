#pragma once

#include "library_window/song_editor_logic.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace brv {

class BpmMeasure;
class frmTrackInfo;

// The song editor: a new song typed by hand, or an existing one changed. It works on copies
// (gTempSong, gEditTracks) until OK stores the song, refreshes the grid and saves the
// library. An MDI child of the main window, created on first use and destroyed by its close
// box; OK and Cancel only hide it. Its right half is the lookup panel.
class frmManualData final : public QWidget {
  Q_OBJECT

 public:
  explicit frmManualData(QWidget* parent = nullptr);
  ~frmManualData() override;

  // Song data.
  QLineEdit* txtPart = nullptr;
  QLabel* lblTitle = nullptr;
  QLineEdit* txtTitle = nullptr;
  QLineEdit* txtArtistF = nullptr;
  QLineEdit* txtArtistL = nullptr;
  QComboBox* cmbType = nullptr;
  QComboBox* cmbLevel = nullptr;
  QLineEdit* txtOccasion = nullptr;
  QPlainTextEdit* txtComments = nullptr;
  QLineEdit* lblBPM = nullptr;
  QLineEdit* txtLastUsed = nullptr;
  // Music files.
  QLabel* lblTracks = nullptr;
  QListWidget* listTracks = nullptr;
  QPushButton* cmdAddTrack = nullptr;
  QPushButton* cmdEditTrack = nullptr;
  QPushButton* cmdRemoveTrack = nullptr;
  QToolButton* imgTrackUp = nullptr;
  QToolButton* imgTrackDown = nullptr;
  // Cue sheet.
  QLineEdit* txtCueSheet = nullptr;
  QPushButton* cmdPickDoc = nullptr;
  QCheckBox* chkAutoSheet = nullptr;
  QLabel* lblNoOK = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  // The lookup panel.
  QPushButton* cmdGetData = nullptr;
  QWidget* lookupPanel = nullptr;
  QTreeWidget* lstLookup = nullptr;
  QLineEdit* txtSearch = nullptr;
  QComboBox* cmbSearch = nullptr;
  QPushButton* cmdSearch = nullptr;
  QPushButton* cmdResetLookup = nullptr;
  QLabel* lblCount = nullptr;

  frmTrackInfo* trackDialog() const { return m_trackDialog; }
  BpmMeasure* bpmMeasure() const { return m_bpm; }
  WorkingTracks& workingTracks() { return m_tracks; }
  // The window the frame shows: the MDI child around the editor, or the editor itself.
  QWidget* frameWindow() const;

  void FillFromTemp();
  void Blank();
  bool CheckOK() const;
  void EnableOK();
  void DisableOK();
  void DetectBPM();
  void cmdOK_Click();
  void cmdCancel_Click();
  // True while OK waits for the measurement of its target BPM.
  bool measuringForStore() const { return m_pending.has_value(); }
  // Gives up an OK that waits for its measurement: nothing is stored, the form is usable again.
  void giveUpStore();
  void ShowData();
  void HideData();

  bool panelShown() const { return m_panelShown; }
  // The button that Enter presses: OK, or the search while the search boxes have the focus.
  QPushButton* defaultButton() const { return m_default; }
  // The selected line of the track list, or -1.
  int selectedTrack() const;

  // Made by ShowSongEditor, which puts it into the main window's area.
  void attachTo(QMdiSubWindow* frame);
  void showEditor();

  // A handler's failure is traced and told, and the program goes on.
  static void guarded(const char* where, const std::function<void()>& step);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildSongFields();
  void buildLookupPanel();
  void setHighlighted(QLabel* label, bool highlighted);
  void fillList(QComboBox* box, const QStringList& entries);
  // A required field's label is highlighted while the field is missing, and OK follows.
  void applyRequiredRule(QLabel* label, bool present);
  void applyTitleRule();
  void applyTrackRule();
  void setTrackButtonsEnabled(bool enabled);
  void onCueSheetChanged();
  void onPickDoc();
  void runTrackDialog(const QString& mode, const QString& description, const QString& fileName);
  void onAddTrack();
  void onEditTrack();
  void onRemoveTrack();
  void moveTrack(int step);
  void onMeasured(qint16 bpm);
  void onFrameActivated(QMdiSubWindow* window);
  void onActivated();
  // What OK found before the measurement it waits for; the store goes on with it when the
  // result comes.
  struct PendingStore {
    bool adding = false;
    double lastUsed = 0;
    int selected = 0;
    double target = 0;  // the BPM box's number
  };
  void storeSong();
  void onStoreMeasured(qint16 measured);
  void finishStore(const PendingStore& pending, std::optional<qint32> tempo);
  // While OK waits for its measurement only Cancel takes input.
  void holdForm(bool hold);
  void setWindowWidth(int twips);
  void hideEditor();

  // The lookup panel.
  void cmdGetData_Click();
  void cmdSearch_Click();
  void cmdResetLookup_Click();
  void FillLookupList();
  void ShowSearchResults();
  void FillFromLookup();
  void addLookupItems(const std::vector<qint32>& entries);
  void onLookupItemClicked(QTreeWidgetItem* item);
  void showTitleCount();

  frmTrackInfo* m_trackDialog = nullptr;
  BpmMeasure* m_bpm = nullptr;
  WorkingTracks m_tracks;
  QPointer<QMdiSubWindow> m_frame;
  QPushButton* m_default = nullptr;
  QString m_shownLastUsed;  // the Last Used text FillFromTemp showed
  bool SkipRefocus = false;
  bool Filling = false;
  bool m_storing = false;
  std::optional<PendingStore> m_pending;
  QList<QPointer<QWidget>> m_held;
  // Lookup panel state.
  bool m_panelShown = false;
  bool ResultsShown = false;
  bool NoMatches = false;
  bool m_lookupListed = false;
  int m_sortColumn = -1;
  std::vector<qint32> SearchHits;
};

// The editor window, or nullptr while there is none.
frmManualData* songEditorWindow();

// Opens the editor on song index of the library, or for a new song when index is below 0.
void ShowSongEditor(qint16 index);

}  // namespace brv
