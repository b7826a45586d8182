/*
 * Builds the program's main window, an MDI area with a menu bar and two pop-up menus, and connects
 * the menu entries to the commands that do the work elsewhere. Actions are found by object name,
 * so the menus must be built before the commands are wired. Activation and resizing write the
 * window's settings to the shell file, and a failed write is told through one routine that also
 * keeps its message box from setting off another round. Closing shuts the playlist window, then
 * the MDI children, and then runs the saving steps, where a failing step does not stop the next. A
 * flag set at the start of those steps ends the reaction to resizing.
 */
#include "library_window/frm_shell.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
#include "frame/startup_state.h"
#include "frame/trace_log.h"
#include "frame/window_geometry.h"
#include "interfaces/brv_error.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/import_state.h"
#include "library_window/frm_manual_data.h"
#include "library_window/room_links.h"
#include "library_window/shell_commands.h"
#include "library_window/shell_state.h"
#include "library_window/song_grid_services.h"
#include "online/online_services.h"
#include "player/player_services.h"
#include "playlists/playlist_services.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

namespace brv {
namespace {

// The window made last, or null before the constructor has finished and after that window's
// destructor.
frmShell* gShell = nullptr;

// These lines are there to be read: wireCommands connects none of them, so choosing one in the
// menu runs no command from here.
struct HotKeyLine {
  const char* name;
  const char* caption;
};

const HotKeyLine kHotKeyLines[] = {
    {"mnuSPACE", "SPACE - Stop/Start toggle"},
    {"mnuP", "P - Pause/Unpause"},
    {"mnuF", "F - Fade Out"},
    {"mnuRightArrow", "Right Arrow - Fast Forward"},
    {"mnuLeftArrow", "Left Arrow - Rewind"},
    {"mnuEnter", "ENTER - Exit Looping"},
    {"mnuBackspace", "BACKSPACE - Jump to start of Loop"},
    {"mnuHome", "HOME - Jump to start of song"},
    {"mnuF1", "F1 - Stop"},
    {"mnuF2", "F2 - Stop/Start Toggle"},
    {"mnuF3", "F3 - Decrease Tempo"},
    {"mnuF4", "F4 - Increase Tempo"},
    {"mnuF5", "F5 - Decrease Pitch"},
    {"mnuF6", "F6 - Increase Pitch"},
    {"mnuF7", "F7 - Use Loop/Exit Loop"},
    {"mnuF8", "F8 - Set Loop Start Point"},
    {"mnuF9", "F9 - Set Loop End Point"},
    {"mnuF10", "F10 - Access top menu"},
    {"mnuF11", "F11 - Show Instructions (ReadMeFirst.doc)"},
    {"mnuF12", "F12 - Break Timer"},
    {"mnuCTRLE", "CTRL E - Use Loop/Exit Loop"},
    {"mnuShiftB", "SHIFT B - Break Timer"},
    {"mnuSHIFTE", "SHIFT E - Use Loop/Exit Loop"},
    {"mnuSHIFTQ", "SHIFT Q - Bring Cue Sheet to Front"},
    {"mnuSHIFTV", "SHIFT V - To Cursor Volume"},
    {"mnuSHIFTT", "SHIFT T - To Cursor Tempo"},
    {"mnuSHIFTP", "SHIFT P - To Cursor Pitch"},
    {"mnuSHIFTF", "SHIFT F - To Cursor Fast Forward & Rewind (Default)"},
};

// The name serves twice: as the action's object name and as the key by which refPathOfItem finds
// the document behind the entry.
struct RefItem {
  const char* name;
  const char* caption;
};

// The reference menu in its menu order (the paths are set by start-up in another order).
const RefItem kRefItems[] = {
    {"mnuListMS", "MS List"},           {"mnuDefMS", "MS Definitions"},
    {"mnuListPlus", "Plus List"},       {"mnuDefPlus", "Plus Definitions"},
    {"mnuListAdv", "Adv List"},         {"mnuDefAdv", "Adv Definitions"},
    {"mnuListC1", "C1 List"},           {"mnuDefC1", "C1 Definitions"},
    {"mnuListC2", "C2 List"},           {"mnuDefC2", "C2 Definitions"},
    {"mnuListC3a", "C3a List"},         {"mnuDefC3a", "C3a Definitions"},
    {"mnuMSTeachingOrder", "MS Teaching Order"},
};

// Goes from menu entry to path in two steps: the kRefFiles row whose menuItem matches gives a
// name, and start-up's table gives the path for that name. An entry without a row gives an empty
// string.
QString refPathOfItem(const QString& item) {
  for (const RefFile& ref : kRefFiles)
    if (item == QLatin1String(ref.menuItem)) return startupState().refPath(QLatin1String(ref.name));
  return {};
}

// The program's own words, then why the file could not be written, when the system said.
void shellFileMessage(const QString& text) {
  // The reason comes from the last recorded file failure, so callers clear that record before they
  // try the file; otherwise an older failure could be told as the cause of this one.
  const QString why = lastFileFailure().isEmpty()
                          ? QString()
                          : QStringLiteral("\r\n") + fileErrorDescription(BrvError::PathFileAccess, frameState().gShellFile);
  roomLinks().PrepareMsgBox();
  msgBox(text + why, MsgButtons::Ok, MsgIcon::Exclamation);
}

// How long after our own message box an activation is taken as the box handing the focus back.
constexpr int kActivationEchoMs = 300;

}  // namespace

frmShell* shellWindow() { return gShell; }

frmShell::frmShell(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmShell"));
  setWindowTitle(kProgramTitle);
  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName(QStringLiteral("mdiArea"));
  m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_mdi);
  // The menus come first, because wireCommands looks up the actions by the names given there.
  buildMenus();
  wireCommands();
  // F10 opens the menu bar, as callers know it from the Windows program (listed under
  // "Hot Keys"); Linux desktops do not all do this for a program.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  f10->setContext(Qt::WindowShortcut);
  connect(f10, &QShortcut::activated, this, [this] {
    // The first action on the bar belongs to Add Song, which buildMenus adds first, so F10 opens
    // that menu.
    const QList<QAction*> menus = menuBar()->actions();
    if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
  });
  resize(1024, 720);
  gShell = this;
  setMainWindow(this);
}

