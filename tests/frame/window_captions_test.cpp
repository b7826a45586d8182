// Every window of the program, at the size it opens with, shows its captions whole: each
// label, button, check box, radio button, group box title, tab and heading fits the room its
// widget gives it, in the widget's own font, and an ampersand meant as text shows once. The
// windows take the desktop's default font as the machine gives it, at 9, 10 and 11 points;
// CTest runs them again under each common desktop font and at 125 % and 150 % scaling.

#include "app/startup.h"
#include "cue_sheets/cue_sheets.h"
#include "cue_sheets/frm_sheet.h"
#include "cue_sheets/frm_sheet_doc.h"
#include "cue_sheets/frm_sheet_ref.h"
#include "cue_sheets/frm_sheet_web.h"
#include "cue_sheets/frm_word_settings.h"
#include "cue_sheets/frm_word_viewer.h"
#include "frame/dialog.h"
#include "frame/error_report.h"
#include "frame/frm_about.h"
#include "frame/frm_auto_prog.h"
#include "frame/frm_pick_path.h"
#include "frame/frm_splash.h"
#include "frame/shipped_defaults.h"
#include "frame/startup_state.h"
#include "library/library_file.h"
#include "library/library_state.h"
#include "library_window/frm_get_data.h"
#include "library_window/frm_manual_data.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_song_grid.h"
#include "library_window/frm_song_location.h"
#include "library_window/frm_track_dialog.h"
#include "library_window/grid_bpm_scan.h"
#include "library_window/shell_state.h"
#include "library_window/song_grid.h"
#include "library_window/song_grid_state.h"
#include "online/frm_cue_sheet_library.h"
#include "online/frm_ftp_filelist.h"
#include "online/frm_lookup_sync.h"
#include "online/online_state.h"
#include "player/frm_player.h"
#include "player/frm_sound_card_settings.h"
#include "player/player_state.h"
#include "playlists/frm_break_timer.h"
#include "playlists/frm_play_list.h"
#include "playlists/playlist_dialogs.h"
#include "playlists/playlist_state.h"
#include "playlists/playlists.h"

#include "support/drawn_caption.h"
#include "support/fake_audio_player.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace brv {
namespace {

using test::withoutMnemonics;

// Names a widget in a fault, by its class when it has no object name. A name cmdOK with the text
// OK gives cmdOK "OK"; an empty text gives the name alone.
QString describe(const QWidget* w, const QString& text) {
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName();
  return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + u'"';
}

// A control that covers a caption, by its name and, for a button, its caption.
QString describeCover(const QWidget* w) {
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  return describe(w, button ? withoutMnemonics(button->text()) : QString());
}

// Looks at the captions of one window and collects what is clipped.
class CaptionCheck {
 public:
  // Both pointers are borrowed and must outlive the check. Faults are appended, so what the list
  // already holds stays.
  CaptionCheck(QWidget* window, QStringList* faults) : m_window(window), m_faults(faults) {}

  void run() { walk(m_window); }

 private:
  // Goes depth first through the descendants; the window itself is not checked. A child that is
  // skipped takes its whole subtree with it.
  void walk(QWidget* w) {
    for (QObject* child : w->children()) {
      auto* c = qobject_cast<QWidget*>(child);
      // A window inside this one (an MDI child, a dialog) is a row of its own.
      if (!c || c->isWindow() || qobject_cast<QMdiSubWindow*>(c)) continue;
      // isVisibleTo asks whether the child would show if the window did, so the pages behind the
      // current tab are left out without the window having to be on screen.
      if (!c->isVisibleTo(m_window) || c->width() <= 0 || c->height() <= 0) continue;
      // This runs for every kind of widget, while check() below picks out the ones that carry
      // captions.
      checkSlice(c);
      check(c);
      walk(c);
    }
  }

  // The first matching type decides. The three button types share one routine but each names its
  // own style element, because a check box or radio button loses room to its indicator. Other
  // widgets pass through unchecked, though walk() still visits their children.
  void check(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return checkLabel(label);
    if (auto* box = qobject_cast<QGroupBox*>(w)) return checkGroupBox(box);
    if (auto* button = qobject_cast<QPushButton*>(w)) return checkButton(button, QStyle::SE_PushButtonContents);
    if (auto* box = qobject_cast<QCheckBox*>(w)) return checkButton(box, QStyle::SE_CheckBoxContents);
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return checkButton(radio, QStyle::SE_RadioButtonContents);
    if (auto* tabs = qobject_cast<QTabBar*>(w)) return checkTabs(tabs);
    if (auto* header = qobject_cast<QHeaderView*>(w)) return checkHeader(header);
  }

