/*
 * Shows the office suite state held since start-up and saves the two choices the user can make
 * about it. The constructor passes the stored version and flags through wordSettingsView, which
 * picks the texts and decides which box can be changed. OK hands both ticks to saveWordSettings,
 * which updates the shared state before the file, and the dialog is accepted only after the write
 * succeeds. Closing it any other way saves nothing.
 */
#include "cue_sheets/frm_word_settings.h"

#include "frame/frame_state.h"
#include "frame/startup_state.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brv {

// Enables exactly one of the two boxes and leaves the other unticked, whatever its stored flag.
// With version "0", forced true and useViewer true, the result is "N/A", Check1 enabled and
// ticked, Check2 disabled and clear.
WordSettingsView wordSettingsView(const QString& version, bool forced, bool useViewer) {
  WordSettingsView v;
  if (version != QLatin1String("0")) {
    v.found = QStringLiteral("LibreOffice Was Located By BRV on this computer");
    v.version = version;
    v.viewerEnabled = true;
    v.viewerTicked = useViewer;
  } else {
    v.found = QStringLiteral("LibreOffice Was NOT Located By BRV on this computer");
    v.version = QStringLiteral("N/A");
    v.forcedEnabled = true;
    v.forcedTicked = forced;
  }
  return v;
}

void saveWordSettings(bool forced, bool useViewer) {
  StartupState& s = startupState();
  s.gWordForced = forced;
  s.gUseWordViewer = useViewer;
  const QString path = frameState().path(QStringLiteral("\\config\\ww.cfg"));
  // Order matters: the forced flag is the first line, the viewer flag the second.
  const QStringList lines = {forced ? QStringLiteral("1") : QStringLiteral("0"),
                             useViewer ? QStringLiteral("1") : QStringLiteral("0")};
  if (!writeWholeFile(path, toAnsiLines(lines))) raiseError(BrvError::PathFileAccess, path);
}

frmWordSettings::frmWordSettings(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this)), Label2(new QLabel(QStringLiteral("Version:"), this)),
      Text1(new QLineEdit(this)),
      Check1(new QCheckBox(
          QStringLiteral("Specify that LibreOffice IS installed even though BRV did not detect it"), this)),
      Check2(new QCheckBox(QStringLiteral("Open Word and Excel cue sheets in LibreOffice's own window even "
                                          "though the cue sheet viewer can show them"),
                           this)),
      Command1(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName(QStringLiteral("frmWordSettings"));
  setWindowTitle(QStringLiteral("Word For Window Settings"));
  setModal(true);
  Text1->setReadOnly(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Text1, 1, 1);
  grid->addWidget(Check1, 2, 0, 1, 2);
  grid->addWidget(Check2, 3, 0, 1, 2);
  grid->addWidget(Command1, 4, 1, Qt::AlignRight);

  const StartupState& s = startupState();
  const WordSettingsView v = wordSettingsView(s.gWordVersion, s.gWordForced, s.gUseWordViewer);
  Label1->setText(v.found);
  Text1->setText(v.version);
  Check1->setEnabled(v.forcedEnabled);
  Check1->setChecked(v.forcedTicked);
  Check2->setEnabled(v.viewerEnabled);
  Check2->setChecked(v.viewerTicked);
  // BrvError is caught inside the slot because an exception must not escape into Qt's event loop.
  connect(Command1, &QPushButton::clicked, this, [this] {
    try {
      // A disabled box still reports its tick, so both flags are written on each OK: the example
      // above saves 1, then 0.
      saveWordSettings(Check1->isChecked(), Check2->isChecked());
    } catch (const BrvError& e) {
      // The choice holds for this run; the window stays so that the user knows.
      msgBox(e.description, MsgButtons::Ok, MsgIcon::Exclamation);
      return;
    }
    accept();
  });
}

}  // namespace brv