frmShell::~frmShell() {
  // Cleared only when it still points here, so that destroying one window does not unregister
  // another made after it.
  if (gShell == this) gShell = nullptr;
  if (mainWindow() == this) setMainWindow(nullptr);
}

// The object name is the handle by which item() finds the action later. A changed name must be
// changed in wireCommands and in the setters below as well.
QAction* frmShell::add(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  return action;
}

// The search goes down through the whole object tree, so it reaches actions in submenus and in the
// pop-up menus, which have this window as parent. It gives null for an unknown name, and the
// setters below use the result without a test.
QAction* frmShell::item(const QString& name) const { return findChild<QAction*>(name); }

QMenu* frmShell::menu(const QString& name) const { return findChild<QMenu*>(name); }

void frmShell::buildMenus() {
  QMenuBar* bar = menuBar();
  auto topMenu = [&](const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    // The menu's own action on the bar gets a name of its own, such as "mnuHelpAction" for
    // "mnuHelp", so it can be looked up apart from the menu.
    m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
    return m;
  };

  QMenu* addSong = topMenu("mnuAddSong", QStringLiteral("&Add Song"));
  add(addSong, "mnuASMan", QStringLiteral("Manual Input"));

  QMenu* playlists = topMenu("mnuPLParent", QStringLiteral("&Playlists"));
  QAction* none = add(playlists, "mnuPL", QStringLiteral("(none)"));
  // "(none)" stays at position 0 for the life of the menu; setPlaylistEntries hides or shows it
  // but does not delete it. Playlist entries are later inserted before the divider that follows.
  m_mnuPL.append(none);
  m_mnuDivPL = playlists->addSeparator();
  m_mnuDivPL->setObjectName(QStringLiteral("mnuDivPL"));
  add(playlists, "mnuAddToPlaylist", QStringLiteral("Add Song To Playlist"));
  add(playlists, "mnuPLDel", QStringLiteral("Delete a Playlist"));

  // Sits on the bar as a plain action without a drop-down, so a click on it runs the command at
  // once.
  QAction* breakTimer = bar->addAction(QStringLiteral("Break &Timer"));
  breakTimer->setObjectName(QStringLiteral("mnuBreakTimer"));

  QMenu* settings = topMenu("mnuSettings", QStringLiteral("&Settings"));
  QAction* plOnTop = add(settings, "mnuPLontop", QStringLiteral("Play List on Top"));
  plOnTop->setCheckable(true);
  // Setting the mark in code does not emit triggered, the signal wireCommands connects to, so
  // giving a default here would not run the command even after the wiring.
  plOnTop->setChecked(true);
  add(settings, "mnuCueSheetTop", QStringLiteral("Cue Sheet on Top"))->setCheckable(true);
  settings->addSeparator();
  add(settings, "mnuSoundCardSettings", QStringLiteral("Sound Card Settings"));
  settings->addSeparator();
  add(settings, "mnuGridFontFixed", QStringLiteral("Library Header Font..."));
  add(settings, "mnuGridFont", QStringLiteral("Library Body Font..."));
  add(settings, "mnuPLFont", QStringLiteral("Playlist Font..."));
  settings->addSeparator();
  add(settings, "mnuPickMusicPath", QStringLiteral("Default Music Folder..."));
  add(settings, "mnuLocationChange",
      QStringLiteral("Change Library to reflect new Song/Cue Sheet Location"));
  add(settings, "mnuEnableDataLookup", QStringLiteral("Enable Data Lookup with Drag 'n Drop"))
      ->setCheckable(true);
  settings->addSeparator();
  add(settings, "mnuDicon", QStringLiteral("Create Desktop Icon"));
  settings->addSeparator();
  add(settings, "mnuClearLastUsed", QStringLiteral("Clear Last Used Info"));
  settings->addSeparator();
  add(settings, "mnuWordSettings", QStringLiteral("Word for Windows Settings"));
  settings->addSeparator();
  QAction* saveAll = add(settings, "mnuSaveAllSettings", QStringLiteral(" &Save All Settings"));
  saveAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // The default context would limit Ctrl+S to this window; with this one it also works while
  // another window of the program has the focus.
  saveAll->setShortcutContext(Qt::ApplicationShortcut);

  // In a menu caption a single ampersand marks the access key, so the doubled one is needed to
  // show one.
  QMenu* clab = topMenu("mnuCLab", QStringLiteral("Program Lists && Definitions"));
  for (const RefItem& ref : kRefItems) add(clab, ref.name, QLatin1String(ref.caption));
  clab->addSeparator()->setObjectName(QStringLiteral("mnuCLabDiv"));
  add(clab, "mnuCLabCopyRight",
      QStringLiteral("Lists and definitions are the property of CALLERLAB"));
  add(clab, "mnuCLabCopyRight1", QStringLiteral("Information Is Current With CALLERLAB Website"));

  QMenu* cue = topMenu("mnuCueSheets", QStringLiteral("Cue Sheets"));
  add(cue, "mnuOpenBlank", QStringLiteral("Create New Blank Cue Sheet"));
  add(cue, "mnuShowMenubar", QStringLiteral("Show &Menubar"))->setCheckable(true);
  add(cue, "mnuShowToolbar", QStringLiteral("Show &Toolbar"))->setCheckable(true);
  cue->addSeparator();
  add(cue, "mnuQlibrary", QStringLiteral("View Library"));
  add(cue, "mnuDLcuesheets", QStringLiteral("Download Cue Sheets"));
  add(cue, "mnuUpdateLookup", QStringLiteral("Update Data Lookup"));
  cue->addSeparator();
  add(cue, "mnuQinfo1", QStringLiteral("Cue Sheet Library contains over 15,000 cue sheets."));
  cue->addSeparator();
  add(cue, "mnuQinfo4", QStringLiteral("Close Cue Sheet Reader."));
  add(cue, "mnuQinfo5", QStringLiteral("Select TITLE in Library.  Hold SHIFT down."));
  add(cue, "mnuQinfo6", QStringLiteral("Drag Cue Sheet onto selected Library TITLE"));

  QMenu* hotKeys = topMenu("menuHotKeys", QStringLiteral("Hot Keys"));
  // One of these captions holds a plain ampersand ("Fast Forward & Rewind"), which the menu would
  // otherwise take as an access key mark.
  for (const HotKeyLine& line : kHotKeyLines) add(hotKeys, line.name, literalCaption(QLatin1String(line.caption)));
  hotKeys->addSeparator();
  add(hotKeys, "mnuPrintHK", QStringLiteral("Print Hot Key List"));
  hotKeys->addSeparator();
  add(hotKeys, "mnuHKDesc1", QStringLiteral("Some of the above keyboard shortcuts are duplicates."));
  add(hotKeys, "mnuHKdesc2",
      QStringLiteral("They are provided here for users who are familiar with "));
  add(hotKeys, "mnuHKDesc3", QStringLiteral("the shortcut keys of other programs."));

  m_windowMenu = topMenu("mnuWindow", QStringLiteral("Window"));
  // The list is made afresh just before the menu opens, so nothing has to keep it in step while
  // MDI windows come, go or change their titles.
  connect(m_windowMenu, &QMenu::aboutToShow, this, &frmShell::rebuildWindowMenu);

  QMenu* help = topMenu("mnuHelp", QStringLiteral("&Help"));
  add(help, "mnuHelpHelp", QStringLiteral("&Instructions"));
  add(help, "mnuAbout", QStringLiteral("About..."));

  // The two pop-up menus, not on the menu bar.
  m_rcData = new QMenu(QStringLiteral("RightClickData"), this);
  m_rcData->setObjectName(QStringLiteral("RCData"));
  QMenu* rcAdd = m_rcData->addMenu(QStringLiteral("Add Song"));
  rcAdd->setObjectName(QStringLiteral("RCAddSong"));
  add(rcAdd, "RCManualData", QStringLiteral("Manual Input"));
  add(rcAdd, "RCImportData", QStringLiteral("Read Import File"));
  add(m_rcData, "RCEditSong", QStringLiteral("Edit Song"));
  add(m_rcData, "RCRemoveSong", QStringLiteral("Remove Song"));
  add(m_rcData, "RCAddToPLaylist", QStringLiteral("Add to Playlist"));
  m_rcData->addSeparator()->setObjectName(QStringLiteral("div2"));
  add(m_rcData, "RCGridFont", QStringLiteral("Font..."));

  m_rcTrackInfo = new QMenu(QStringLiteral("RightClickTrackInfo"), this);
  m_rcTrackInfo->setObjectName(QStringLiteral("RCTrackInfo"));
  // The caption is a filler that trackInfoMenu replaces before it hands out the menu. No command
  // is connected to the entry.
  add(m_rcTrackInfo, "mnuSongNameTrackName", QStringLiteral("SongNameTrackName"));
}