  // A control shows whole or not at all: the window's edge never cuts a slice off it (a
  // panel the window hides by its height lies wholly below that edge).
  void checkSlice(QWidget* w) {
    // The climb stops below the window, so a scroll area counts only when it lies inside it.
    for (QWidget* p = w->parentWidget(); p && p != m_window; p = p->parentWidget())
      if (qobject_cast<QAbstractScrollArea*>(p)) return;  // scrolled content is cut by design
    const QRect inWindow(w->mapTo(m_window, QPoint()), w->size());
    const QRect seen = inWindow.intersected(m_window->rect());
    // An empty intersection means the control is wholly outside and passes. A control 100 x 20 px
    // at y 390 in a window 400 px high shows 100 x 10 and is a fault.
    if (!seen.isEmpty() && seen != inWindow)
      fault(w, QString(), QStringLiteral("shows only a slice (%1 x %2 of %3 x %4 px)")
                              .arg(seen.width()).arg(seen.height()).arg(w->width()).arg(w->height()));
  }

  void fault(const QWidget* w, const QString& text, const QString& what) {
    m_faults->append(describe(w, text) + QStringLiteral(": ") + what);
  }

  // The text's rectangle (in w's coordinates) must lie whole in the room, must not be cut by
  // the window or a parent, and no control stacked above it may cover it.
  void place(QWidget* w, const QString& text, const QSize& need, const QRect& room,
             Qt::Alignment align) {
    // Size comes first: a text larger than its room has no sensible position, so the checks below
    // would only report the same cause again.
    if (need.width() > room.width() || need.height() > room.height()) {
      fault(w, text, QStringLiteral("needs %1 x %2 px, has %3 x %4")
                         .arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height()));
      return;
    }
    // Puts the text where the widget would draw it, mirrored for right-to-left layouts. A text of
    // 40 x 12 px centred in a room of 100 x 20 at the origin starts at x 30, y 4. Since it fits,
    // it cannot leave the room.
    const QRect drawn = QStyle::alignedRect(w->layoutDirection(), align, need, room);
    QRect seen = drawn;
    // Climbs from the widget to the window. At each level seen moves into the parent's coordinates
    // and loses what the parent cuts off, so it ends as the part of the text that is left.
    for (QWidget* p = w; p && p != m_window; p = p->parentWidget()) {
      // From p's coordinates to its parent's, cut by the parent's rectangle.
      seen = seen.translated(p->pos()).intersected(p->parentWidget()->rect());
      // The uncut text in the parent's coordinates, computed afresh at each level, to be compared
      // with the siblings' geometry there.
      const QRect mine = drawn.translated(w->mapTo(p->parentWidget(), QPoint()));
      for (QObject* o : p->parentWidget()->children()) {
        auto* sibling = qobject_cast<QWidget*>(o);
        if (!sibling || sibling == p || sibling->isWindow() || !sibling->isVisibleTo(m_window)) continue;
        // Qt keeps child widgets in stacking order, the topmost last. A sibling earlier in the
        // list lies beneath p and cannot cover the text.
        if (p->parentWidget()->children().indexOf(o) < p->parentWidget()->children().indexOf(p)) continue;
        // Only rectangles are compared, so a sibling counts as a cover even where it paints
        // nothing. The first one found ends the check, which keeps it to one fault per caption.
        if (sibling->geometry().intersects(mine))
          return fault(w, text, QStringLiteral("lies under ") + describeCover(sibling));
      }
    }
    // Only the sizes are compared, because seen and drawn are in different coordinates by now. As
    // in checkSlice, a text wholly out of sight passes.
    if (!seen.isEmpty() && seen.size() != drawn.size())
      fault(w, text, QStringLiteral("is cut by the edge of its window"));
  }

