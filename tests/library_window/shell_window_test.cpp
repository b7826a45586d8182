#include "frame/frame_state.h"
#include "app/startup.h"
#include "frame/startup_state.h"
#include "interfaces/byte_io.h"
#include "library/import_state.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library_window/frm_shell.h"
#include "library_window/shell_commands.h"
#include "library_window/shell_state.h"
#include "library_window/song_grid_services.h"
#include "player/player_state.h"
#include "playlists/playlist_state.h"

#include "support/drawn_caption.h"
#include "support/scripted_message_box.h"
#include "support/service_doubles.h"
#include "support/temp_program_folder.h"

#include <QAction>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace brv {
namespace {

// The captions of a menu in order, "-" for a separator.
QStringList captions(const QMenu* menu) {
  // Hidden actions are listed as well, and the text is raw, with its ampersands as stored.
  QStringList out;
  for (const QAction* action : menu->actions())
    out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  return out;
}

// Keeps one shell with its doubles, its scripted message boxes and its program folder for the
// length of a test.
class ShellWindowTest : public ::testing::Test {
 protected:
  // The state is shared by the whole process, so it is reset first, or a test would start with
  // what the one before it left. The file checks follow, and the shell comes last so that it is
  // built on top of both.
  void SetUp() override {
    resetStartupState();
    resetShellState();
    resetPlayerState();
    resetPlaylistState();
    FileCheck();
    RefFileCheck();
    shell = std::make_unique<frmShell>();
  }
  // The shell goes first, while the doubles and the folder it may still call on are alive. The
  // font picker is global, so a picker set by one test is taken out before the next.
  void TearDown() override {
    shell.reset();
    setFontPicker({});
  }