// Connects entries by name, with this window as the context object, so the connections end with
// it. Several pop-up entries share a command with an entry on the bar, for instance RCGridFont
// with mnuGridFont.
void frmShell::wireCommands() {
  auto on = [this](const char* name, auto&& handler) {
    QAction* action = item(QLatin1String(name));
    // A name that buildMenus did not give stops a debug build here, at start-up, and not first
    // when a user picks the entry.
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this, handler);
  };
  // An index below 0 asks the editor for a new song.
  on("mnuASMan", [] { ShowSongEditor(-1); });
  on("RCManualData", [] { ShowSongEditor(-1); });
  on("RCImportData", [] { roomLinks().ReadImportFile(); });
  on("RCEditSong", [] { EditSong(); });
  on("RCRemoveSong", [] { roomLinks().RemoveSong(); });
  on("mnuAddToPlaylist", [] { songGridServices().ClickAddtoPlayList(); });
  on("RCAddToPLaylist", [] { songGridServices().ClickAddtoPlayList(); });
  // Taken from the list and not by name, because the playlist entries added later are called
  // "mnuPL" too. Number 0 stands for the "(none)" entry.
  connect(m_mnuPL.first(), &QAction::triggered, this, [] { PlaylistEntry(0); });
  on("mnuPLDel", [] { playlistServices().DeleteMenu(); });
  on("mnuBreakTimer", [] { playlistServices().showBreakTimer(); });
  on("mnuPLontop", [this] { PlayListOnTop(*this, true); });
  on("mnuCueSheetTop", [this] { CueSheetOnTop(*this, true); });
  on("mnuSoundCardSettings", [] { playerServices().showSoundCardSettings(); });
  on("mnuGridFontFixed", [] { PickHeaderFont(); });
  on("mnuGridFont", [] { PickGridFont(); });
  on("RCGridFont", [] { PickGridFont(); });
  on("mnuPLFont", [] { PickPlaylistFont(); });
  on("mnuPickMusicPath", [] { roomLinks().PickMusicFolder(); });
  on("mnuLocationChange", [] { ChangeSongLocation(); });
  on("mnuEnableDataLookup", [this] {
    // The action has already turned its own check mark over.
    importState().gLookupOnDrop = item(QStringLiteral("mnuEnableDataLookup"))->isChecked();
  });
  on("mnuDicon", [] { CreateDesktopIcon(); });
  on("mnuClearLastUsed", [] { ClearLastUsedInfo(); });
  on("mnuWordSettings", [] { cueSheetServices().showWordSettings(); });
  on("mnuSaveAllSettings", [] { SaveAllSettings(); });
  for (const RefItem& ref : kRefItems) {
    // The lambda keeps its own copy of the name and looks up the path when the entry is chosen, so
    // a path set after the menus were built is still found.
    const QString name = QLatin1String(ref.name);
    on(ref.name, [name] { cueSheetServices().ShowReference(refPathOfItem(name), 2); });
  }
  on("mnuOpenBlank", [] { CreateNewBlankCueSheet(); });
  on("mnuShowMenubar", [this] { ShowMenubar(*this); });
  on("mnuShowToolbar", [this] { ShowToolbar(*this); });
  on("mnuQlibrary", [] { onlineServices().loadQfolder(); });
  on("mnuDLcuesheets", [] { onlineServices().showDownloadCueSheets(); });
  on("mnuUpdateLookup", [] { onlineServices().updateDataLookup(); });
  on("mnuPrintHK", [] {
    cueSheetServices().ShowSheet(frameState().path(QStringLiteral("\\hotkeys.htm")));
  });
  on("mnuHelpHelp", [] { cueSheetServices().ShowSheet(frameState().gInstructionsFile); });
  on("mnuAbout", [this] { ShowAbout(*this); });
}