  void checkLabel(QLabel* label) {
    const QString raw = label->text();
    // Nothing can be clipped in a blank label, and a label that holds a picture draws that instead
    // of text. Its pixmap then has a cache key other than that of an empty one.
    if (raw.trimmed().isEmpty() || label->pixmap().cacheKey() != QPixmap().cacheKey()) return;
    // AutoText is settled by the same guess QLabel makes, so that the text is measured the way it
    // is drawn.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(raw));
    // QLabel keeps its margin inside the contents rectangle, so it has to come off on all four
    // sides.
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    QSize need;
    QString shown;
    if (rich) {
      shown = QTextDocumentFragment::fromHtml(raw).toPlainText();
      // Rich text is laid out in a document of its own, in the label's font and without the
      // document's default margin, which would otherwise be added to the need.
      QTextDocument doc;
      doc.setDefaultFont(label->font());
      doc.setDocumentMargin(0);
      doc.setHtml(raw);
      // With word wrap the width is given and a text that is too long shows up as too much height.
      // Without it the ideal width is the need. Fractions are rounded up, so half a pixel too much
      // still counts.
      if (label->wordWrap()) doc.setTextWidth(room.width());
      need = QSize(qCeil(label->wordWrap() ? doc.size().width() : doc.idealWidth()), qCeil(doc.size().height()));
    } else {
      // A label takes mnemonics only for its buddy; without one it shows every ampersand.
      shown = label->buddy() ? withoutMnemonics(raw) : raw;
      const int flags = Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0);
      // Without word wrap 100000 px stands for no limit, so only the text's own line breaks start
      // new lines. The mnemonics are already out of shown, which is why the flags do not mention
      // them.
      need = label->fontMetrics().boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000),
                                               flags, shown).size();
    }
    // A label without a buddy and with the text "Rock && Roll" would show both ampersands, so that
    // is reported before any measuring.
    if (shown.contains(QStringLiteral("&&")))
      return fault(label, shown, QStringLiteral("shows a doubled ampersand"));
    place(label, shown, need, room, label->alignment());
  }

  // Fills the style option by hand from the button's public properties, then asks the style which
  // part of the button is left for the caption. The window's own font and style thus decide the
  // room.
  void checkButton(QAbstractButton* button, QStyle::SubElement contents) {
    if (button->text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    // A style may draw a default or flat button with another frame, which changes the room inside
    // it, so these features must be set before the rectangle is asked for.
    if (auto* push = qobject_cast<QPushButton*>(button)) {
      if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
      if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
      if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
    }
    QRect room = button->style()->subElementRect(contents, &opt, button);
    // The contents of a push button hold icon and caption together. An icon 16 px wide moves the
    // left edge of the caption's room by 20 px.
    if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
      room.setLeft(room.left() + button->iconSize().width() + 4);
    const QString shown = withoutMnemonics(button->text());
    // Measured from the raw caption with TextShowMnemonic, so the ampersand of a mnemonic takes no
    // width. The stripped text serves only the report.
    const QSize need = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const Qt::Alignment align = contents == QStyle::SE_PushButtonContents ? Qt::AlignCenter
                                                                          : Qt::AlignLeft | Qt::AlignVCenter;
    place(button, shown, need, room, align);
  }

  // The title's place comes from the style, for which the option must tell alignment, flatness and
  // the check box: on a checkable box the title starts after the indicator.
  void checkGroupBox(QGroupBox* box) {
    if (box->title().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = Qt::Alignment(box->alignment());
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    const QSize need = box->fontMetrics().size(Qt::TextShowMnemonic, box->title());
    // The style gives the title the width it asks for; the box's own edge is what cuts it.
    const QRect room = label.intersected(box->rect());
    // The alignment is already in the rectangle the style returned, so the text is placed at its
    // left whatever the box's own setting is.
    place(box, withoutMnemonics(box->title()), need, room, Qt::AlignLeft | Qt::AlignVCenter);
  }

  // Each visible tab is measured by itself, within the text rectangle the style leaves in it.
  void checkTabs(QTabBar* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      QStyleOptionTab opt;
      opt.initFrom(tabs);
      opt.rect = tabs->tabRect(i);
      opt.text = tabs->tabText(i);
      opt.shape = tabs->shape();
      const QRect room = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, tabs);
      const QSize need = tabs->fontMetrics().size(Qt::TextShowMnemonic, opt.text);
      const QString shown = withoutMnemonics(opt.text);
      // tabRect is in the bar's coordinates, so a tab the bar has no room for ends outside rect().
      // It is reported once and not measured, since its caption would fail for the same reason.
      if (!tabs->rect().contains(opt.rect)) {
        fault(tabs, shown, QStringLiteral("tab reaches past the end of its bar"));
        continue;
      }
      place(tabs, shown, need, room, Qt::AlignCenter);
    }
  }

  // Checks column headings only; row headings and a header without a model are passed over.
  // Sections go by their logical index, which stays the same when columns are moved.
  void checkHeader(QHeaderView* header) {
    if (header->orientation() != Qt::Horizontal || !header->model()) return;
    QAbstractItemModel* model = header->model();
    const QRect view = header->viewport()->rect();
    for (int section = 0; section < header->count(); ++section) {
      if (header->isSectionHidden(section) || header->sectionSize(section) <= 0) continue;
      const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      QFont font = header->font();
      // The model may give a heading a font of its own, such as a bold one, which needs more
      // width. Without one the variant does not convert and the header's font stays.
      const QVariant f = model->headerData(section, Qt::Horizontal, Qt::FontRole);
      if (f.canConvert<QFont>()) font = f.value<QFont>();
      QStyleOptionHeader opt;
      opt.initFrom(header);
      // The position is relative to the viewport and takes scrolling into account, so it can be
      // compared with view below.
      opt.rect = QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                       header->height());
      opt.section = section;
      opt.text = text;
      opt.orientation = Qt::Horizontal;
      // The sort arrow takes room from the label, but only in the section that is sorted.
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
        opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                ? QStyleOptionHeader::SortDown
                                : QStyleOptionHeader::SortUp;
      if (!view.contains(opt.rect)) {
        fault(header, text, QStringLiteral("heading needs a sideways scroll to be seen"));
        continue;
      }
      const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
      const QSize need = QFontMetrics(font).size(0, text);
      // Only the width is compared, and place() is not called, so neither height nor covering
      // controls are checked for headings.
      if (need.width() > room.width())
        fault(header, text, QStringLiteral("heading needs %1 px, has %2").arg(need.width()).arg(room.width()));
    }
  }

  QWidget* m_window;
  QStringList* m_faults;
};

