/*
 * Lists the server's cue sheets on three tabs and copies the chosen ones into the local folder.
 * Load connects, fills one list per CueList entry and then picks the first tab; on failure a
 * message panel stays over the lists. The tag text ties tabs to lists: it sits in the tab data,
 * tabSelected copies it onto the list buttons, and listOfTag turns it back into a list.
 * downloadSelections uses the client that Load created, so Load has to run first. Both hold a Busy
 * guard and test unloading() after running events, because the user can close the window
 * meanwhile.
 */
#include "online/frm_ftp_filelist.h"

#include "frame/caption_room.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"
#include "interfaces/twips.h"
#include "online/online_downloads.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <exception>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Everything that differs between the three folders; the remote folder names are sent
// exactly as they stand.
struct CueList {
  const char* caption;
  // Stored as tab data and compared in exact case by listOfTag; a new tag needs its own branch
  // there.
  const char* tag;
  const char* tip;
  // The folder for listing and the one for downloading are separate fields because their letter
  // case differs for two lists: "/SD" is listed, "/sd" is set before a download.
  const char* listedFolder;
  const char* downloadFolder;
  const char* listingText;
  const char* foundText;
  const char* downloadPrefix;
  const char* skipEnding;
};

constexpr CueList kLabel{"Label",
                         "label",
                         "Cuesheets by Label #",
                         "/label",
                         "/label",
                         "Retrieving Label files",
                         " Label files found",
                         "Downloading file - ",
                         "- File already exists in destination"};
constexpr CueList kSD{"SD",
                      "sd",
                      "Square Dance By Title",
                      "/SD",
                      "/sd",
                      "Retreiving SD files",
                      " SD files found",
                      "Downloading file - ",
                      "- File already exists in destination."};
constexpr CueList kRD{"RD",
                      "rd",
                      "Round Dance By Title",
                      "/RD",
                      "/rd",
                      "Retreiving RD files",
                      " RD files found",
                      "Downloading file  - ",
                      "- File already exists in destination"};

QString str(const char* text) { return QString::fromLatin1(text); }

// The list buttons name the list they act on.
QString selectAllCaption(const QString& list) { return QStringLiteral("Select All '") + list + QLatin1Char('\''); }
QString clearCaption(const QString& list) { return QStringLiteral("Clear '") + list + QLatin1Char('\''); }

QListWidget* makeList(QWidget* parent, const char* name, const QRect& place) {
  auto* list = new QListWidget(parent);
  list->setObjectName(str(name));
  // With MultiSelection a plain click toggles one row and leaves the others as they are, so sheets
  // can be gathered without holding a key.
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->setGeometry(place);
  return list;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(str(name));
  button->setGeometry(place);
  return button;
}

}  // namespace

QString appendBounded(const QString& status, const QString& line) {
  QString text = status + line;
  // The cut goes far below the limit so that it happens rarely: 9990 characters plus a line of 40
  // make 10030, of which the last 1000 stay, the new line among them. A text of exactly 10000 is
  // left whole.
  if (text.size() > 10000) text = text.right(1000);
  return text;
}