// Replaces the playlist entries with the given names. The old ones are deleted down to the
// "(none)" entry, and deleting an action also takes it off the menu.
void frmShell::setPlaylistEntries(const QStringList& names) {
  QMenu* playlists = menu(QStringLiteral("mnuPLParent"));
  while (m_mnuPL.size() > 1) delete m_mnuPL.takeLast();
  for (int i = 0; i < names.size(); ++i) {
    auto* entry = new QAction(literalCaption(names.at(i)), playlists);
    entry->setObjectName(QStringLiteral("mnuPL"));
    // Numbers start at 1 because 0 belongs to "(none)": three names give PlaylistEntry(1) to
    // PlaylistEntry(3). The number is thus also the entry's position in m_mnuPL.
    const int index = i + 1;
    connect(entry, &QAction::triggered, this, [index] { PlaylistEntry(index); });
    // Inserting before the divider puts each new entry after the previous one, so the menu shows
    // the names in the order given.
    playlists->insertAction(m_mnuDivPL, entry);
    m_mnuPL.append(entry);
  }
  // "(none)" is hidden rather than removed, which keeps the numbering and the first() calls valid.
  m_mnuPL.first()->setVisible(names.isEmpty());
}

void frmShell::setFirstPlaylistEntryEnabled(bool enabled) { m_mnuPL.first()->setEnabled(enabled); }