// The program as a caller starts it: the shipped settings in a fresh program folder, a
// library of one song, the real windows; only the sound device is the test double. The
// parameter is the default font's size in points.
class WindowCaptionsTest : public ::testing::TestWithParam<int> {
 protected:
  // The order matters: font, state, files and playlist services must be in place before runStartup
  // builds the windows, because they take all of these as they find them.
  void SetUp() override {
    QFont font = QApplication::font();
    font.setPointSize(GetParam());
    QApplication::setFont(font);
    // A run made for one font family must really lay out in it.
    const QString expected = qEnvironmentVariable("BRV_EXPECT_FONT");
    if (!expected.isEmpty()) {
      ASSERT_EQ(QFontInfo(font).family(), expected);
    }
    // This state is global and outlives a test, so without the resets a second font size would
    // start with what the first one left behind.
    resetStartupState();
    resetShellState();
    resetPlayerState();
    resetLibraryState();
    resetPlaylistState();
    resetSongGridState();
    resetOnlineState();
    // An ender that does nothing keeps a request to end the program from taking the test process
    // with it.
    setProgramEnder([](int) {});
    QStringList failures;
    ASSERT_TRUE(writeShippedDefaults(folder.file(QStringLiteral("\\default")), &failures));
    SongRecord song;
    song.Title = QStringLiteral("Rhythm of the Rain");
    song.PartNo = QStringLiteral("RR 101");
    TrackRecord track;
    track.Description = QStringLiteral("Instrumental");
    // The track is only named here; no such file is written.
    track.FileName = folder.file(QStringLiteral("\\rain.mp3"));
    song.Tracks = {track};
    folder.write(QStringLiteral("\\library.kel"), writeLibraryBytes({song}, kLibraryVersion));
    folder.write(QStringLiteral("\\sheet.txt"), "Heads square thru four\r\n");
    folder.write(QStringLiteral("\\sheet.htm"), "<html><body>Sides face, grand square</body></html>");
    installPlaylistServices();
    shell.reset(runStartup());
    // A failed assertion in SetUp keeps the test body from running, so the tests can use shell
    // without asking.
    ASSERT_TRUE(shell);
  }

  // The sheet, playlist and player windows are unloaded while the main window still exists. The
  // font goes back last, when the program's windows have been dealt with.
  void TearDown() override {
    cueSheets().unloadAll();
    unloadPlaylistWindow();
    unloadPlayerWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != shell.get()) w->deleteLater();
    shell.reset();
    QCoreApplication::processEvents();
    setProgramEnder({});
    QApplication::setFont(m_font);
  }

  // Shows a window made here, at the size it makes for itself.
  template <typename Window>
  QWidget* own(Window* window) {
    // The fixture takes ownership; the pointer returned is only borrowed.
    owned.emplace_back(window);
    window->show();
    return window;
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlasts the players
  // and the windows that may use its files.
  test::TempProgramFolder folder;
  test::FakeAudioPlayers players;
  test::ScriptedMessageBoxes boxes;
  std::unique_ptr<frmShell> shell;
  std::vector<std::unique_ptr<QWidget>> owned;

 private:
  // Initialised when the fixture is constructed, before SetUp changes the size, so it holds the
  // font that TearDown must restore.
  const QFont m_font = QApplication::font();
};