frmFTPfilelist::frmFTPfilelist() {
  setUpWindow(QStringLiteral("frmFTPfilelist"), QStringLiteral("Brevanto Online Cue Sheets"), 7410,
              6105);

  createStatusArea(twipRect(75, 90, 7245, 960), twipRect(75, 1080, 7215, 255));

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->setGeometry(twipRect(60, 1410, 7290, 330));
  for (const CueList* cue : {&kLabel, &kSD, &kRD}) {
    const int tab = TabStrip1->addTab(str(cue->caption));
    TabStrip1->setTabData(tab, str(cue->tag));
    TabStrip1->setTabToolTip(tab, str(cue->tip));
  }

  lstLabel = makeList(this, "lstLabel", twipRect(120, 1920, 7035, 2985));
  lstSD = makeList(this, "lstSD", twipRect(120, 1860, 7050, 2985));
  lstRD = makeList(this, "lstRD", twipRect(120, 1875, 7035, 2985));

  // Created after the lists, so it is stacked above them and covers them until Load hides it.
  picLoading = new QLabel(this);
  picLoading->setObjectName(QStringLiteral("picLoading"));
  picLoading->setGeometry(twipRect(90, 1740, 7170, 3720));
  picLoading->setAlignment(Qt::AlignCenter);
  picLoading->setAutoFillBackground(true);
  QFont loadingFont = picLoading->font();
  loadingFont.setBold(true);
  loadingFont.setPointSize(12);
  picLoading->setFont(loadingFont);

  Command1 = makeButton(this, "Command1", QStringLiteral("Done"), twipRect(60, 5550, 1110, 495));
  cmdSelectAll = makeButton(this, "cmdSelectAll", QStringLiteral("Select All"),
                            twipRect(1125, 5550, 1110, 495));
  cmdClear = makeButton(this, "cmdClear", QStringLiteral("Clear"), twipRect(2250, 5550, 1110, 495));
  cmdDownload = makeButton(this, "cmdDownload", QStringLiteral("Download Selections"),
                           twipRect(3555, 5550, 1830, 495));
  Command2 = makeButton(this, "Command2", QStringLiteral("View Downloaded Files"),
                        twipRect(5385, 5550, 1950, 495));

  // The layout grows by the room its widest caption asks for; the two list buttons name
  // the chosen list later.
  const LayoutScale scale = captionScale(this, {{cmdSelectAll, selectAllCaption(str(kLabel.caption))},
                                                {cmdClear, clearCaption(str(kLabel.caption))}});
  // The scale was measured with "Label", the longest of the three list names, so the button
  // captions for SD and RD are shorter than the measured ones.
  scaleLayout(this, scale);
  resize(scale.width(width()), scale.height(height()));
  // The tabs are as tall as the style draws them, whatever the drawn strip allowed; what lies
  // below them moves down by as much.
  const int tabGrowth = TabStrip1->sizeHint().height() - TabStrip1->height();
  if (tabGrowth > 0) {
    for (QWidget* below : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (below != TabStrip1 && below->y() > TabStrip1->y()) below->move(below->x(), below->y() + tabGrowth);
    TabStrip1->resize(TabStrip1->width(), TabStrip1->sizeHint().height());
    resize(width(), height() + tabGrowth);
  }

  // tabBarClicked comes from the mouse alone, not from setCurrentIndex, which is why Load calls
  // tabSelected itself after setting the first tab.
  connect(TabStrip1, &QTabBar::tabBarClicked, this, &frmFTPfilelist::tabSelected);
  connect(cmdSelectAll, &QPushButton::clicked, this, [this] { selectAll(true); });
  connect(cmdClear, &QPushButton::clicked, this, [this] { selectAll(false); });
  connect(cmdDownload, &QPushButton::clicked, this, &frmFTPfilelist::downloadSelections);
  connect(Command1, &QPushButton::clicked, this, &frmFTPfilelist::unload);
  connect(Command2, &QPushButton::clicked, this, &frmFTPfilelist::viewDownloadedFiles);
}

void frmFTPfilelist::Load() {
  // Keeps the window object alive until this method returns: a close during the event runs below
  // only hides it, and the deletion is scheduled when the guard goes.
  Busy busy(*this);
  createClient();
  QString failure;
  try {
    picLoading->setText(QStringLiteral(
        "The program is connecting to the internet\nto retrieve a list of available files.\n"
        "This may take a few minutes depending\non the speed of your internet connection."));
    if (!showConnecting()) return;
    if (connectClient(str(kLabel.listedFolder))) {
      for (const CueList* cue : {&kLabel, &kSD, &kRD}) {
        // connectClient has already changed to the first folder through InitDir, so only the two
        // later lists need a change of directory.
        if (cue != &kLabel) oftp->SetCurrDirectory(str(cue->listedFolder));
        appendStatus(str(cue->listingText) + kCrLf);
        oftp->GetDirectoryListing(QStringLiteral("*.*"));
        yieldOnce();
        // The event run above may have closed the window, and closing disconnects the client;
        // nothing more is read from it then.
        if (unloading()) return;
        appendStatus(QString::number(oftp->Directory().Count()) + str(cue->foundText) + kCrLf);
        listOfTag(str(cue->tag))->addItems(listingNames(*oftp));
      }
      appendStatus(QStringLiteral("File list complete"));
      WriteTrace(m_status);
      picLoading->hide();
      TabStrip1->setCurrentIndex(0);
      tabSelected(0);
      return;
    }
  } catch (const std::exception& error) {
    // Only an exception fills this text. A connection that is merely refused leaves it empty, and
    // its reason reaches the status box through connectFailureText.
    failure = QString::fromLocal8Bit(error.what());
  }
  setStatus(connectFailureText(QStringLiteral(
      "There was an error connecting to the online Cue Sheet server. Please make sure you are "
      "connected to the internet and try again.")));
  picLoading->setText(failure);
  picLoading->show();
  picLoading->raise();
}

void frmFTPfilelist::appendStatus(const QString& line) { setStatus(m_status + line); }

// Returns null for an unknown or empty tag. tabSelected and selectAll rely on that to do nothing,
// while Load passes only the tags of the three constants and does not check.
QListWidget* frmFTPfilelist::listOfTag(const QString& tag) const {
  if (tag == QLatin1String("label")) return lstLabel;
  if (tag == QLatin1String("sd")) return lstSD;
  if (tag == QLatin1String("rd")) return lstRD;
  return nullptr;
}

void frmFTPfilelist::tabSelected(int index) {
  // A click beside the tabs arrives as index -1; its tab data is empty, no list matches, and the
  // current list and captions stay as they were.
  const QString tag = TabStrip1->tabData(index).toString();
  QListWidget* shown = listOfTag(tag);
  if (!shown) return;
  for (QListWidget* list : {lstLabel, lstSD, lstRD}) list->setVisible(list == shown);
  // The tag is kept on the buttons so that selectAll acts on the list their captions name.
  cmdSelectAll->setProperty("listTag", tag);
  cmdClear->setProperty("listTag", tag);
  const QString name = TabStrip1->tabText(index);
  cmdSelectAll->setText(selectAllCaption(name));
  cmdClear->setText(clearCaption(name));
}

void frmFTPfilelist::selectAll(bool select) {
  // Both list buttons come here, and the tag is read from cmdSelectAll for either, since
  // tabSelected sets the two alike. Before the first tabSelected there is no tag and the click
  // does nothing.
  QListWidget* list = listOfTag(cmdSelectAll->property("listTag").toString());
  if (!list) return;
  for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(select);
}

void frmFTPfilelist::downloadSelections() {
  Busy busy(*this);
  setStatus(QString());
  appendStatus(QStringLiteral("Downloading selected files") + kCrLf);
  const QString folder = frameState().gCueSheetFolder;
  // The folder comes with the installation; one that has gone is made again.
  QDir().mkpath(localPath(folder));
  // Counted once before the loop, because rows lose their selection as they are dealt with and a
  // later count would shrink. With nothing selected n is 0, no file is fetched and the closing
  // line is still "Download Complete".
  const qint64 n = lstRD->selectedItems().size() + lstSD->selectedItems().size() +
                   lstLabel->selectedItems().size();
  qint64 k = 0;
  qint64 failed = 0;
  const QList<std::pair<QListWidget*, const CueList*>> order = {
      {lstRD, &kRD}, {lstSD, &kSD}, {lstLabel, &kLabel}};
  for (const auto& [list, cue] : order) {
    const int count = list->count();
    // The list's size is read again on each pass, since events run inside the loop; the starting
    // count keeps rows added meanwhile out of this run.
    for (int i = 0; i < count && i < list->count(); ++i) {
      yieldOnce();
      if (unloading()) return;
      QListWidgetItem* entry = list->item(i);
      if (!entry || !entry->isSelected()) continue;
      const QString name = entry->text();
      ++k;
      setStatus(appendBounded(m_status, str(cue->downloadPrefix) + name + QStringLiteral(" (") +
                                            QString::number(k) + QStringLiteral(" of ") +
                                            QString::number(n) + QLatin1Char(')') + kCrLf));
      yieldOnce();
      if (unloading()) return;
      // The name is looked up without regard to letter case, so a local "ABC.txt" also stops the
      // download of "abc.txt" and is not overwritten.
      if (!fileExists(findCaseBlind(folder, name))) {
        // The file is requested by its bare name, so the server's current directory must be this
        // list's folder. It is set for each file because one run can cross all three lists.
        oftp->SetCurrDirectory(str(cue->downloadFolder));
        if (!getFile(joinPath(folder, name), name)) {
          appendStatus(QStringLiteral("Error Downloading file - ") + name + kCrLf);
          ++failed;
        }
        if (unloading()) return;
      } else {
        setStatus(QStringLiteral("SKIPPING ") + name + str(cue->skipEnding) + kCrLf);
      }
      // Events have run since the row was fetched, so the pointer is compared with the row now at
      // this place before it is used. A row is deselected whether its file was fetched, skipped or
      // failed.
      if (list->item(i) == entry) entry->setSelected(false);
    }
  }
  // A failed file is told at the end too: a skip line may have dropped its error line.
  if (failed == 0)
    appendStatus(QStringLiteral("Download Complete") + kCrLf);
  else
    appendStatus(QStringLiteral("Download Incomplete: %1 of %2 files could not be downloaded").arg(failed).arg(n) + kCrLf);
  // Lets an open library window show the new files; a closed one is not opened by a download.
  if (cueSheetLibraryVisible()) loadQfolder();
}

void frmFTPfilelist::viewDownloadedFiles() {
  // Hiding runs no closeEvent, so the window is neither deleted nor disconnected here.
  hide();
  loadQfolder();
}

void frmFTPfilelist::onFTPError(qint32 number, const QString& description) {
  // Goes to the trace only; what the user sees is written by the method whose call failed.
  WriteTrace(QString::number(number) + QLatin1Char('|') + description);
}

void frmFTPfilelist::onGetPutSuccess() {
  QApplication::beep();
  pctFileProgress->clear();
}

}  // namespace brv
