// The player's hot keys after a click into a cue sheet's text, in every viewer and both
// window kinds, and the sheet's own keys beside them.
#include "player/player_window_support.h"

#include "cue_sheets/cue_sheet_state.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_sheet.h"
#include "cue_sheets/frm_sheet_ref.h"
#include "cue_sheets/frm_sheet_web.h"
#include "cue_sheets/frm_word_viewer.h"
#include "cue_sheets/sheet_browser.h"
#include "frame/frame_state.h"
#include "frame/main_window.h"
#include "frame/startup_state.h"
#include "cue_sheets/viewer_window.h"
#include "support/pdf_files.h"
#include "support/real_office.h"
#include "support/service_doubles.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPdfView>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QWheelEvent>

namespace brv::test {
namespace {

// A main window with its MDI area and an "&Add Song" menu, for the child kind of the viewers.
class AreaMainWindow final : public MainWindow {
 public:
  // Registers itself last, once the area and the menu exist, because from then on the program can
  // reach them through the global main window.
  AreaMainWindow() {
    area = new QMdiArea;
    window.setCentralWidget(area);
    addSong = window.menuBar()->addMenu(QStringLiteral("&Add Song"));
    addSong->addAction(QStringLiteral("Manual Input"));
    window.resize(1000, 800);
    window.show();
    setMainWindow(this);
  }
  ~AreaMainWindow() override { setMainWindow(nullptr); }
  QWidget* mainWidget() override { return &window; }
  QMdiArea* mdiArea() const override { return area; }
  // No menu item is ever found here; the Add Song menu is reached through its own member.
  QAction* item(const QString&) const override { return nullptr; }
  void setPlaylistEntries(const QStringList&) override {}
  void setFirstPlaylistEntryEnabled(bool) override {}
  void setPlaylistsMenuEnabled(bool) override {}

  QMainWindow window;
  // Owned by the window, which took it as its central widget; the menu belongs to the menu bar in
  // the same way.
  QMdiArea* area;
  QMenu* addSong;
};

enum class Kind { Rtf, Text, Html, Pdf, Word, Reference };

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Rtf: return "RTF";
    case Kind::Text: return "text";
    case Kind::Html: return "HTML";
    case Kind::Pdf: return "PDF";
    case Kind::Word: return "Word";
    case Kind::Reference: return "reference";
  }
  return "";
}

// Sheets long enough to scroll, written the way callers get them.
QByteArray wordRtf(int lines) {
  // RTF ignores the line ends in this text, so only \par ends a paragraph. The \* group holds the
  // writer's name, which isn't part of the sheet.
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 ";
  for (int i = 1; i <= lines; ++i) rtf += "Line " + QByteArray::number(i) + ": heads square, sides divide\\par\r\n";
  return rtf + "}\r\n";
}

QByteArray longText(int lines) {
  QByteArray text;
  for (int i = 1; i <= lines; ++i) text += "Line " + QByteArray::number(i) + ": allemande left, right and left grand\r\n";
  return text;
}

QByteArray longHtml(int lines) {
  QByteArray html = "<html><head><title>Cue Sheet</title></head><body>";
  for (int i = 1; i <= lines; ++i) html += "<p>Line " + QByteArray::number(i) + ": waltz away and together</p>";
  return html + "</body></html>";
}

