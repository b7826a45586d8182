#include "app/first_start.h"

#include "cue_sheets/cue_sheet_services.h"
#include "frame/player_settings.h"
#include "frame/sheet_settings.h"
#include "frame/shipped_defaults.h"
#include "frame/grid_settings.h"
#include "frame/window_geometry.h"
#include "interfaces/twips.h"
#include "library_window/frm_shell.h"
#include "library_window/frm_song_grid.h"
#include "player/frm_player.h"
#include "playlists/frm_play_list.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace brv {
namespace {

// The least a viewer is drawn with: a few lines of a sheet.
constexpr int kViewerLeast = 150;
// The playlist window shows at least this many entries.
constexpr int kPlaylistEntries = 4;

WindowGeometry twipsOf(const QRect& r) {
  return {qint32(pixelsToTwips(r.x())), qint32(pixelsToTwips(r.y())), qint32(pixelsToTwips(r.width())),
          qint32(pixelsToTwips(r.height()))};
}

// The library grid's frame: the MDI child it lives in.
QWidget* gridFrameOf(QWidget* grid) {
  auto* sub = qobject_cast<QMdiSubWindow*>(grid->parentWidget());
  return sub ? static_cast<QWidget*>(sub) : grid;
}

// The bottom of the frame's lowest control in sight, in the frame's own pixels: below it lie
// only the window's margin and border (a panel hidden by the window's height lies wholly out).
int controlsBottom(QWidget* frame) {
  int bottom = 0;
  const QList<QWidget*> controls = frame->findChildren<QWidget*>();
  for (QWidget* c : controls) {
    if (c->isWindow() || !c->isVisibleTo(frame) || c->width() <= 0 || c->height() <= 0) continue;
    const QRect inFrame(c->mapTo(frame, QPoint()), c->size());
    if (!frame->rect().contains(inFrame)) continue;
    // A panel that holds controls counts by them: its own margin is room like the window's.
    const QList<QWidget*> inner = c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (std::any_of(inner.begin(), inner.end(), [&](QWidget* i) { return !i->isWindow() && i->isVisibleTo(frame); }))
      continue;
    bottom = std::max(bottom, inFrame.bottom() + 1);
  }
  return bottom;
}

bool samePlace(const WindowGeometry& a, const WindowGeometry& b) { return a.left == b.left && a.top == b.top; }

class ShippedPlaces final : public QObject {
 public:
  explicit ShippedPlaces(QMdiArea* area) : QObject(area), m_area(area), m_viewport(area->viewport()) {}

  void take(QWidget* frame, bool sized) { m_windows.push_back({frame, sized, QRect()}); }
  void takeViewers(const WindowGeometry& sheet, const WindowGeometry& word) {
    m_viewers = true;
    m_sheet = sheet;
    m_word = word;
  }
  bool empty() const { return m_windows.empty() && !m_viewers; }

