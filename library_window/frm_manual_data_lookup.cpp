// The song editor's lookup panel: the lookup index listed and searched, and a picked
// record copied into the song fields.

#include "library_window/frm_manual_data.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/data_lookup.h"
#include "library_window/frm_get_data.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "library_window/lookup_search.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace brv {
namespace {

// The busy mouse pointer for the length of a step.
class BusyPointer {
 public:
  // Qt keeps override cursors on a stack, so nested uses balance: cmdResetLookup_Click holds one
  // while FillLookupList makes a second, and the wait pointer stays until the outer one is
  // destroyed. An early return restores it as well.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the pointer twice for one set and so take away the busy pointer of an
  // outer step.
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// Stands before the number kept in a row's UserRole data, as in "key12"; onLookupItemClicked
// strips it again.
const QString kKeyPrefix = QStringLiteral("key");

}  // namespace

// Needs lookupPanel to exist already, since it becomes the parent that owns the grid and the
// widgets made here.
void frmManualData::buildLookupPanel() {
  auto* grid = new QGridLayout(lookupPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  lstLookup = new QTreeWidget(lookupPanel);
  lstLookup->setObjectName(QStringLiteral("lstLookup"));
  lstLookup->setColumnCount(2);
  lstLookup->setHeaderLabels({QStringLiteral("Label / #"), QStringLiteral("Title")});
  lstLookup->setRootIsDecorated(false);
  lstLookup->setUniformRowHeights(true);
  lstLookup->header()->setSectionsClickable(true);
  lstLookup->setColumnWidth(0, 110);
  txtSearch = new QLineEdit(lookupPanel);
  txtSearch->setObjectName(QStringLiteral("txtSearch"));
  cmbSearch = new QComboBox(lookupPanel);
  cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
  // The order is tied to LookupField: cmdSearch_Click turns the chosen position into a field
  // number, so an entry moved here would search another field.
  cmbSearch->addItems({QStringLiteral("Label / #"), QStringLiteral("Title"), QStringLiteral("Artist (Last)")});
  cmbSearch->setCurrentIndex(0);
  cmdSearch = new QPushButton(QStringLiteral("&Show Results"), lookupPanel);
  cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
  cmdResetLookup = new QPushButton(QStringLiteral("Show All"), lookupPanel);
  cmdResetLookup->setObjectName(QStringLiteral("cmdResetLookup"));
  lblCount = new QLabel(lookupPanel);
  lblCount->setObjectName(QStringLiteral("lblCount"));

  grid->addWidget(lstLookup, 0, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Search for..."), lookupPanel), 1, 0);
  grid->addWidget(txtSearch, 1, 1);
  // The search box takes the room the panel has, so a typed title shows.
  txtSearch->setMinimumWidth(txtSearch->fontMetrics().averageCharWidth() * 22);
  grid->setColumnStretch(1, 1);
  grid->addWidget(new QLabel(QStringLiteral("in..."), lookupPanel), 1, 2);
  grid->addWidget(cmbSearch, 1, 3);
  grid->addWidget(lblCount, 2, 0, 1, 2);
  grid->addWidget(cmdSearch, 2, 2);
  grid->addWidget(cmdResetLookup, 2, 3);

  connect(cmdSearch, &QPushButton::clicked, this, [this] { guarded("cmdSearch_Click", [this] { cmdSearch_Click(); }); });
  connect(cmdResetLookup, &QPushButton::clicked, this,
          [this] { guarded("cmdResetLookup_Click", [this] { cmdResetLookup_Click(); }); });
  connect(lstLookup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    guarded("lstLookup_ItemClick", [this, item] { onLookupItemClicked(item); });
  });
  // The column is remembered so that addLookupItems can sort a refilled list the same way. Sorting
  // does not disturb a later click, because a row carries its number with it.
  connect(lstLookup->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    m_sortColumn = column;
    lstLookup->sortItems(column, Qt::AscendingOrder);
  });
  for (QWidget* w : {static_cast<QWidget*>(txtSearch), static_cast<QWidget*>(cmbSearch),
                     static_cast<QWidget*>(lstLookup)})
    w->installEventFilter(this);
}

void frmManualData::showTitleCount() {
  lblCount->setText(QString::number(libraryState().gOldLookup.size()) + QStringLiteral(" titles."));
}

void frmManualData::ShowData() {
  m_panelShown = true;
  lookupPanel->show();
  setWindowWidth(9090);
  cmdGetData->setText(QStringLiteral("Hide Data"));
  showTitleCount();
}

void frmManualData::HideData() {
  m_panelShown = false;
  lookupPanel->hide();
  setWindowWidth(4545);
  cmdGetData->setText(QStringLiteral("Show Data"));
}

// The button has three outcomes: a message when the data file is absent, a load when the index is
// not in memory, and otherwise a switch between shown and hidden. The file check comes first, so
// it applies to hiding the panel too.
void frmManualData::cmdGetData_Click() {
  LibraryState& st = libraryState();
  if (!fileExists(frameState().gLookupPtrFile)) {
    PrepareMsgBox();
    msgBox(QStringLiteral("This feature requires a separate data file to function.\r\n"
                          "Please contact Kellford's for this file and instructions on its use."));
    return;
  }
  if (!st.gLookupLoaded) {
    BusyPointer busy;
    lstLookup->clear();
    // The rows have just been cleared, so the mark goes with them. FillLookupList sets it again
    // after a successful load; after a failed one the list still counts as unfilled.
    m_lookupListed = false;
    SkipRefocus = true;
    PrepareMsgBox();
    const bool loaded = showGetData(shellWindow() ? static_cast<QWidget*>(shellWindow()) : this);
    SkipRefocus = false;  // the load window has closed, as after the track dialog
    if (loaded) {
      FillLookupList();
      ShowData();
    } else {
      lstLookup->clear();
    }
    return;
  }
  if (m_panelShown) {
    HideData();
    return;
  }
  // The index can be in memory while this list is empty, for instance in an editor made anew after
  // its close box: the loaded state lives in LibraryState, the mark in the window.
  if (!m_lookupListed) FillLookupList();
  ShowData();
}

// Appends rows without clearing the old ones. A row stores its position in entries, not the entry
// itself: with search hits {40, 7} the row for entry 7 stores "key1", and a click gets back to 7
// through SearchHits[1].
void frmManualData::addLookupItems(const std::vector<qint32>& entries) {
  const auto& index = libraryState().gLookupIndex;
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(entries.size()));
  for (size_t p = 0; p < entries.size(); ++p) {
    const qint32 e = entries[p];
    // A skipped entry still uses up its position, so the numbers of the later rows keep matching
    // the vector.
    if (e < 0 || e >= static_cast<qint32>(index.size())) continue;
    auto* item = new QTreeWidgetItem({index[size_t(e)].Key, index[size_t(e)].Title});
    item->setData(0, Qt::UserRole, kKeyPrefix + QString::number(p));
    items.append(item);
  }
  // The rows were made without a parent; from here on the tree owns them.
  lstLookup->addTopLevelItems(items);
  // Until a header is clicked the column is -1 and the rows keep the order of entries.
  if (m_sortColumn >= 0) lstLookup->sortItems(m_sortColumn, Qt::AscendingOrder);
}