void frmShell::setPlaylistsMenuEnabled(bool enabled) {
  menu(QStringLiteral("mnuPLParent"))->setEnabled(enabled);
}

void frmShell::setAddToPlaylistEnabled(bool enabled) {
  item(QStringLiteral("mnuAddToPlaylist"))->setEnabled(enabled);
}

// Touches just the Edit and Remove entries of the pop-up menu; its entries for adding a song keep
// their state.
void frmShell::setDataControlsEnabled(bool enabled) {
  item(QStringLiteral("RCEditSong"))->setEnabled(enabled);
  item(QStringLiteral("RCRemoveSong"))->setEnabled(enabled);
}

void frmShell::setOpenBlankEnabled(bool enabled) {
  item(QStringLiteral("mnuOpenBlank"))->setEnabled(enabled);
}

// One menu is reused for each call, so the caption from the latest call is the one that shows. The
// menu stays owned by this window, and a caller must not delete it.
QMenu* frmShell::trackInfoMenu(const QString& caption) {
  item(QStringLiteral("mnuSongNameTrackName"))->setText(literalCaption(caption));
  return m_rcTrackInfo;
}

// Empties the menu and lists the visible MDI windows, numbered, with the active one checked.
void frmShell::rebuildWindowMenu() {
  m_windowMenu->clear();
  // clear() removes the actions but not the action group, which is a child of the menu; without
  // this line one more group would be left behind at each opening.
  qDeleteAll(m_windowMenu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
  auto* group = new QActionGroup(m_windowMenu);
  const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
  int number = 0;
  for (QMdiSubWindow* window : windows) {
    // Hidden windows are passed over before the count goes up, so the numbers have no gaps: with
    // the second of three windows hidden, the others become 1 and 2. The song editor, which OK and
    // Cancel merely hide, is such a case.
    if (!window->isVisible()) continue;
    ++number;
    // The ampersand before the number makes its first digit the access key. The title goes through
    // literalCaption, so an ampersand in it is not taken for a second one.
    QAction* entry = m_windowMenu->addAction(
        QStringLiteral("&%1 ").arg(number) + literalCaption(window->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(window == m_mdi->activeSubWindow());
    // A new group is exclusive, so no more than one window in the menu carries the check mark.
    group->addAction(entry);
    connect(entry, &QAction::triggered, m_mdi, [this, window] { m_mdi->setActiveSubWindow(window); });
  }
}

bool frmShell::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) onActivated();
  return QMainWindow::event(event);
}

// Runs at each activation of the window. It saves the shell settings, or restores them when the
// file has gone, and then brings the data controls in line with whether the library holds songs.
void frmShell::onActivated() {
  // Our own message box hands the activation straight back; answering it again would loop.
  if (m_quietActivation) return;
  const QString shellFile = frameState().gShellFile;
  // Forgets earlier failures, so that a message from this round gives the reason of this round.
  clearFileFailure();
  if (fileExists(shellFile)) {
    if (!roomLinks().WriteShellData(shellFile)) {
      reportShellFile(QStringLiteral("Couldn't write to Shell File!"));
    }
  } else {
    // A shell.cfg deleted while the program runs: the window takes the shipped (or built-in)
    // place, and the file is made again from it so that the next activation finds it.
    roomLinks().ReadShellData(shellFile);
    if (!roomLinks().WriteShellData(shellFile)) {
      reportShellFile(QStringLiteral("Couldn't read from Shell File!"));
    }
  }
  // Reached after a failed write too, so trouble with the shell file does not leave the controls
  // in an old state.
  if (roomLinks().libraryEmpty())
    roomLinks().DisableDataControls();
  else
    roomLinks().EnableDataControls();
}

void frmShell::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Minimising, maximising and restoring come through here; the base class has handled the event
  // first.
  if (event->type() == QEvent::WindowStateChange) onResized();
}