// Adds the main window and the cue sheets to the player's fixture, so that a loaded song and an
// open sheet exist side by side. The derived set-up runs after the player's, and the tear-down
// goes the other way round.
class ViewerContentKeysTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    resetCueSheetState();
    resetStartupState();
    // With a version set, a Word sheet is converted and shown; without one ShowSheet would stop at
    // a message.
    startupState().gWordVersion = QStringLiteral("7.4");
    frameState().gInstructionsFile = QStringLiteral("/prog/ReadMeFirst.doc");
  }
  void TearDown() override {
    cueSheets().unloadAll();
    // The unloaded viewers may still wait for deferred deletion. They go now, before the sheet
    // state is reset and the player is taken down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetCueSheetState();
    PlayerWindowTest::TearDown();
  }

  // Shows a sheet of the kind in a viewer of the window kind (shownViewer); the view that
  // shows it.
  QAbstractScrollArea* show(Kind kind, bool onTop) {
    cueSheets().setViewerKind(onTop);
    // A reference to the member, so what the switch assigns is what the tests later find in
    // shownViewer. It is cleared first so that a failed show doesn't leave the previous viewer
    // there.
    QWidget*& viewer = shownViewer;
    viewer = nullptr;
    QAbstractScrollArea* view = nullptr;
    switch (kind) {
      case Kind::Rtf:
      case Kind::Text: {
        const QString name = kind == Kind::Rtf ? QStringLiteral("\\cuesheets\\a.rtf") : QStringLiteral("\\cuesheets\\a.txt");
        folder.write(name, kind == Kind::Rtf ? wordRtf(200) : longText(200));
        cueSheets().ShowSheet(folder.file(name));
        frmSheet* sheet = cueSheets().loadedSheetForm();
        viewer = sheet;
        view = sheet->rtbSheet;
        break;
      }
      case Kind::Html:
      case Kind::Pdf: {
        const QString name = kind == Kind::Html ? QStringLiteral("\\cuesheets\\a.htm") : QStringLiteral("\\cuesheets\\a.pdf");
        if (kind == Kind::Html)
          folder.write(name, longHtml(200));
        else
          writePdf(folder.file(name), {"Page one", "Page two", "Page three", "Page four", "Page five"});
        cueSheets().ShowSheet(folder.file(name));
        frmSheetWeb* web = cueSheets().loadedWebSheetForm();
        viewer = web;
        // The two views have different classes, so one is cast to the common base to give the
        // conditional expression a single type.
        view = kind == Kind::Html ? static_cast<QAbstractScrollArea*>(web->brwSheet->html()) : web->brwSheet->pdf();
        break;
      }
      case Kind::Word: {
        // Made at the first Word sheet and kept for the rest of the test, so kinds that don't need
        // LibreOffice don't depend on it.
        if (!office) office = std::make_unique<RealOffice>();
        // The .doc file is made by converting generated HTML, which ShowSheet then converts again
        // to the PDF that the Word viewer shows.
        const QString doc = office->make(folder.file(QStringLiteral("\\cuesheets\\a.doc")),
                                         longHtml(150), QStringLiteral("html"), QStringLiteral("doc:MS Word 97"));
        EXPECT_FALSE(doc.isEmpty());
        cueSheets().ShowSheet(doc);
        FMainApplication* word = cueSheets().loadedWordSheetForm();
        // Null is passed on to the caller's ASSERT_NE, which stops the test there instead of at a
        // null access.
        if (!word) return nullptr;
        viewer = word;
        view = word->oFramer->pdf();
        break;
      }
      case Kind::Reference: {
        folder.write(QStringLiteral("\\CLab\\ms.htm"), longHtml(200));
        cueSheets().ShowReference(folder.file(QStringLiteral("\\CLab\\ms.htm")), 2);
        frmSheetRef* ref = cueSheets().loadedSheetRef();
        viewer = ref;
        view = ref->brwSheet->html();
        break;
      }
    }
    if (!viewer) return nullptr;
    // The desktop's activations of the windows just shown come first.
    QApplication::processEvents();
    QApplication::setActiveWindow(viewer->window());
    return view;
  }

  // A caller's click into the sheet: the keyboard goes to the sheet itself.
  void clickInto(QAbstractScrollArea* view) {
    // Mouse input of a scroll area arrives at its viewport, so the click goes there and not to the
    // view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
  }
  // Counts the widget itself and anything inside it. For pages the tests pass the whole viewer
  // form, since its focus box holds the keyboard. False when no widget has the focus.
  static bool focusIn(const QWidget* view) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == view || view->isAncestorOf(focus));
  }

  AreaMainWindow main;
  QWidget* shownViewer = nullptr;
  CallLog sheetCalls;
  std::unique_ptr<RealOffice> office;
};