// The size becomes the end of the test's name, as in EveryWindowShowsItsCaptionsWhole/9pt.
INSTANTIATE_TEST_SUITE_P(DefaultFont, WindowCaptionsTest, ::testing::Values(9, 10, 11),
                         [](const ::testing::TestParamInfo<int>& size) { return std::to_string(size.param) + "pt"; });

// One row of the check. open runs only when its turn comes and returns the widget whose captions
// are checked, or null when there is none; name leads each fault of that row.
struct WindowCase {
  const char* name;
  std::function<QWidget*()> open;
};


// Opens the windows one after another in one running program, checks each and hides it again. Rows
// run in table order and build on the state earlier rows left.
TEST_P(WindowCaptionsTest, EveryWindowShowsItsCaptionsWhole) {
  auto playlist = [](frmPlayList::Kind kind) {
    frmPlayList* window = setPlaylistWindow(kind);
    window->showWindow();
    return window;
  };
  // The kind is set before the sheet is shown, so that the sheet opens in the viewer asked for. A
  // .txt file is expected in the plain sheet window, the .htm file in the web one.
  auto viewer = [this](bool onTop, const char* file) {
    cueSheets().setViewerKind(onTop);
    cueSheets().ShowSheet(folder.file(QString::fromLatin1(file)));
    return static_cast<QWidget*>(
        QString::fromLatin1(file).endsWith(QStringLiteral(".txt"))
            ? static_cast<QWidget*>(cueSheets().loadedSheetForm())
            : static_cast<QWidget*>(cueSheets().loadedWebSheetForm()));
  };
  auto reference = [this](bool onTop) {
    cueSheets().setViewerKind(onTop);
    cueSheets().ShowReference(folder.file(QStringLiteral("\\sheet.htm")), 0);
    return static_cast<QWidget*>(cueSheets().loadedSheetRef());
  };
  auto wordViewer = [](bool onTop) {
    cueSheets().setViewerKind(onTop);
    FMainApplication* word = cueSheets().gWordSheetForm();
    word->showViewer();
    return static_cast<QWidget*>(word);
  };
  auto editor = [] {
    ShowSongEditor(-1);
    return static_cast<QWidget*>(songEditorWindow());
  };

  const WindowCase windows[] = {
      {"frmShell", [this] { return static_cast<QWidget*>(shell.get()); }},
      {"frmSongGrid", [] { return static_cast<QWidget*>(songGridWindow()); }},
      {"frmSongGrid, BPM column active", [] {
         // Marked before the check, so checkHeader measures the heading in whatever font the model
         // gives it while active.
         songGridWindow()->MarkActiveColumn(7);
         return static_cast<QWidget*>(songGridWindow());
       }},
      {"frmPlayer", [] {
         // The player sits in a frame window, which is the one to show; the check itself starts at
         // the player.
         playerWindow()->frameWindow()->show();
         return static_cast<QWidget*>(playerWindow());
       }},
      {"frmPlayer with its equalizer", [] {
         frmPlayer* player = playerWindow();
         player->frameWindow()->show();
         // Clicked only when the equalizer is not shown yet, so the row ends with it open whatever
         // was left before.
         if (!playerState().gEQShown) QTest::mouseClick(player->cmdEQ, Qt::LeftButton);
         return static_cast<QWidget*>(player);
       }},
      {"frmPlayList, child", [=] { return static_cast<QWidget*>(playlist(frmPlayList::Kind::Child)); }},
      {"frmPlayList, on top", [=] { return static_cast<QWidget*>(playlist(frmPlayList::Kind::Top)); }},
      {"frmBreakTimer", [] { return static_cast<QWidget*>(showBreakTimerWindow()); }},
      {"frmPLFiles", [] {
         frmPLFiles* files = playlistFileDialog();
         files->show();
         return static_cast<QWidget*>(files);
       }},
      {"frmManualData", editor},
      {"frmManualData with its lookup panel", [=] {
         QWidget* window = editor();
         songEditorWindow()->ShowData();
         return window;
       }},
      {"frmTrackInfo", [=] {
         // The track dialog is reached through the song editor, so the editor has to be opened
         // first.
         editor();
         QWidget* dialog = songEditorWindow()->trackDialog();
         dialog->show();
         return dialog;
       }},
      {"frmSongLocation", [this] { return own(new frmSongLocation); }},
      {"frmGetData", [this] { return own(new frmGetData); }},
      {"BpmMeter", [this] { return own(new BpmMeter); }},
      {"frmSoundCardSettings", [this] { return own(new frmSoundCardSettings(nullptr)); }},
      {"frmAbout", [this] { return own(new frmAbout); }},
      {"frmSplash", [this] { return own(new frmSplash); }},
      {"frmErrorDialog", [this] { return own(new frmErrorDialog); }},
      {"frmAutoProg", [this] { return own(new frmAutoProg); }},
      {"frmPickPath", [this] { return own(new frmPickPath); }},
      {"Dialog", [this] { return own(new Dialog); }},
      {"frmSheet, child", [=] { return viewer(false, "\\sheet.txt"); }},
      {"frmSheet, on top", [=] { return viewer(true, "\\sheet.txt"); }},
      {"frmSheetWeb, child", [=] { return viewer(false, "\\sheet.htm"); }},
      {"frmSheetWeb, on top", [=] { return viewer(true, "\\sheet.htm"); }},
      {"frmSheetRef, child", [=] { return reference(false); }},
      {"frmSheetRef, on top", [=] { return reference(true); }},
      {"FMainApplication, child", [=] { return wordViewer(false); }},
      {"FMainApplication, on top", [=] { return wordViewer(true); }},
      {"frmSheetDoc", [this] { return own(new frmSheetDoc); }},
      {"frmWordSettings", [this] { return own(new frmWordSettings); }},
      {"frmCueSheetLibrary", [this] { return own(new frmCueSheetLibrary); }},
      {"frmFTPfilelist", [this] { return own(new frmFTPfilelist); }},
      {"frmLookupSync", [this] { return own(new frmLookupSync); }},
  };

  QStringList clipped;
  for (const WindowCase& c : windows) {
    const QString name = QString::fromLatin1(c.name);
    // The pointer turns null by itself if the window is destroyed, which is why it is tested again
    // before hiding.
    QPointer<QWidget> window = c.open();
    if (!window) {
      // Counts as a failure, but the remaining windows are still checked.
      ADD_FAILURE() << c.name << " did not open";
      continue;
    }
    // Pending show and layout events have to run first; until then the geometry may not be the one
    // the user sees.
    QCoreApplication::processEvents();
    QStringList faults;
    CaptionCheck(window, &faults).run();
    for (const QString& f : faults) clipped.append(name + QStringLiteral(": ") + f);
    // Clears the screen for the next row. A child window's top-level window is the shell, which
    // must stay, since later rows open inside it.
    if (window && window->window() != shell.get()) window->window()->hide();
  }
  // Faults are gathered over all windows, so one run names every clipped caption and not just the
  // first.
  EXPECT_TRUE(clipped.isEmpty()) << "clipped captions:\n  "
                                 << clipped.join(QStringLiteral("\n  ")).toStdString();
}