void frmShell::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  onResized();
}

void frmShell::reportShellFile(const QString& text) {
  // Raised before the box opens, because closing the box activates this window again and
  // onActivated would then try the file and show the next box. It stays up for kActivationEchoMs
  // after the box has returned, as that activation may arrive a little later. With this window as
  // its context, the timer does not fire once the window is destroyed.
  m_quietActivation = true;
  shellFileMessage(text);
  QTimer::singleShot(kActivationEchoMs, this, [this] { m_quietActivation = false; });
}

void frmShell::onResized() {
  if (m_unloaded) return;
  // Size and place are noted in the normal state only. While the window is maximised, ShellState
  // keeps the last normal rectangle, which would otherwise be replaced by the size of the screen.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    ShellState& s = shellState();
    const WindowGeometry now = geometryOf(this);
    s.gShellHeight = now.height;
    s.gShellWidth = now.width;
    s.gShellTop = now.top;
    s.gShellLeft = now.left;
  }
  // During start-up or while the window is hidden, the geometry above is noted but the file is
  // left alone, so sizes passed through while the window is being set up are not written.
  if (frameState().gStarting || !isVisible()) return;
  clearFileFailure();
  if (!roomLinks().WriteShellData(frameState().gShellFile)) {
    reportShellFile(QStringLiteral("Couldn't write to Shell File!"));
  }
}