  // A failed ASSERT leaves just this helper: the missing item is reported and not dereferenced,
  // but the calling test runs on.
  void trigger(const char* name) {
    QAction* action = shell->item(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }

  // Members are destroyed from the bottom up, so the folder outlives everything that uses it. The
  // log is a reference into the doubles and has to stay below them.
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  test::RoomDoubles rooms;
  test::CallLog& log = rooms.log;
  std::unique_ptr<frmShell> shell;
};

// Compares the menus word for word, including separators, ampersands and the space in front of
// "&Save All Settings". A caption that is moved or reworded has to be changed here too.
TEST_F(ShellWindowTest, MenusCarryTheirCaptionsInOrder) {
  QStringList bar;
  for (const QAction* action : shell->menuBar()->actions()) bar.append(action->text());
  EXPECT_EQ(bar, (QStringList{"&Add Song", "&Playlists", "Break &Timer", "&Settings",
                              "Program Lists && Definitions", "Cue Sheets", "Hot Keys", "Window",
                              "&Help"}));
  EXPECT_EQ(shell->windowTitle(), QStringLiteral("Brevanto"));

  struct Case {
    const char* menu;
    QStringList items;
  } cases[] = {
      {"mnuAddSong", {"Manual Input"}},
      {"mnuPLParent", {"(none)", "-", "Add Song To Playlist", "Delete a Playlist"}},
      {"mnuSettings",
       {"Play List on Top", "Cue Sheet on Top", "-", "Sound Card Settings", "-",
        "Library Header Font...", "Library Body Font...", "Playlist Font...", "-",
        "Default Music Folder...", "Change Library to reflect new Song/Cue Sheet Location",
        "Enable Data Lookup with Drag 'n Drop", "-", "Create Desktop Icon", "-",
        "Clear Last Used Info", "-", "Word for Windows Settings", "-", " &Save All Settings"}},
      {"mnuCLab",
       {"MS List", "MS Definitions", "Plus List", "Plus Definitions", "Adv List",
        "Adv Definitions", "C1 List", "C1 Definitions", "C2 List", "C2 Definitions", "C3a List",
        "C3a Definitions", "MS Teaching Order", "-",
        "Lists and definitions are the property of CALLERLAB",
        "Information Is Current With CALLERLAB Website"}},
      {"mnuCueSheets",
       {"Create New Blank Cue Sheet", "Show &Menubar", "Show &Toolbar", "-", "View Library",
        "Download Cue Sheets", "Update Data Lookup", "-",
        "Cue Sheet Library contains over 15,000 cue sheets.", "-", "Close Cue Sheet Reader.",
        "Select TITLE in Library.  Hold SHIFT down.",
        "Drag Cue Sheet onto selected Library TITLE"}},
      {"mnuHelp", {"&Instructions", "About..."}},
      {"RCData", {"Add Song", "Edit Song", "Remove Song", "Add to Playlist", "-", "Font..."}},
      {"RCAddSong", {"Manual Input", "Read Import File"}},
      {"RCTrackInfo", {"SongNameTrackName"}},
  };
  for (const Case& c : cases) {
    const QMenu* menu = shell->menu(QLatin1String(c.menu));
    ASSERT_NE(menu, nullptr) << c.menu;
    EXPECT_EQ(captions(menu), c.items) << c.menu;
  }

  const QStringList hotKeys = captions(shell->menu(QStringLiteral("menuHotKeys")));
  // 28 hot keys, then 6 closing entries, separators included. The size is asserted before the
  // entries at 27 and from 28 on are read.
  ASSERT_EQ(hotKeys.size(), 28 + 6);
  EXPECT_EQ(hotKeys.first(), QStringLiteral("SPACE - Stop/Start toggle"));
  // The stored caption has its ampersand escaped, so it is compared as the user sees it.
  EXPECT_EQ(test::withoutMnemonics(hotKeys.at(27)), QStringLiteral("SHIFT F - To Cursor Fast Forward & Rewind (Default)"));
  EXPECT_EQ(hotKeys.mid(28), (QStringList{"-", "Print Hot Key List", "-",
                                          "Some of the above keyboard shortcuts are duplicates.",
                                          "They are provided here for users who are familiar with ",
                                          "the shortcut keys of other programs."}));
  // On freshly reset state the playlist is the group on top.
  EXPECT_TRUE(shell->item(QStringLiteral("mnuPLontop"))->isChecked());
  EXPECT_EQ(shell->item(QStringLiteral("mnuSaveAllSettings"))->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+S")));
}

// Each command must produce exactly one call. The whole log is compared, so an extra call fails as
// surely as a missing one. Two items may share a call, as the menu and pop-up entries for adding
// to a playlist do.
TEST_F(ShellWindowTest, CommandsHandOffToTheRoomsThatOwnThem) {
  const QString clab = folder.path() + QStringLiteral("/CLab/");
  struct Case {
    const char* item;
    QString call;
  } cases[] = {
      {"RCImportData", "ReadImportFile"},
      {"RCRemoveSong", "RemoveSong"},
      {"mnuAddToPlaylist", "ClickAddtoPlayList"},
      {"RCAddToPLaylist", "ClickAddtoPlayList"},
      {"mnuPLDel", "DeleteMenu"},
      {"mnuBreakTimer", "showBreakTimer"},
      {"mnuSoundCardSettings", "showSoundCardSettings"},
      {"mnuPickMusicPath", "PickMusicFolder"},
      {"mnuWordSettings", "showWordSettings"},
      {"mnuOpenBlank", "createNewDocument"},
      {"mnuQlibrary", "loadQfolder"},
      {"mnuDLcuesheets", "showDownloadCueSheets"},
      {"mnuUpdateLookup", "updateDataLookup"},
      {"mnuPrintHK", "ShowSheet(" + folder.path() + "/hotkeys.htm)"},
      {"mnuHelpHelp", "ShowSheet(" + frameState().gInstructionsFile + ")"},
      {"mnuListMS", "ShowReference(" + clab + "BASIC_-_MAINSTREAM.PDF,2)"},
      {"mnuDefMS", "ShowReference(" + clab + "BMS_Definitions.pdf,2)"},
      {"mnuListPlus", "ShowReference(" + clab + "Plus_List.pdf,2)"},
      {"mnuDefPlus", "ShowReference(" + clab + "Plus_Definitions.pdf,2)"},
      {"mnuListAdv", "ShowReference(" + clab + "Advance_List.pdf,2)"},
      {"mnuDefAdv", "ShowReference(" + clab + "Advance_Def.pdf,2)"},
      {"mnuListC1", "ShowReference(" + clab + "C1List.pdf,2)"},
      {"mnuDefC1", "ShowReference(" + clab + "C-1_Definitions.pdf,2)"},
      {"mnuListC2", "ShowReference(" + clab + "C-2_List.pdf,2)"},
      {"mnuDefC2", "ShowReference(" + clab + "C-2_Definitions.pdf,2)"},
      {"mnuListC3a", "ShowReference(" + clab + "C-3A_List.pdf,2)"},
      {"mnuDefC3a", "ShowReference(" + clab + "C-3A_Definitions.pdf,2)"},
      {"mnuMSTeachingOrder", "ShowReference(" + clab + "BASIC_-_MAINSTREAM_-_LIST.pdf,2)"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, or the calls of earlier commands would be compared too.
    log.clear();
    trigger(c.item);
    EXPECT_EQ(log.calls(), QStringList{c.call}) << c.item;
  }
  // Info lines and the "(none)" entry do nothing.
  log.clear();
  for (const char* name : {"mnuSPACE", "mnuQinfo1", "mnuHKDesc1", "mnuCLabCopyRight", "mnuPL"})
    trigger(name);
  EXPECT_TRUE(log.calls().isEmpty());
  // Covers the whole test: none of the commands above put up a message in place of its call or
  // beside it.
  EXPECT_EQ(boxes.count(), 0);
}

TEST(ShellStandIns, CommandsOfRoomsNotYetBuiltSaySo) {
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  resetStartupState();
  frmShell shell;
  struct Case {
    const char* item;
    const char* text;
  } cases[] = {
      {"mnuListMS", "Reference File Not Found! Please re-install BRV."},
      {"mnuBreakTimer", "The playlists are not available in this version yet."},
      {"mnuSoundCardSettings", "The player is not available in this version yet."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    shell.item(QLatin1String(c.item))->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{QLatin1String(c.text)}) << c.item;
  }
}

TEST_F(ShellWindowTest, AtMostOneGroupIsOnTopAndPosCfgSaysWhich) {
  // Reads the file afresh at each call, so it shows what was saved and not what the shell holds in
  // memory. The first number stands for the cue sheets and the second for the playlist.
  auto pos = [&] {
    RecordReader r(folder.read(QStringLiteral("\\config\\pos.cfg")));
    return QPair<int, int>(r.i16(1), r.i16(2));
  };
  QAction* plOnTop = shell->item(QStringLiteral("mnuPLontop"));
  QAction* cueOnTop = shell->item(QStringLiteral("mnuCueSheetTop"));
  // The rest depends on this starting point: the first trigger has to take the place of a group
  // that is already on top.
  ASSERT_TRUE(plOnTop->isChecked());

  trigger("mnuCueSheetTop");
  EXPECT_TRUE(cueOnTop->isChecked());
  EXPECT_FALSE(plOnTop->isChecked());
  EXPECT_EQ(pos(), qMakePair(1, 0));
  // The group going on top is dealt with first: the sheets are closed and given their new kind,
  // then the playlist window is closed, changed and loaded again. The flag closing=false goes with
  // a window that is about to come back.
  EXPECT_EQ(log.calls(),
            (QStringList{"CloseSheets", "setViewerKind(true)", "closePlaylistWindow(closing=false)",
                         "setPlaylistWindowKind(false)", "loadPlaylistWindow", "WritePosData",
                         "WritePosData"}));

  log.clear();
  trigger("mnuPLontop");
  EXPECT_TRUE(plOnTop->isChecked());
  EXPECT_FALSE(cueOnTop->isChecked());
  EXPECT_EQ(pos(), qMakePair(0, 1));
  // The same work the other way round: now the playlist window is changed first and the sheets
  // second. Loading still comes after both kinds are set.
  EXPECT_EQ(log.calls(),
            (QStringList{"closePlaylistWindow(closing=false)", "setPlaylistWindowKind(true)",
                         "CloseSheets", "setViewerKind(false)", "WritePosData",
                         "loadPlaylistWindow", "WritePosData"}));

  trigger("mnuPLontop");  // both off
  EXPECT_FALSE(plOnTop->isChecked());
  EXPECT_FALSE(cueOnTop->isChecked());
  EXPECT_EQ(pos(), qMakePair(0, 0));
}

TEST_F(ShellWindowTest, ClearLastUsedAsksFirstAndRecreatesTheDatesFile) {
  // Recognisable contents, so an untouched file can be told from one that was made again.
  folder.write(QStringLiteral("\\lastused.kel"), "old dates");
  trigger("mnuClearLastUsed");  // an empty library: nothing asked, nothing changed
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(folder.read(QStringLiteral("\\lastused.kel")), QByteArray("old dates"));

  // Makes the double report a library with songs, without which the command stops before it asks.
  rooms.links.empty = false;
  // The answer is queued before the trigger, because the box is answered while the command is
  // still running.
  boxes.answer(MsgResult::No);
  trigger("mnuClearLastUsed");
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown().first().text,
            QStringLiteral("Are you sure you wish to clear all the information from the 'Last "
                           "Used' column?"));
  EXPECT_EQ(boxes.shown().first().buttons, MsgButtons::YesNo);
  EXPECT_TRUE(log.calls().isEmpty());

  boxes.answer(MsgResult::Yes);
  trigger("mnuClearLastUsed");
  // The dates are cleared before the grid is filled again; the other way round the grid would be
  // filled from the old dates. The log was not emptied after the No, which had added nothing.
  EXPECT_EQ(log.calls(), (QStringList{"clearLastUsedDates", "refillAfterClearingDates"}));
  EXPECT_TRUE(folder.exists(QStringLiteral("\\lastused.kel")));
  // The file is there but holds nothing, so the old dates are gone from disk as well as from
  // memory.
  EXPECT_TRUE(folder.read(QStringLiteral("\\lastused.kel")).isEmpty());
}

TEST_F(ShellWindowTest, PlaylistEntriesLoadTheirPlaylist) {
  // Slot 0 is left empty so that names and menu entries share their numbers: entry 0 is "(none)",
  // and entry 2 finds "Saturday" in slot 2.
  playlistState().gPLNames = {QString(), QStringLiteral("Friday"), QStringLiteral("Saturday")};
  shell->setPlaylistEntries({QStringLiteral("Friday"), QStringLiteral("Saturday")});
  const QList<QAction*> entries = shell->playlistEntries();
  ASSERT_EQ(entries.size(), 3);
  // The "(none)" entry is hidden and not removed, which is why it still counts among the three
  // entries and is in the captions below.
  EXPECT_FALSE(entries.first()->isVisible());
  EXPECT_EQ(captions(shell->menu(QStringLiteral("mnuPLParent"))),
            (QStringList{"(none)", "Friday", "Saturday", "-", "Add Song To Playlist",
                         "Delete a Playlist"}));
  entries.at(2)->trigger();
  // Adds nothing to the log: the single call expected below belongs to entry 2.
  entries.first()->trigger();
  EXPECT_EQ(log.calls(), QStringList{"LoadPLByID(Saturday)"});
  // A new list replaces the old one. With no names left just "(none)" remains, and it is visible
  // again.
  shell->setPlaylistEntries({});
  EXPECT_TRUE(shell->playlistEntries().first()->isVisible());
  EXPECT_EQ(shell->playlistEntries().size(), 1);
}

TEST_F(ShellWindowTest, FontCommandsTakeTheDialogsChoiceAndCancelKeepsTheFont) {
  QFont original(QStringLiteral("Sans"), 10);
  rooms.grid.body = original;
  rooms.grid.header = original;
  rooms.playlists.font = original;
  // A picker that hands back the font it was given stands for Cancel, so the commands need no
  // separate sign that nothing was chosen.
  setFontPicker([](const QFont& given, QWidget*) { return given; });  // Cancel
  trigger("mnuGridFont");
  trigger("mnuGridFontFixed");
  trigger("mnuPLFont");
  EXPECT_EQ(rooms.grid.body, original);
  EXPECT_EQ(rooms.grid.header, original);
  EXPECT_EQ(rooms.playlists.font, original);

  // Ignores the font it is given and differs from it in family, size, weight and slant, so a
  // property lost on the way to the grid or the playlist shows up below.
  setFontPicker([](const QFont&, QWidget*) {
    QFont chosen(QStringLiteral("Serif"), 14);
    chosen.setBold(true);
    chosen.setItalic(true);
    return chosen;
  });
  // The body font is reached through the pop-up item this time, after the menu item was used for
  // Cancel.
  for (const char* item : {"RCGridFont", "mnuGridFontFixed", "mnuPLFont"}) trigger(item);
  for (const QFont& f : {rooms.grid.body, rooms.grid.header, rooms.playlists.font}) {
    EXPECT_EQ(f.family(), QStringLiteral("Serif"));
    EXPECT_EQ(f.pointSize(), 14);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
  }
}

// Library, shell and sheet data are saved in each case, and the rest depends on use. With the
// player unused, three playlist entries still save nothing more. With the player used and no
// entries just its settings are added, and with two entries the playlist is saved as well.
TEST_F(ShellWindowTest, SaveAllSettingsWritesWhatThisRunHasTouched) {
  const QString library = folder.path() + QStringLiteral("/library.kel");
  const QStringList always = {"SaveData(" + library + ")", "WriteShellData", "WriteSheetData"};
  struct Case {
    bool playerUsed;
    qint32 entries;
    QStringList more;
  } cases[] = {
      {false, 3, {}},
      {true, 0, {"savePlayerSettings"}},
      {true, 2, {"savePlayerSettings", "SaveIfNeeded"}},
  };
  for (const Case& c : cases) {
    log.clear();
    // Both values are set for each case, so none inherits from the one before it.
    playerState().gPlayerInUse = c.playerUsed;
    rooms.playlists.entries = c.entries;
    trigger("mnuSaveAllSettings");
    // The conditional saves come after the fixed ones, and this comparison holds them to that
    // order.
    EXPECT_EQ(log.calls(), always + c.more) << c.playerUsed << c.entries;
  }
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ShellWindowTest, SwitchesMirrorWhatTheyControl) {
  trigger("mnuEnableDataLookup");
  EXPECT_TRUE(importState().gLookupOnDrop);
  trigger("mnuEnableDataLookup");
  EXPECT_FALSE(importState().gLookupOnDrop);

  QAction* menubar = shell->item(QStringLiteral("mnuShowMenubar"));
  // Setting the tick by hand does not count as a trigger, so nothing is sent to the viewer yet.
  // The trigger below then flips the tick off, which is why the call asks for false.
  menubar->setChecked(true);
  rooms.cue.barsReport = false;  // the viewer reports its bar hidden
  trigger("mnuShowMenubar");
  EXPECT_EQ(log.calls(), QStringList{"setWordMenuBar(false)"});
  EXPECT_FALSE(menubar->isChecked());
  log.clear();
  // The toolbar goes the other way: its item starts without a tick, so the trigger asks for true,
  // and the viewer reports the bar as shown.
  rooms.cue.barsReport = true;
  trigger("mnuShowToolbar");
  EXPECT_EQ(log.calls(), QStringList{"setWordToolbars(true)"});
  EXPECT_TRUE(shell->item(QStringLiteral("mnuShowToolbar"))->isChecked());
}

TEST_F(ShellWindowTest, ResizingWritesShellCfgOnlyOnceStartUpIsOver) {
  // Set before the window is shown, so the size events of opening count as part of start-up.
  frameState().gStarting = true;
  shell->show();
  log.clear();
  shell->resize(700, 500);
  EXPECT_EQ(log.count(QStringLiteral("WriteShellData")), 0);
  // The size is followed during start-up even though nothing is written. It is kept as pixels
  // times 15, so 700 becomes 10500 and 500 becomes 7500.
  EXPECT_EQ(shellState().gShellWidth, 700 * 15);
  EXPECT_EQ(shellState().gShellHeight, 500 * 15);
  frameState().gStarting = false;
  shell->resize(720, 520);
  // One resize, one write: a second write for the same change would fail here.
  EXPECT_EQ(log.count(QStringLiteral("WriteShellData")), 1);
  RecordReader r(folder.read(QStringLiteral("\\config\\shell.cfg")));
  // Read back from disk: 720 pixels are stored as 10800.
  EXPECT_EQ(r.i32(5), 720 * 15);

  // Maximised, the file keeps the last normal size with state 2.
  shell->showMaximized();
  QCoreApplication::processEvents();
  // Not each platform the tests run on maximises a window on request, so the checks are made only
  // where it did.
  if (shell->isMaximized()) {
    RecordReader m(folder.read(QStringLiteral("\\config\\shell.cfg")));
    EXPECT_EQ(m.i32(5), 720 * 15);
    EXPECT_EQ(m.i32(6), 2);
  }
}

TEST_F(ShellWindowTest, ActivationWritesShellCfgOrMakesItAgainWhenItWasDeleted) {
  shell->show();
  QCoreApplication::processEvents();
  // Removed after the window has opened and its pending events are done, so that none of those can
  // bring the file back before the log is emptied.
  QFile::remove(frameState().gShellFile);
  log.clear();
  QEvent activate(QEvent::WindowActivate);
  // Sent straight to the shell, so the test does not depend on the desktop giving the window
  // focus.
  QCoreApplication::sendEvent(shell.get(), &activate);
  // With the file gone, the shell goes through the read first, and afterwards the file exists
  // again. The second activation finds it there and just writes.
  EXPECT_EQ(log.calls(), (QStringList{"ReadShellData", "WriteShellData"}));
  EXPECT_TRUE(folder.exists(QStringLiteral("\\config\\shell.cfg")));
  log.clear();
  QCoreApplication::sendEvent(shell.get(), &activate);
  EXPECT_EQ(log.calls(), QStringList{"WriteShellData"});
  EXPECT_EQ(boxes.count(), 0);
}

// Uses the grid that comes with the program, not a double, so the state, the files and the field
// names are prepared by hand before the shell is built. The grid is then loaded into the shell's
// child window area, and must be loaded before it can be initialised or found by name.
TEST(ShellStandIns, TheGridShowsTheHeadingsAndKeepsTheSongItemsInStep) {
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  resetStartupState();
  resetLibraryState();
  FileCheck();
  fieldnames();
  frmShell shell;
  songGridServices().load(shell.mdiArea());
  songGridServices().InitGrid();
  auto* grid = shell.findChild<QTableView*>(QStringLiteral("Grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->model()->columnCount(), 10);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("[TITLE]"));
  // The index column is part of the model but is not shown, so the title in column 1 is the first
  // of the two to be seen.
  EXPECT_TRUE(grid->isColumnHidden(0));
  // An empty library leaves "Edit Song" and "Remove Song" off; songs turn them on.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&shell, &activate);
  EXPECT_FALSE(shell.item(QStringLiteral("RCEditSong"))->isEnabled());
  EXPECT_FALSE(shell.item(QStringLiteral("RCRemoveSong"))->isEnabled());
  // Changed directly in the library state, which tells the shell nothing by itself; the activation
  // event sent next is the point at which the items are compared with it.
  libraryState().gLibraryEmpty = false;
  QCoreApplication::sendEvent(&shell, &activate);
  EXPECT_TRUE(shell.item(QStringLiteral("RCEditSong"))->isEnabled());
  EXPECT_TRUE(shell.item(QStringLiteral("RCRemoveSong"))->isEnabled());
  // The library view is a process-wide setting and the shell is local to this test, so it is
  // cleared before the shell is destroyed.
  setLibraryView(nullptr);
}

// The area takes ownership of the child windows, so nothing here deletes them.
TEST_F(ShellWindowTest, TheWindowMenuListsTheOpenChildWindows) {
  shell->show();
  for (const char* title : {"Song Library", "Player"}) {
    auto* child = shell->mdiArea()->addSubWindow(new QWidget);
    child->setWindowTitle(QLatin1String(title));
    child->show();
  }
  QMenu* windows = shell->menu(QStringLiteral("mnuWindow"));
  // The list is made when the menu is about to open. Calling the signal by name does that without
  // a pop-up, which would wait for input.
  QMetaObject::invokeMethod(windows, "aboutToShow");
  EXPECT_EQ(captions(windows), (QStringList{"&1 Song Library", "&2 Player"}));
  // "Player" was shown last, so choosing the first entry has to bring the other window forward.
  windows->actions().first()->trigger();
  EXPECT_EQ(shell->mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Song Library"));
}

TEST_F(ShellWindowTest, CaptionsMadeFromTextShowEveryAmpersand) {
  shell->show();
  // A hot key's line, a playlist's name, a window's title and a song's track.
  EXPECT_EQ(test::withoutMnemonics(shell->item(QStringLiteral("mnuSHIFTF"))->text()),
            QStringLiteral("SHIFT F - To Cursor Fast Forward & Rewind (Default)"));
  // The second name already holds a double ampersand, which must come back as two and not be taken
  // for an escape.
  shell->setPlaylistEntries({QStringLiteral("Rock & Roll"), QStringLiteral("A&B&&C")});
  EXPECT_EQ(test::withoutMnemonics(shell->playlistEntries().at(1)->text()), QStringLiteral("Rock & Roll"));
  EXPECT_EQ(test::withoutMnemonics(shell->playlistEntries().at(2)->text()), QStringLiteral("A&B&&C"));
  auto* child = shell->mdiArea()->addSubWindow(new QWidget);
  child->setWindowTitle(QStringLiteral("Playlist - Salt & Pepper"));
  child->show();
  QMenu* windows = shell->menu(QStringLiteral("mnuWindow"));
  QMetaObject::invokeMethod(windows, "aboutToShow");
  // Raw text this time: the single ampersand marks the key, and the doubled one is a literal
  // ampersand from the title.
  EXPECT_EQ(captions(windows), QStringList{"&1 Playlist - Salt && Pepper"});  // 1 is its key
  // Replaces the placeholder caption "SongNameTrackName" with the given text.
  shell->trackInfoMenu(QStringLiteral("Salt & Pepper - Called"));
  EXPECT_EQ(test::withoutMnemonics(shell->item(QStringLiteral("mnuSongNameTrackName"))->text()),
            QStringLiteral("Salt & Pepper - Called"));
}

TEST_F(ShellWindowTest, CtrlSSavesAllSettings) {
  shell->show();
  // Shortcuts go to the active window, so the shell is activated and the events are worked off
  // before the key is sent.
  shell->activateWindow();
  QCoreApplication::processEvents();
  log.clear();
  QTest::keyClick(shell.get(), Qt::Key_S, Qt::ControlModifier);
  // Counts the sheet data because shell data is also written on activation and resizing, which
  // would make that count unreliable.
  EXPECT_EQ(log.count(QStringLiteral("WriteSheetData")), 1);
}

TEST_F(ShellWindowTest, F10OpensTheMenuBar) {
  shell->show();
  shell->activateWindow();
  QCoreApplication::processEvents();
  // Makes sure the key opens the menu bar and it was not open before.
  ASSERT_EQ(shell->menuBar()->activeAction(), nullptr);
  QTest::keyClick(shell.get(), Qt::Key_F10);
  EXPECT_EQ(shell->menuBar()->activeAction(), shell->menuBar()->actions().first());
}

TEST_F(ShellWindowTest, AShellFileThatCannotBeWrittenIsReportedOncePerAttempt) {
  shell->show();
  // Lets the events of opening finish while writing still works, so their writes cannot add a
  // message to the count.
  QCoreApplication::processEvents();
  rooms.links.shellWritable = false;
  boxes.clear();
  shell->resize(760, 540);
  QCoreApplication::processEvents();
  // One failed attempt gives one message. Asserted first because the next lines read the first
  // box.
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown().first().text, QStringLiteral("Couldn't write to Shell File!"));
  EXPECT_EQ(boxes.shown().first().icon, MsgIcon::Exclamation);
}

}  // namespace
}  // namespace brv