// What the shipped settings give the cells: a BPM the scan could not measure shows as
// "Unknown" whole, and a title typed into the lookup panel's search box shows whole.
TEST_P(WindowCaptionsTest, TheShippedGridAndTheLookupSearchShowTheirTextsWhole) {
  QTableView* grid = songGridWindow()->Grid;
  // Item views keep the focus frame margin and one pixel more free on each side of a cell's text.
  // A margin of 2 px gives 2 * (2 + 1) = 6 px in all.
  const int cellMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  EXPECT_GE(grid->columnWidth(kColBPM), grid->fontMetrics().horizontalAdvance(QStringLiteral("Unknown")) + cellMargin);

  ShowSongEditor(-1);
  songEditorWindow()->ShowData();
  QLineEdit* search = songEditorWindow()->txtSearch;
  const QString typed = QStringLiteral("Rhythm of the Rain");
  search->setText(typed);
  // The panel has just been opened, so its layout must settle before the width of the box is read.
  QCoreApplication::processEvents();
  // What is left for text inside the frame, after the box's text margins and 4 px more. With
  // contents 150 px wide and no text margins that is 146.
  const int room = search->contentsRect().width() - search->textMargins().left() - search->textMargins().right() - 4;
  EXPECT_GE(room, search->fontMetrics().horizontalAdvance(typed)) << "the box is " << search->width() << " px";
}

}  // namespace
}  // namespace brv
