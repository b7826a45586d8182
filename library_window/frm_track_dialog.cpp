/*
 * Lets the user add a track to the song editor's working list or change one, and holds the label
 * and file-picking helpers that go with it. The editor presets both boxes; OK trims them, has
 * checkTrackEntry judge them and, if they pass, updates the editor's visible list and its working
 * tracks together. Whether it adds or edits, and which entry, comes from gTrackMode and
 * gEditTrackIdx in the library state.
 */
#include "library_window/frm_track_dialog.h"

#include "frame/error_report.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"
#include "library/library_state.h"
#include "library_window/frm_manual_data.h"
#include "library_window/room_links.h"
#include "library_window/song_editor_logic.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace brv {
namespace {

// Empty unless set; pickEditorFile then opens the real dialog.
EditorFilePicker gPicker;

// Descriptions and patterns alternate, so each description needs its pattern part right after it
// or the later pairs shift.
const QString kAudioFilter = QStringLiteral(
    "All Audio Files|*.wav;*.mp3;*.ogg;*.wma;*.mid;*.voc|MP3 Files|*.mp3|WAV Files|*.wav|"
    "Windows Media Files|*.wma|Ogg Vorbis|*.ogg|MIDI Files|*.mid");

}  // namespace

// Only the weight of the label's own font is changed; the parent owns the label.
QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

void setEditorFilePicker(EditorFilePicker picker) { gPicker = std::move(picker); }

// Takes the parts two at a time: "MP3 Files|*.mp3|WAV Files|*.wav" becomes "MP3 Files (*.mp3);;WAV
// Files (*.wav)", and the semicolons between patterns become spaces, as Qt expects. A last part
// without a partner is dropped, and an empty text gives an empty filter.
QString fileDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters.append(parts[i] + QStringLiteral(" (") + parts[i + 1].split(QLatin1Char(';')).join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  return filters.join(QStringLiteral(";;"));
}

QString pickEditorFile(const FilePickRequest& request, QWidget* parent) {
  // A picker that was set gets the request as it stands, with the filter still in its "|" form.
  if (gPicker) return gPicker(request);
  // The chosen file must exist; there is no read-only check box to offer.
  return QFileDialog::getOpenFileName(parent, request.title, request.folder, fileDialogFilter(request.filter));
}

// The editor is the Qt parent, so it destroys the dialog and m_editor stays valid for the dialog's
// life.
frmTrackInfo::frmTrackInfo(frmManualData* editor) : QDialog(editor), m_editor(editor) {
  setObjectName(QStringLiteral("frmTrackInfo"));
  setWindowTitle(QStringLiteral("Add Track..."));
  setModal(true);
  txtDesc = new QLineEdit(this);
  txtDesc->setObjectName(QStringLiteral("txtDesc"));
  txtFName = new QLineEdit(this);
  txtFName->setObjectName(QStringLiteral("txtFName"));
  cmdFile = new QPushButton(QStringLiteral("&Locate..."), this);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);

  auto* hint = new QLabel(QStringLiteral("(such as: Instrumental, Called, Key of A, w/ Harmony, etc...)"), this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Description:"), this), 0, 0);
  grid->addWidget(txtDesc, 0, 1, 1, 2);
  grid->addWidget(hint, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("File:"), this), 2, 0);
  grid->addWidget(txtFName, 2, 1);
  grid->addWidget(cmdFile, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  grid->addLayout(buttons, 3, 0, 1, 3);
  grid->setColumnMinimumWidth(1, 320);

  connect(cmdFile, &QPushButton::clicked, this, &frmTrackInfo::cmdFile_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmTrackInfo::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmTrackInfo::cmdCancel_Click);
}

void frmTrackInfo::preset(const QString& description, const QString& fileName) {
  txtDesc->setText(description);
  txtFName->setText(fileName);
}

void frmTrackInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at every show, because the dialog is reused and would otherwise keep the focus where it
  // was last.
  txtFName->setFocus();
}

void frmTrackInfo::cmdFile_Click() {
  const QString current = txtFName->text().trimmed();
  FilePickRequest request;
  request.title = QStringLiteral("Select Track");
  // Browsing starts in the folder of the file already entered, or in the music folder when the box
  // is blank.
  request.folder = localPath(current.isEmpty() ? roomLinks().musicFolder() : folderPart(current));
  request.filter = kAudioFilter;
  const QString chosen = pickEditorFile(request, this);
  // A cancelled choice comes back empty and leaves the typed name in place.
  if (!chosen.isEmpty()) txtFName->setText(chosen);
}

void frmTrackInfo::cmdOK_Click() {
  LibraryState& st = libraryState();
  // Trimmed first, so a box with only spaces counts as empty.
  const TrackEntry entry{txtDesc->text().trimmed(), txtFName->text().trimmed()};
  const bool editing = st.gTrackMode == QLatin1String("edit");
  // Handed to the check as a callback, so the question appears from within it; any answer but Yes
  // is a refusal.
  auto confirmFile = [](const QString& other) {
    PrepareMsgBox();
    return msgBox(QStringLiteral("This file is already assigned to the track '") + other +
                      QStringLiteral("'\r\nDo you want to assign the file to this track as well?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Duplicate Filename!")) == MsgResult::Yes;
  };
  // The file is looked for under its local path, but the entry keeps the name as it was entered.
  const TrackCheck check = checkTrackEntry(
      entry, editing, st.gEditTrackIdx, [](const QString& path) { return fileExists(localPath(path)); }, confirmFile);
  QString message;
  switch (check) {
    // A refused duplicate gets no message, since the user has just answered a question about it.
    case TrackCheck::Ok:
    case TrackCheck::DuplicateFileRefused:
      break;
    case TrackCheck::NoFile:
      message = QStringLiteral("Please select a file.");
      break;
    case TrackCheck::FileMissing:
      message = QStringLiteral("Couldn't locate ") + entry.fileName + QStringLiteral("...");
      break;
    case TrackCheck::NoDescription:
      message = QStringLiteral("Please input a description for this track.");
      break;
    case TrackCheck::DuplicateDescription:
      message = QStringLiteral("There is already a track with this description.");
      break;
  }
  if (!message.isEmpty()) {
    PrepareMsgBox();
    msgBox(message);
  }
  // On any failure the dialog stays open with its texts, ready to be corrected.
  if (check != TrackCheck::Ok) return;

  WorkingTracks& tracks = m_editor->workingTracks();
  QListWidget* list = m_editor->listTracks;
  // The visible list and the working tracks share one index, so both must change together. An edit
  // whose index is out of range is added as a new track instead.
  if (editing && st.gEditTrackIdx >= 0 && st.gEditTrackIdx < tracks.count()) {
    if (QListWidgetItem* line = list->item(st.gEditTrackIdx)) line->setText(entry.description);
    tracks.edit(st.gEditTrackIdx, entry.description, entry.fileName);
  } else {
    // The index of the new entry is kept, so gEditTrackIdx names the track just added.
    st.gEditTrackIdx = tracks.add(entry.description, entry.fileName);
    list->addItem(entry.description);
  }
  // Comes after the entry is stored, so the editor's detection finds the track in its working
  // list.
  m_editor->DetectBPM();
  accept();
}

void frmTrackInfo::cmdCancel_Click() {
  txtDesc->clear();
  txtFName->clear();
  // Calls the base class by name: this class's own reject leads back here and would recurse
  // without end.
  QDialog::reject();
}

// Escape and the window's close button arrive here, so they empty the boxes just as Cancel does.
void frmTrackInfo::reject() { cmdCancel_Click(); }

}  // namespace brv