// A key of a caller's evening.
struct Key {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers mods = {};
  // Press, Repeat and Release split up a key that is held down, as winding needs it. Back is no
  // key at all: it returns the keyboard to where the caller had it.
  enum How { Click, Press, Repeat, Release, Back } how = Click;
  bool showFocus = false;  // the key moves the keyboard: where to is part of what it did
};
// A key pressed at a time of the song, counted from the key that started it.
struct Timed {
  qint64 at;
  Key key;
};

// While stopped: the settings keys, the keys that open windows and the focus keys.
const std::vector<Key> kStopped = {
    {"F3 slower", Qt::Key_F3},
    {"F4 faster", Qt::Key_F4},
    {"F4 faster again", Qt::Key_F4},
    {"F5 lower", Qt::Key_F5},
    {"F6 higher", Qt::Key_F6},
    {"F6 higher again", Qt::Key_F6},
    {"F7 loops", Qt::Key_F7},
    {"Shift+E stops looping", Qt::Key_E, Qt::ShiftModifier},
    {"Ctrl+E loops", Qt::Key_E, Qt::ControlModifier},
    {"F7 stops looping", Qt::Key_F7},
    {"F1 stopped: nothing", Qt::Key_F1},
    {"Home stopped: nothing", Qt::Key_Home},
    {"F11 opens the instructions", Qt::Key_F11},
    {"F10 opens Add Song", Qt::Key_F10},
    {"Shift+T to the tempo slider", Qt::Key_T, Qt::ShiftModifier, Key::Click, true},
    {"back", Qt::Key_unknown, {}, Key::Back},
    {"Ctrl+P to the pitch slider", Qt::Key_P, Qt::ControlModifier, Key::Click, true},
    {"back", Qt::Key_unknown, {}, Key::Back},
    {"Shift+V to the volume slider", Qt::Key_V, Qt::ShiftModifier, Key::Click, true},
    {"back", Qt::Key_unknown, {}, Key::Back},
    {"Shift+R to the time box", Qt::Key_R, Qt::ShiftModifier, Key::Click, true},
    {"back", Qt::Key_unknown, {}, Key::Back},
};
// Space plays, then the playing keys, until Ctrl+Space stops.
const std::vector<Timed> kPlaying = {
    {15000, {"F8 sets the loop start", Qt::Key_F8}},
    {20000, {"F9 sets the loop end", Qt::Key_F9}},
    {23000, {"Backspace jumps to the loop start", Qt::Key_Backspace}},
    {25000, {"Home goes to the song's start", Qt::Key_Home}},
    {26000, {"P pauses", Qt::Key_P}},
    {27000, {"Space plays on", Qt::Key_Space}},
    {28000, {"P pauses", Qt::Key_P}},
    {29000, {"P plays on", Qt::Key_P}},
    {30000, {"Right winds on", Qt::Key_Right, {}, Key::Press}},
    {30000, {"Right held repeats nothing", Qt::Key_Right, {}, Key::Repeat}},
    {31000, {"letting Right go ends it", Qt::Key_Right, {}, Key::Release}},
    {32000, {"Left winds back", Qt::Key_Left, {}, Key::Press}},
    {33000, {"letting Left go ends it", Qt::Key_Left, {}, Key::Release}},
    {34000, {"F7 loops", Qt::Key_F7}},
    {35000, {"Enter ends the loop", Qt::Key_Return}},
    {36000, {"Ctrl+Space stops", Qt::Key_Space, Qt::ControlModifier}},
};
// F2 plays; F fades the song out and stops it.
const std::vector<Timed> kFading = {{4000, {"F fades", Qt::Key_F}}};
// Space plays; F1 stops.
const std::vector<Timed> kStopping = {{2000, {"F1 stops", Qt::Key_F1}}};