// Accepts the event on both paths, so the window does not refuse to close. A second close after
// unload() skips the steps, which have already run.
void frmShell::closeEvent(QCloseEvent* event) {
  if (m_unloaded) {
    event->accept();
    return;
  }
  // The playlist window goes first, while it may still ask to save a changed playlist.
  playlistServices().closePlaylistWindow();
  // Set after the playlist window has had its turn and before the MDI children get their close
  // events.
  frameState().gClosing = true;
  m_mdi->closeAllSubWindows();
  unload();
  event->accept();
}

void frmShell::unload() {
  // Set before the first step, so that a resize during the shut-down no longer writes the shell
  // file through onResized.
  m_unloaded = true;
  // From here on nothing is shown and no failure stops the next step; a failure is traced.
  auto quietly = [](auto&& step) {
    try {
      step();
    } catch (const BrvError& e) {
      WriteTrace(QStringLiteral("ERROR: at the shut-down, which goes on: ") + e.description);
    } catch (...) {
    }
  };
  quietly([] { roomLinks().cancelLookupLoad(); });
  quietly([] { roomLinks().SaveData(frameState().gDataFile); });
  // Takes the writer as a pointer to a RoomLinks method, so both settings files share the same
  // handling. These writers report failure by returning false and not just by throwing, hence the
  // test inside the guarded step.
  const auto writeSettings = [&quietly](const QString& path, bool (RoomLinks::*write)(const QString&)) {
    quietly([&] {
      clearFileFailure();
      if (!(roomLinks().*write)(path)) {
        WriteTrace(QStringLiteral("ERROR: at the shut-down, which goes on: ") +
                   fileErrorDescription(BrvError::PathFileAccess, path));
      }
    });
  };
  writeSettings(frameState().gShellFile, &RoomLinks::WriteShellData);
  writeSettings(frameState().gSheetFile, &RoomLinks::WriteSheetData);
  quietly([] { cueSheetServices().quitWord(); });
  // Comes last and outside the guarded steps, so receivers are told after the files have been
  // dealt with, even when a step has failed.
  emit unloaded();
}

}  // namespace brv
