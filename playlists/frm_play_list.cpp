#include "playlists/frm_play_list.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/key_codes.h"
#include "frame/main_window.h"
#include "frame/sheet_settings.h"
#include "frame/trace_log.h"
#include "frame/window_geometry.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "interfaces/twips.h"
#include "library/library_grid.h"
#include "library/library_state.h"
#include "player/player_services.h"
#include "playlists/break_timer.h"
#include "playlists/play_list.h"
#include "playlists/playlist_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace brv {
namespace {

QPointer<frmPlayList> gPLForm;

QRect tw(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

const QColor kPlaying(127, 255, 127);
const QColor kNext(255, 255, 127);
const QColor kDragged(25, 25, 113);

// Every key pressed while the focus is in the window reaches its relay before the focused
// control sees it; keys typed into the minutes box stay text.
class KeyRelay final : public QObject {
 public:
  explicit KeyRelay(frmPlayList* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w != QApplication::focusWidget()) return false;
    if (w != m_window && !m_window->isAncestorOf(w)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key() == Qt::Key_Delete ? 46 : windowsKeyCode(key);
    if (code == 0) return false;
    const int shift = modifierMask(key->modifiers());
    if (isTextEntry(w) && !(shift & (vk::CtrlMask | vk::AltMask)) && !(code >= vk::F1 && code <= vk::F12))
      return false;
    if (event->type() == QEvent::KeyRelease) return !key->isAutoRepeat() && m_window->RelayReleaseKey(code);
    return m_window->PLPlayerKey(code, shift);
  }

 private:
  frmPlayList* m_window;
};

QColor colourOf(RowColour c) {
  switch (c) {
    case RowColour::Playing: return kPlaying;
    case RowColour::Next: return kNext;
    case RowColour::Dragged: return kDragged;
    case RowColour::Standard: break;
  }
  return QColor();
}

void paintRow(QTableWidget* grid, int row, const QColor& back, const QColor& text) {
  for (int col = 1; col <= 3; ++col) {
    QTableWidgetItem* it = grid->item(row, col);
    if (!it) continue;
    it->setBackground(back.isValid() ? QBrush(back) : QBrush());
    it->setForeground(text.isValid() ? QBrush(text) : QBrush());
  }
}

QPushButton* panelButton(const QString& text, QWidget* parent, const QRect& place) {
  auto* b = new QPushButton(text, parent);
  b->setGeometry(place);
  b->setAutoDefault(false);
  return b;
}

void setPanelColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

frmPlayList::frmPlayList(Kind kind, QMdiArea* area) : m_kind(kind) {
  setObjectName(kind == Kind::Top ? QStringLiteral("frmPlayListTop") : QStringLiteral("frmPlayListChild"));
  setWindowTitle(QStringLiteral("Playlist"));
  buildControls();
  if (kind == Kind::Top) {
    setParent(mainWindowWidget(), Qt::Window | Qt::WindowStaysOnTopHint);
    m_frame = this;
  } else if (area) {
    QMdiSubWindow* sub = area->addSubWindow(this);
    // A close box like the player's: its close request hides the window.
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    sub->hide();
    m_frame = sub;
    // Activation restores a minimised window, as a click on its bar asks.
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [sub] {
      if (sub->isMinimized()) sub->showNormal();
    });
  } else {
    m_frame = this;
  }
  fitFrame();
  m_normal = new NormalGeometry(frameWindow());
  m_keys = new KeyRelay(this);
  setPlaylistView(this);
}

frmPlayList::~frmPlayList() {
  if (&playlistView() == this) setPlaylistView(nullptr);
}

QWidget* frmPlayList::frameWindow() { return m_frame ? m_frame.data() : this; }

namespace {

// The drawn layout, in twips of the window's inside: the panel sits kPanelGap above the
// bottom edge, the grid ends kGridGap above the panel.
constexpr int kClientWidth = 4575;
constexpr int kMinClientHeight = 4200;
constexpr int kGridTop = 480;
constexpr int kGridGap = 300;
constexpr int kPanelHeight = 2055;
constexpr int kPanelGap = 120;
// A window shorter than drawn still shows this many entries whole.
constexpr int kFewestEntries = 4;

}  // namespace

int frmPlayList::across(int twips) const { return m_scale.width(twipsToPixels(twips)); }
int frmPlayList::down(int twips) const { return m_scale.height(twipsToPixels(twips)); }

void frmPlayList::buildControls() {
  setPanelColour(this, QColor(128, 128, 128));

  Label1 = new QLabel(QStringLiteral("Current Track"), this);
  Label1->setGeometry(tw(240, 120, 1890, 240));
  Label1->setAlignment(Qt::AlignCenter);
  setPanelColour(Label1, kPlaying);
  Label2 = new QLabel(QStringLiteral("Next Track"), this);
  Label2->setGeometry(tw(2280, 120, 2010, 240));
  Label2->setAlignment(Qt::AlignCenter);
  setPanelColour(Label2, kNext);

  Grid = new QTableWidget(0, 4, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setGeometry(tw(120, 480, 4335, 975));
  Grid->horizontalHeader()->hide();
  // The last column gives way to the vertical scroll bar of a long list.
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->verticalHeader()->hide();
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  Grid->setAcceptDrops(true);
  Grid->viewport()->setAcceptDrops(true);
  Grid->viewport()->installEventFilter(this);

  Text1 = new QWidget(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFocusPolicy(Qt::StrongFocus);
  Text1->setGeometry(-2 * 20, 0, 20, 20);

  Frame1 = new QFrame(this);
  Frame1->setGeometry(tw(90, 1755, 4335, 2055));
  setPanelColour(Frame1, QColor(144, 144, 144));
  cmdPLCont = panelButton(QStringLiteral("Play Next Track"), Frame1, tw(15, 0, 1335, 615));
  cmdExitLoop = panelButton(QStringLiteral("Exit Looping"), Frame1, tw(1455, 0, 1560, 615));
  cmdPLStop = panelButton(QStringLiteral("Stop Playlist"), Frame1, tw(3120, 0, 1215, 615));
  cmdSave = panelButton(QStringLiteral("Save..."), Frame1, tw(3120, 720, 1215, 375));
  chkAutoPlay = new QCheckBox(QStringLiteral("Auto Play"), Frame1);
  chkAutoPlay->setGeometry(tw(15, 765, 1455, 255));
  cmdBreak = panelButton(QStringLiteral("Start Break Timer"), Frame1, tw(1425, 750, 1575, 375));
  // Wider than drawn, up to the minutes list, so that its caption shows on one line.
  cmdPrint = panelButton(QStringLiteral("Print Playlist"), Frame1, tw(0, 1200, 1365, 855));
  cmbBreakTimer = new QComboBox(Frame1);
  cmbBreakTimer->setEditable(true);
  cmbBreakTimer->setInsertPolicy(QComboBox::NoInsert);
  cmbBreakTimer->setGeometry(tw(1545, 1170, 735, 315));
  Label3 = new QLabel(QStringLiteral("mins."), Frame1);
  Label3->setGeometry(tw(2340, 1215, 720, 255));
  cmdSaveAs = panelButton(QStringLiteral("Save As..."), Frame1, tw(3120, 1200, 1215, 375));
  lblTime = new QLabel(QStringLiteral("0:00"), Frame1);
  lblTime->setGeometry(tw(1545, 1620, 1335, 390));
  styleBreakDisplay(lblTime, 15.75);
  cmdRemove = panelButton(QStringLiteral("Remove Track"), Frame1, tw(3120, 1680, 1215, 375));
  cmdPLCont->setEnabled(false);
  cmdPLStop->setEnabled(false);
  cmdSave->setEnabled(false);
  // The whole layout grows by the room its widest caption asks for.
  resize(twipsToPixels(kClientWidth), twipsToPixels(kMinClientHeight));
  m_scale = fitLayoutToCaptions(this, {{cmdBreak, QStringLiteral("Start Break Timer")},
                                       {cmdBreak, QStringLiteral("End Break Timer")}});
  setFixedWidth(across(kClientWidth));
  setMinimumHeight(down(kMinClientHeight));
  resize(across(kClientWidth), down(kMinClientHeight));

  m_break = new BreakTimer(cmbBreakTimer, cmdBreak, lblTime, this);
  m_break->onPress = [this] {
    if (m_kind == Kind::Child) focusText1();
  };
  m_break->onStart = [this] {
    if (m_kind == Kind::Top) focusText1();
  };
  // After the break the playlist goes on, unless its window was closed meanwhile, or an
  // entry started during the break plays already (it is not started over).
  m_break->afterBreak = [this] {
    if (!isShown()) return;
    if (playlistState().gPLStarted) {
      if (gPlayList().FileQueued || !playlistLinks().playing()) gPlayList().PLCont();
    } else {
      gPlayList().PLStart();
    }
  };

  m_hold = new QTimer(this);
  m_hold->setSingleShot(true);
  m_hold->setInterval(200);
  connect(m_hold, &QTimer::timeout, this, [this] {
    if (mHoldPending) startDrag();
  });

  connect(cmdPLCont, &QPushButton::clicked, this, &frmPlayList::playNext);
  connect(cmdPLStop, &QPushButton::clicked, this, [this] {
    gPlayList().PLStop();
    focusText1();
  });
  connect(cmdExitLoop, &QPushButton::clicked, this, [this] {
    playerServices().StopTheLoop();
    focusText1();
  });
  connect(cmdPrint, &QPushButton::clicked, this, [this] {
    cueSheetServices().ShowSheet(frameState().path(QStringLiteral("\\playlist.htm")));
    focusText1();
  });
  connect(cmdRemove, &QPushButton::clicked, this, &frmPlayList::removeTrack);
  connect(cmdSave, &QPushButton::clicked, this, [this] {
    gPlayList().Save();
    focusText1();
  });
  connect(cmdSaveAs, &QPushButton::clicked, this, [this] {
    gPlayList().SaveAs();
    focusText1();
  });
  connect(chkAutoPlay, &QCheckBox::clicked, this, [this](bool on) {
    if (playlistState().gFillingPL) return;
    gPlayList().setAutoPlay(on ? 1 : 0);
    gPlayList().MarkChanged();
    focusText1();
  });
}

void frmPlayList::load() {
  const FrameState& frame = frameState();
  const QString context = m_kind == Kind::Top ? QStringLiteral("frmPlayListTop_Load")
                                              : QStringLiteral("frmPlayListChild_Load");
  if (fileExists(frame.gPLFile)) {
    // A damaged file gives what the reader fell back to: the shipped default.
    PlaylistWindowSettings s;
    if (!ReadPLData(frame.gPLFile, &s))
      WriteTrace(QStringLiteral("Failed to read PL config file |") + context + QLatin1Char('|'));
    applyPlaylistWindowSettings(frameWindow(), Grid, s);
    playlistState().gBreakMinutes = s.breakMinutes;
  }
  // An entry is a line of the grid's font high, as the list grids of the desktop draw it.
  Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
  // The columns share what lies inside the grid's border, so that no sideways scroll bar shows.
  const int w = Grid->width() - 2 * Grid->frameWidth();
  const int col3 = w / 4;
  const int col2 = fontMetrics().horizontalAdvance(QStringLiteral("XXXX"));
  const int col0 = w / 16;
  Grid->setColumnWidth(0, col0);
  Grid->setColumnWidth(2, col2);
  Grid->setColumnWidth(3, col3);
  Grid->setColumnWidth(1, std::max(0, w - (col0 + col2 + col3)));
  m_break->fillList();
  layoutPanel();
}

int frmPlayList::frameHeightFor(int entries) {
  return std::max(minimumHeight(), insideHeightFor(entries)) + std::max(0, frameWindow()->height() - height());
}

int frmPlayList::fewestFrameHeightFor(int entries) {
  return insideHeightFor(entries) + std::max(0, frameWindow()->height() - height());
}

int frmPlayList::insideHeightFor(int entries) const {
  const int gridHeight = entries * Grid->verticalHeader()->defaultSectionSize() + 2 * Grid->frameWidth();
  return Grid->y() + gridHeight + down(kGridGap) + down(kPanelHeight + kPanelGap);
}

void frmPlayList::allowFrameHeight(int frameHeight) {
  const int margins = std::max(0, frameWindow()->height() - height());
  const int inside = std::clamp(frameHeight - margins, insideHeightFor(kFewestEntries), down(kMinClientHeight));
  if (inside >= minimumHeight()) return;
  setMinimumHeight(inside);
  frameWindow()->setMinimumHeight(inside + margins);
}

void frmPlayList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutPanel();
}

void frmPlayList::layoutPanel() {
  if (frameWindow()->isMinimized() || mResizing) return;
  mResizing = true;
  // The panel keeps its place at the bottom; the grid takes the height it leaves.
  const int h = std::max(height(), minimumHeight());
  const int panelTop = h - down(kPanelHeight + kPanelGap);
  Frame1->move(Frame1->x(), panelTop);
  Grid->resize(Grid->width(), std::max(down(975), panelTop - down(kGridGap) - Grid->y()));
  mResizing = false;
}

// The frame around the window (an MDI child's title bar and border) takes the window's fixed
// width and minimum height, so that no part of the frame stands empty.
void frmPlayList::fitFrame() {
  auto* sub = qobject_cast<QMdiSubWindow*>(frameWindow());
  if (!sub) return;
  const QMargins m = sub->contentsMargins();
  sub->setFixedWidth(width() + m.left() + m.right());
  sub->setMinimumHeight(minimumHeight() + m.top() + m.bottom());
  sub->resize(sub->width(), height() + m.top() + m.bottom());
}

void frmPlayList::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Activation restores a minimised window (the child kind hears of its own activation from
  // its frame).
  if (m_kind == Kind::Top && e->type() == QEvent::ActivationChange && isActiveWindow() && isMinimized())
    showNormal();
}

void frmPlayList::closeEvent(QCloseEvent* e) {
  closeRequest();
  if (frameState().gClosing) {
    e->accept();
  } else {
    e->ignore();
  }
}

void frmPlayList::closeRequest() {
  PlaylistState& st = playlistState();
  if (st.gPLStarted) gPlayList().PLStop();
  if (m_break->counting()) m_break->End();
  try {
    PlaylistWindowSettings settings = playlistWindowSettingsOf(frameWindow(), Grid, st.gBreakMinutes);
    settings.geometry = m_normal->geometry();  // never a minimised bar's rectangle
    WritePLData(frameState().gPLFile, settings);
  } catch (const BrvError& err) {
    WriteTrace(QStringLiteral("ERROR: Writing the playlist window settings failed: ") + err.description);
  }
  if (gPlayList().count() > 0) gPlayList().SaveIfNeeded();
  st.gPLName.clear();
  gPlayList().NeedsSave = false;
  st.gPLNew = false;
  if (!frameState().gClosing) frameWindow()->hide();
}

void frmPlayList::setCaption(const QString& caption) {
  setWindowTitle(caption);
  if (m_frame && m_frame != this) m_frame->setWindowTitle(caption);
}

void frmPlayList::setRows(const QList<PlaylistRow>& rows, int draggedRow) {
  Grid->setUpdatesEnabled(false);
  Grid->clearContents();
  Grid->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    const PlaylistRow& row = rows[r];
    const QString texts[4] = {row.number, row.title, row.middle, row.right};
    for (int c = 0; c < 4; ++c) {
      auto* it = new QTableWidgetItem(texts[c]);
      if (c == 2) it->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
      Grid->setItem(r, c, it);
    }
  }
  if (draggedRow >= 0 && draggedRow < rows.size()) paintRow(Grid, draggedRow, kDragged, Qt::white);
  Grid->setUpdatesEnabled(true);
}

void frmPlayList::setRowColours(const QList<RowColour>& colours) {
  int playing = -1;
  int next = -1;
  for (int r = 0; r < colours.size() && r < Grid->rowCount(); ++r) {
    paintRow(Grid, r, colourOf(colours[r]), QColor());
    if (colours[r] == RowColour::Playing) playing = r;
    if (colours[r] == RowColour::Next) next = r;
  }
  // As the sequence moves on its rows stay in sight, the playing one first when both cannot;
  // a list that only changed (an entry added, a row clicked) keeps where the user put it.
  if (playing == m_shownPlaying && next == m_shownNext) return;
  m_shownPlaying = playing;
  m_shownNext = next;
  const int column = std::max(0, Grid->columnAt(0));
  for (int r : {next, playing}) {
    if (r >= 0) Grid->scrollTo(Grid->model()->index(r, column), QAbstractItemView::EnsureVisible);
  }
}

void frmPlayList::setContEnabled(bool on) { cmdPLCont->setEnabled(on); }
void frmPlayList::setStopEnabled(bool on) { cmdPLStop->setEnabled(on); }
void frmPlayList::setRemoveEnabled(bool on) { cmdRemove->setEnabled(on); }
void frmPlayList::setSaveEnabled(bool on) { cmdSave->setEnabled(on); }
void frmPlayList::setAutoPlayBox(bool on) { chkAutoPlay->setChecked(on); }
void frmPlayList::setExitLoopEnabled(bool on) { cmdExitLoop->setEnabled(on); }
void frmPlayList::showContinue() { cmdPLCont->setVisible(true); }

bool frmPlayList::isShown() const {
  const QWidget* frame = m_frame ? m_frame.data() : this;
  return frame->isVisible() && isVisible();
}

void frmPlayList::showWindow() {
  QWidget* frame = frameWindow();
  // A message box may have minimised it; it comes back as it was.
  if (frame->isMinimized()) frame->showNormal();
  frame->show();
  show();
  frame->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
}

// A message box goes in front of the active window. The top-level kind stays above other
// windows, so the box is made its own, in front of it; a message box is always in front of
// an MDI child. A minimised window hides no box and stays as the user left it.
void frmPlayList::makeWayForMessageBox() {
  if (m_kind != Kind::Top || !isShown() || frameWindow()->isMinimized()) return;
  QApplication::setActiveWindow(frameWindow());
}

void frmPlayList::focusWindow() {
  if (!isShown()) return;
  frameWindow()->raise();
  if (frameWindow()->isWindow()) frameWindow()->activateWindow();
  focusText1();
}

void frmPlayList::focusText1() { Text1->setFocus(); }

void frmPlayList::playNext() {
  focusText1();
  if (playlistState().gPLStarted) {
    gPlayList().PLCont();
  } else {
    gPlayList().PLStart();
  }
  focusText1();
}

void frmPlayList::removeTrack() {
  focusText1();
  if (playlistState().gPLStarted) return;
  colPlayList& list = gPlayList();
  list.Remove(list.NextIndex());
  list.FillPlayListForm();
  if (list.NextIndex() > list.count()) list.setNextIndex(list.count());
  list.PLHighLight();
  focusText1();
}

// ---- The grid's mouse: hold to drag an entry to another place ----

void frmPlayList::gridPress(Qt::MouseButton button, const QPoint& pos) {
  const int row = Grid->rowAt(pos.y());
  // The click the release makes is this row's, even when the view scrolls it whole meanwhile.
  m_clickRow = button == Qt::LeftButton ? row : -1;
  if (playlistState().gPLStarted) return;
  colPlayList& list = gPlayList();
  if (button == Qt::RightButton && row >= 0 && row < list.count()) {
    const clsPlayList& e = *list.item(row + 1);
    QString caption;
    if (const SongRecord* song = librarySong(e.SIdx)) {
      const bool hasTrack = e.TIdx >= 0 && e.TIdx < static_cast<qint32>(song->Tracks.size());
      caption = song->Title + QStringLiteral(" - ") + (hasTrack ? song->Tracks[size_t(e.TIdx)].Description : QString());
    } else {
      caption = e.SongTitle + QStringLiteral(" - ") + e.TrackDesc;
    }
    if (m_trackInfo) m_trackInfo->close();
    m_trackInfo = new QMenu(this);
    m_trackInfo->setAttribute(Qt::WA_DeleteOnClose);
    m_trackInfo->setObjectName(QStringLiteral("RCTrackInfo"));
    m_trackInfo->addAction(literalCaption(caption))->setObjectName(QStringLiteral("mnuSongNameTrackName"));
    m_trackInfo->popup(Grid->viewport()->mapToGlobal(pos));
  }
  mHoldPending = true;
  m_pressRow = row;
  mDragY = pos.y() * 15;
  if (button == Qt::LeftButton && list.count() > 0) m_hold->start();
}

void frmPlayList::startDrag() {
  mHoldPending = false;
  if (m_pressRow < 0 || m_pressRow >= gPlayList().count()) return;
  Grid->viewport()->setCursor(Qt::SizeVerCursor);
  colPlayList& list = gPlayList();
  list.MoveIndex = m_pressRow + 1;
  list.Arranging = true;
  list.FillPlayListForm();
}

void frmPlayList::gridMove(const QPoint& pos) {
  colPlayList& list = gPlayList();
  if (!list.Arranging) return;
  const qint32 y = pos.y() * 15;
  const qint32 dy = y - mDragY;
  if (std::abs(dy) <= 200) return;
  list.Arranging = false;
  qint32 target = 0;
  if (dy > 0 && list.MoveIndex < list.count()) target = list.MoveIndex + 1;
  if (dy < 0 && list.MoveIndex >= 2) target = list.MoveIndex - 1;
  if (target > 0) {
    mDragY = y;
    list.Swap(list.MoveIndex, target);
    list.MoveIndex = target;
    m_clickRow = -1;  // an entry moved is no click
  }
  list.Arranging = true;
  list.FillPlayListForm();
}

void frmPlayList::gridClick(const QPoint& pos) {
  const int row = m_clickRow;
  m_clickRow = -1;
  if (row < 0 || !Grid->viewport()->rect().contains(pos)) return;
  gPlayList().gridClicked(row + 1);
  focusText1();
}

void frmPlayList::gridRelease() {
  if (mHoldPending) {
    mHoldPending = false;
    m_hold->stop();
    return;
  }
  colPlayList& list = gPlayList();
  if (!list.Arranging) return;
  list.Arranging = false;
  Grid->viewport()->unsetCursor();
  list.FillPlayListForm();
  list.MarkChanged();
}

bool frmPlayList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Grid->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(event);
      gridPress(m->button(), m->position().toPoint());
      break;
    }
    case QEvent::MouseMove:
      gridMove(static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      gridRelease();
      if (m->button() == Qt::LeftButton) gridClick(m->position().toPoint());
      break;
    }
    case QEvent::MouseButtonDblClick:
      // A double-click adds nothing to its first click; the view would take it as a press on
      // whatever row has scrolled under the pointer since.
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* d = static_cast<QDropEvent*>(event);
      if (d->mimeData()->hasFormat(kGridSongMimeType)) {
        d->acceptProposedAction();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(event);
      // Only a song dragged from the library grid is taken.
      if (d->mimeData()->hasFormat(kGridSongMimeType)) {
        d->acceptProposedAction();
        grid::ClickAddtoPlayList();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Keys ----

bool frmPlayList::PLPlayerKey(int keyCode, int shift) {
  colPlayList& list = gPlayList();
  PlaylistState& st = playlistState();
  switch (keyCode) {
    case vk::Space:
      if (!st.gPLStarted) {
        list.PLStart();
      } else if (list.FileQueued) {
        list.PLCont();
      } else {
        playlistLinks().StopTrack(true);
      }
      return true;
    case 46: {
      // The list is not shortened while it plays, as with the remove button.
      const qint32 next = list.NextIndex();
      if (!st.gPLStarted && next >= 1 && next <= list.count()) {
        list.Remove(next);
        list.FillPlayListForm();
      }
      return true;
    }
    case vk::F2:
    case 'E':
      return true;
    case 'Q':
      if (shift != 0) return true;
      break;
    default:
      break;
  }
  return playerServices().playerKeyDown(keyCode, shift);
}

bool frmPlayList::RelayReleaseKey(int keyCode) {
  return playerServices().PlayerReleaseKey(keyCode);
}

// ---- The current window slot ----

frmPlayList* playlistWindow() { return gPLForm; }

QList<QStringList> playlistWindowRows() {
  QList<QStringList> rows;
  frmPlayList* window = playlistWindow();
  if (!window) return rows;
  const QTableWidget* grid = window->Grid;
  for (int r = 0; r < grid->rowCount(); ++r) {
    QStringList cells;
    for (int c = 1; c <= 3; ++c) cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    rows << cells;
  }
  return rows;
}

QString playlistWindowCaption() {
  frmPlayList* window = playlistWindow();
  return window ? window->windowTitle() : QString();
}

frmPlayList* setPlaylistWindow(frmPlayList::Kind kind) {
  unloadPlaylistWindow();
  gPLForm = new frmPlayList(kind, mainMdiArea());
  return gPLForm;
}

void unloadPlaylistWindow() {
  if (!gPLForm) return;
  frmPlayList* old = gPLForm;
  gPLForm = nullptr;
  setPlaylistView(nullptr);
  QWidget* frame = old->frameWindow();
  frame->hide();
  if (frame != old) {
    frame->deleteLater();
  } else {
    old->deleteLater();
  }
}

}  // namespace brv