// No expected values are written out. One evening of keys is played in the player window and
// recorded as text, then the same keys go to the sheet viewers, and each record must equal the
// first. That makes eleven runs after the first: five kinds in both window kinds, and the
// reference viewer in the main window.
TEST_F(ViewerContentKeysTest, AfterAClickIntoAnySheetThePlayersKeysActAsInThePlayerWindow) {
  CueSheetsDouble sheetsDouble(sheetCalls);  // F11's sheet, as the player asks for it
  // The evening played through, key by key: what the player shows after each key.
  auto evening = [&](const std::function<QWidget*()>& keys, const std::function<void()>& back) {
    QStringList shown;
    // Marks the first audio call not yet reported. A line therefore holds the calls since the line
    // before, including those that playback made in between.
    qsizetype calls = audio->calls.size();
    auto press = [&](const Key& k) {
      sheetCalls.clear();
      switch (k.how) {
        case Key::Click: QTest::keyClick(keys(), k.key, k.mods); break;
        case Key::Press: QTest::keyPress(keys(), k.key, k.mods); break;
        case Key::Repeat: {
          // QTest::keyClick and its relatives don't mark a key as auto-repeated, so the event is
          // built by hand with that argument set to true.
          QKeyEvent repeat(QEvent::KeyPress, k.key, k.mods, QString(), true);
          QApplication::sendEvent(keys(), &repeat);
          break;
        }
        case Key::Release: QTest::keyRelease(keys(), k.key, k.mods); break;
        case Key::Back: back(); break;
      }
      const PlayerState& st = playerState();
      // State, slider values, loop points, position and lap count go on one line, so a key that
      // does slightly more or less in a sheet shows up as a difference on its own line.
      QString line = QStringLiteral("%1: playing %2 paused %3 ff %4 rew %5 tempo %6 pitch %7 loop %8 %9-%10 at %11 laps %12 | ")
                         .arg(QLatin1String(k.name))
                         .arg(st.gPlaying).arg(st.gPaused).arg(st.gFF).arg(st.gRew)
                         .arg(player->sldTempo->value()).arg(player->sldPitch->value())
                         .arg(player->chkUseLoop->isChecked()).arg(st.gLoopPts[0]).arg(st.gLoopPts[1])
                         .arg(audio->GetCurrentPos()).arg(player->playback().LoopNum);
      line += audio->calls.mid(calls).join(u' ') + QStringLiteral(" | ") + sheetCalls.calls().join(u' ');
      calls = audio->calls.size();
      // An open menu would take the following keys, so it is noted and closed at once. If F10
      // doesn't open it, the words are absent from the line and the records differ.
      if (main.window.menuBar()->activeAction() == main.addSong->menuAction()) {
        line += QStringLiteral(" | Add Song open");
        main.addSong->close();
        main.window.menuBar()->setActiveAction(nullptr);
        // The closed menu's activation and deactivation come in first; then the keyboard goes
        // back where the caller had it.
        QApplication::processEvents();
        back();
      }
      if (k.showFocus) {
        // Reading the focus before the activation has been processed could give the window that
        // had the keyboard before the key.
        QApplication::processEvents();  // the desktop's activation of the player window
        const QWidget* focus = QApplication::focusWidget();
        const std::pair<QWidget*, const char*> controls[] = {
            {player->sldTempo, "tempo"}, {player->sldPitch, "pitch"}, {player->sldVolume, "volume"}, {player->Text1, "Text1"}};
        line += QStringLiteral(" | focus on ");
        for (const auto& [control, name] : controls)
          if (focus == control) line += QLatin1String(name);
      }
      shown << line;
    };
    auto song = [&](const Key& start, const std::vector<Timed>& timed) {
      size_t next = 0;
      // The simulated clock runs on from song to song, so key times are counted from here. With
      // base at 40000, a key timed at 4000 is due at 44000.
      const qint64 base = waits.elapsed;
      // Called during the player's waits with the time reached. It presses everything due by then,
      // so Right pressed and Right repeated, both at 30000, go in one call. The index moves on
      // before the key is pressed, so a wait that starts inside the key press doesn't send the
      // same key twice.
      waits.hook = [&](qint64 ms) {
        while (next < timed.size() && ms - base >= timed[next].at) press(timed[next++].key);
      };
      press(start);
      runPlayback();
      // The hook refers to local variables of this call and must not outlive them.
      waits.hook = nullptr;

      EXPECT_EQ(next, timed.size()) << "the song ended before its last key";
    };
    // The settings keys come first, while nothing plays; the three songs then run with what those
    // keys left.
    for (const Key& k : kStopped) press(k);
    song({"Space plays", Qt::Key_Space}, kPlaying);
    song({"F2 plays", Qt::Key_F2}, kFading);
    song({"Space plays", Qt::Key_Space}, kStopping);
    return shown;
  };
  // Gives every run the same start. Tempo and pitch are set back to 0 in the library before the
  // song is loaded, since the evening changes both and the next player window would otherwise
  // begin elsewhere.
  auto fresh = [&] {
    unloadPlayerWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    libraryTrack(0, 0).Tempo = 0;
    libraryTrack(0, 0).Pitch = 0;
    loadLooped(false);
    player->frameWindow()->show();
    QApplication::processEvents();
  };

  // In the player window itself.
  fresh();
  focusPlayer();
  const QStringList inPlayer = evening([&] { return static_cast<QWidget*>(player->Text1); }, [&] { focusPlayer(); });
  // Two equal records would prove nothing if the keys had no effect at all, so the first is
  // checked to contain a song that really started.
  ASSERT_TRUE(inPlayer.join(u'\n').contains(QStringLiteral("Space plays: playing 1"))) << inPlayer.join(u'\n').toStdString();

  const Kind kinds[] = {Kind::Rtf, Kind::Text, Kind::Html, Kind::Pdf, Kind::Word, Kind::Reference};
  for (Kind kind : kinds) {
    for (bool onTop : {false, true}) {
      if (kind == Kind::Reference && onTop) continue;  // it lives in the main window only
      SCOPED_TRACE(std::string(kindName(kind)) + (onTop ? ", on top" : ", in the main window"));
      fresh();
      QAbstractScrollArea* view = show(kind, onTop);
      ASSERT_NE(view, nullptr);
      auto back = [&] {
        QApplication::setActiveWindow(view->window());
        clickInto(view);
      };
      back();
      // A text takes the keyboard on a click; a PDF page leaves it with the viewer's focus box.
      const bool pages = kind == Kind::Pdf || kind == Kind::Word;
      QWidget* keyboard = pages ? shownViewer : static_cast<QWidget*>(view);
      ASSERT_TRUE(focusIn(keyboard)) << "the click left the keyboard elsewhere";
      const QStringList inSheet = evening(
          [&] {
            // Checked before each key, so a key that moved the keyboard out of the sheet is caught
            // at the next one. The key is then sent to the focused widget, just where a real one
            // would arrive.
            EXPECT_TRUE(focusIn(keyboard)) << "the keyboard left the sheet";
            return QApplication::focusWidget();
          },
          back);
      // Compared as standard strings with line breaks, which lets the test framework show the
      // differing lines in readable form.
      EXPECT_EQ(inSheet.join(u'\n').toStdString(), inPlayer.join(u'\n').toStdString());
    }
  }
}