void frmManualData::FillLookupList() {
  BusyPointer busy;
  m_lookupListed = true;
  std::vector<qint32> all(libraryState().gLookupIndex.size());
  // Position and entry are the same number here, so a click in the full list can use the row's
  // number as the index entry directly.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<qint32>(i);
  addLookupItems(all);
}

void frmManualData::cmdSearch_Click() {
  BusyPointer busy;
  // Combo positions start at 0 and the field numbers at 1, so "Title" at position 1 becomes 2.
  const int field = cmbSearch->currentIndex() + 1;
  const QString text = txtSearch->text().trimmed();
  if (text.isEmpty()) {
    PrepareMsgBox();
    msgBox(QStringLiteral("Please input search text."));
    return;
  }
  const auto& st = libraryState();
  // The index and its sized twin are searched only as far as both reach.
  const std::span<const LookupIndexEntry> scope(st.gLookupIndex.data(),
                                                std::min(st.gLookupIndex.size(), st.gOldLookup.size()));
  // The scope starts at the first index entry, so a hit's position in it is also its position in
  // gLookupIndex. With 100 index entries and 90 in gOldLookup, the last ten are not searched.
  SearchHits = SearchLookup(scope, static_cast<LookupField>(field), text);
  NoMatches = SearchHits.empty();
  ShowSearchResults();
}

void frmManualData::ShowSearchResults() {
  // From now on a row's number is a position in SearchHits, and this flag tells
  // onLookupItemClicked to translate it.
  ResultsShown = true;
  lstLookup->clear();
  if (NoMatches) {
    lblCount->setText(QStringLiteral("No matches found!"));
    return;
  }
  addLookupItems(SearchHits);
  lblCount->setText(QString::number(lstLookup->topLevelItemCount()) + QStringLiteral(" matches found."));
}

void frmManualData::cmdResetLookup_Click() {
  BusyPointer busy;
  lstLookup->clear();
  // The new rows hold index positions again. With this flag left on, a click would look them up in
  // the old SearchHits and fetch another record.
  ResultsShown = false;
  NoMatches = false;
  FillLookupList();
  showTitleCount();
}

void frmManualData::onLookupItemClicked(QTreeWidgetItem* item) {
  if (NoMatches || !item) return;
  QString key = item->data(0, Qt::UserRole).toString();
  if (key.startsWith(kKeyPrefix, Qt::CaseInsensitive)) key = key.mid(kKeyPrefix.size());
  bool ok = false;
  qint64 k = key.toLongLong(&ok);
  if (!ok) return;
  if (ResultsShown) {
    if (k < 0 || k >= static_cast<qint64>(SearchHits.size())) return;
    k = SearchHits[size_t(k)];
  }
  // The record travels through the shared gLookupRec, which FillFromLookup reads, so the fields
  // are touched only after a successful read.
  if (ReadLookupRecord(static_cast<qint32>(k))) FillFromLookup();
}

void frmManualData::FillFromLookup() {
  const LookupRecord& rec = libraryState().gLookupRec;
  txtArtistF->setText(rec.ArtistFirst);
  txtArtistL->setText(rec.ArtistLast);
  lblBPM->setText(rec.BPM >= 1 ? QString::number(rec.BPM) : QStringLiteral("0"));
  txtComments->setPlainText(rec.Comments);
  txtOccasion->setText(rec.Occasion);
  txtPart->setText(rec.Key);
  txtTitle->setText(ProperCase(rec.Title));
  // A type number outside the list leaves the type as it was.
  if (rec.TypeIdx >= 0 && rec.TypeIdx < cmbType->count()) cmbType->setCurrentIndex(rec.TypeIdx);
  // Sets the text without needing a matching list entry, which works in an editable combo box
  // only.
  cmbLevel->setEditText(rec.Level);
  if (CheckOK()) EnableOK();
}

}  // namespace brv