  void arrange() {
    const QSize area = m_area->viewport()->size();
    if (area.isEmpty() || area == m_arrangedFor) return;
    m_arrangedFor = area;
    FirstStartSizes sizes;
    sizes.gridLeast = QSize(pixelRect(shippedGridSettings().geometry()).width(), 430);
    sizes.viewerLeast = kViewerLeast;
    if (frmPlayer* player = playerWindow()) {
      sizes.player = player->frameWindow()->size();
      sizes.playerControlsBottom = controlsBottom(player->frameWindow());
    }
    if (frmPlayList* playlist = playlistWindow()) {
      sizes.playlistWidth = playlist->frameWindow()->width();
      sizes.playlistHeight = playlist->frameHeightFor(kPlaylistEntries);
      sizes.playlistFewest = playlist->fewestFrameHeightFor(kPlaylistEntries);
    }
    if (frmSongGrid* grid = songGridWindow())
      sizes.gridLeast = sizes.gridLeast.expandedTo(gridFrameOf(grid)->minimumSizeHint());
    const FirstStartPlaces at = firstStartPlaces(area, sizes);
    m_arranging = true;
    for (Placed& w : m_windows) {
      if (!w.frame) continue;
      const QRect place = w.frame == gridFrame()       ? at.grid
                          : w.frame == playerFrame()   ? at.player
                          : w.frame == playlistFrame() ? at.playlist
                                                       : QRect();
      if (place.isEmpty()) continue;
      if (w.frame == playlistFrame()) {
        playlistWindow()->allowFrameHeight(place.height());
        // Over the player's bottom margin, where a short area puts it.
        w.frame->raise();
      }
      w.frame->move(place.topLeft());
      if (w.sized) w.frame->resize(place.size());
      w.placed = QRect(w.frame->pos(), w.frame->size());
      w.frame->removeEventFilter(this);
      w.frame->installEventFilter(this);
    }
    m_arranging = false;
    if (m_viewers) {
      SheetSettings& s = sheetSettings();
      const WindowGeometry viewers = twipsOf(at.viewers);
      if (s.sheet() == m_sheet) {
        s.gSheetLeft = viewers.left;
        s.gSheetTop = viewers.top;
        s.gSheetWidth = viewers.width;
        s.gSheetHeight = viewers.height;
      }
      if (s.word() == m_word) {
        s.gWordLeft = viewers.left;
        s.gWordTop = viewers.top;
        s.gWordWidth = viewers.width;
        s.gWordHeight = viewers.height;
      }
      m_sheet = s.sheet();
      m_word = s.word();
      cueSheetServices().placeViewers(s);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only sizes and moves matter. The type is asked first: the area's teardown sends its
    // children other events while the area is half destroyed.
    if (event->type() != QEvent::Resize && event->type() != QEvent::Move) return QObject::eventFilter(watched, event);
    if (watched == m_viewport && event->type() == QEvent::Resize) {
      arrange();
    } else if (event->type() == QEvent::Resize && watched == playerFrame() && !m_arranging && holds(watched)) {
      // The player grown by its equalizer or its no-sound line pushes the playlist window down.
      m_arrangedFor = QSize();
      arrange();
    } else if (event->type() == QEvent::Move) {
      // A window moved by anyone but this arrangement is the caller's from now on.
      auto it = std::find_if(m_windows.begin(), m_windows.end(), [&](const Placed& w) { return w.frame == watched; });
      // The window's own sizing (the player's equalizer) leaves it where it is.
      if (it != m_windows.end() && it->frame && it->frame->pos() != it->placed.topLeft() && !m_arranging) {
        it->frame->removeEventFilter(this);
        m_windows.erase(it);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  struct Placed {
    QPointer<QWidget> frame;
    bool sized;
    QRect placed;
  };
  bool holds(const QObject* frame) const {
    return std::any_of(m_windows.begin(), m_windows.end(), [&](const Placed& w) { return w.frame == frame; });
  }
  static QWidget* gridFrame() { return songGridWindow() ? gridFrameOf(songGridWindow()) : nullptr; }
  static QWidget* playerFrame() { return playerWindow() ? playerWindow()->frameWindow() : nullptr; }
  static QWidget* playlistFrame() { return playlistWindow() ? playlistWindow()->frameWindow() : nullptr; }

  QMdiArea* m_area;
  const QObject* m_viewport;  // compared only, never called
  std::vector<Placed> m_windows;
  bool m_viewers = false;
  bool m_arranging = false;
  WindowGeometry m_sheet;
  WindowGeometry m_word;
  QSize m_arrangedFor;
};

}  // namespace

void fitShippedPlaces(frmShell* shell) {
  QMdiArea* area = shell->mdiArea();
  auto* places = new ShippedPlaces(area);
  if (frmSongGrid* grid = songGridWindow()) {
    QWidget* frame = gridFrameOf(grid);
    if (samePlace(geometryOf(frame), shippedGridSettings().geometry())) places->take(frame, true);
  }
  if (frmPlayer* player = playerWindow()) {
    const PlayerSettings shipped = shippedPlayerSettings();
    if (samePlace(geometryOf(player->frameWindow()), {shipped.left, shipped.top, 0, 0}))
      places->take(player->frameWindow(), false);
  }
  if (frmPlayList* playlist = playlistWindow(); playlist && playlist->kind() == frmPlayList::Kind::Child) {
    if (samePlace(geometryOf(playlist->frameWindow()), shippedPlaylistWindowSettings().geometry))
      places->take(playlist->frameWindow(), true);
  }
  const SheetSettings shippedSheets = shippedSheetSettings();
  const SheetSettings& sheets = sheetSettings();
  if (sheets.sheet() == shippedSheets.sheet() || sheets.word() == shippedSheets.word())
    places->takeViewers(shippedSheets.sheet(), shippedSheets.word());
  if (places->empty()) {
    delete places;
    return;
  }
  places->arrange();
  area->viewport()->installEventFilter(places);
}

}  // namespace brv