// Goes through the kinds once each and tries scrolling, the wheel and copying, to make sure that
// the player's hold on the keyboard doesn't reach the sheet's own keys.
TEST_F(ViewerContentKeysTest, TheSheetKeepsTheKeysThePlayerLeavesIt) {
  loadLooped(false);
  player->frameWindow()->show();
  QApplication::processEvents();
  const Kind kinds[] = {Kind::Rtf, Kind::Text, Kind::Html, Kind::Pdf, Kind::Reference};
  bool onTop = false;
  for (Kind kind : kinds) {
    // Alternates the window kind without doubling the runs: RTF on top, text in the main window,
    // HTML on top, PDF in the main window. The reference viewer stays in the main window.
    onTop = !onTop && kind != Kind::Reference;
    SCOPED_TRACE(std::string(kindName(kind)) + (onTop ? ", on top" : ", in the main window"));
    QAbstractScrollArea* view = show(kind, onTop);
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = view->verticalScrollBar();
    // With a maximum of 0 the Ctrl+End check would pass without any scrolling.
    ASSERT_GT(bar->maximum(), 0) << "the sheet is too short to scroll";
    auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(QApplication::focusWidget(), k, mods); };
    auto keysScroll = [&](const char* where) {
      SCOPED_TRACE(where);
      bar->setValue(0);
      key(Qt::Key_PageDown);
      const int page = bar->value();
      EXPECT_GT(page, 0) << "Page Down";
      key(Qt::Key_Down);
      EXPECT_GT(bar->value(), page) << "Down";
      key(Qt::Key_PageUp);
      // Down moved the sheet a little below page, so Page Up must bring it to page or higher;
      // "less than page + 1" allows for equality.
      EXPECT_LT(bar->value(), page + 1) << "Page Up";
      key(Qt::Key_End, Qt::ControlModifier);
      EXPECT_EQ(bar->value(), bar->maximum()) << "Ctrl+End";
      key(Qt::Key_Home, Qt::ControlModifier);
      EXPECT_EQ(bar->value(), 0) << "Ctrl+Home";
      // Space is the player's: the song starts and stops, and the sheet stays where it is.
      key(Qt::Key_Space);
      EXPECT_TRUE(playerState().gPlaying);
      key(Qt::Key_Space);
      EXPECT_FALSE(playerState().gPlaying);
      // A text view would scroll on Space by itself. The value is still 0 from Ctrl+Home, so any
      // movement shows.
      EXPECT_EQ(bar->value(), 0) << "Space";
    };
    QApplication::setActiveWindow(view->window());
    clickInto(view);
    keysScroll("after a click into the sheet");
    // A viewer that isn't a ViewerWindow has no focus box to test and skips this part.
    if (auto* viewer = qobject_cast<ViewerWindow*>(shownViewer)) {
      // As the window leaves it when it is activated.
      viewer->txtFocusGhost->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), viewer->txtFocusGhost);
      keysScroll("from the focus box");
      // The box is a text field, so a key that wasn't passed on would have left its character
      // there.
      EXPECT_TRUE(viewer->txtFocusGhost->text().isEmpty());
    }

    // The mouse wheel scrolls the sheet.
    bar->setValue(0);
    const QPointF at = view->viewport()->rect().center();
    // An angle of -120 is one notch of an ordinary wheel towards the caller, which scrolls down.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0) << "wheel";

    // Text is selected with the mouse and copied with Ctrl+C (a PDF page shows no text to select).
    if (auto* text = qobject_cast<QTextBrowser*>(view)) {
      // The wheel has just moved the sheet, and cursorRect gives viewport coordinates, so the
      // first line must be back in view before the mouse aims at it.
      bar->setValue(0);
      QApplication::clipboard()->clear();
      const QRect first = text->cursorRect(QTextCursor(text->document()));
      // Starts at the left edge of the first line and drags three line heights down to the right
      // edge, so the selection begins with the first character.
      QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(1, first.center().y()));
      QTest::mouseMove(view->viewport(), QPoint(view->viewport()->width() - 5, first.center().y() + 3 * first.height()));
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {},
                          QPoint(view->viewport()->width() - 5, first.center().y() + 3 * first.height()));
      ASSERT_TRUE(text->textCursor().hasSelection());
      key(Qt::Key_C, Qt::ControlModifier);
      EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Line 1:")))
          << QApplication::clipboard()->text().toStdString();
    }
  }
}

}  // namespace
}  // namespace brv::test
