#pragma once

#include "frame/window_geometry.h"
#include "library/grid_fill.h"
#include "library_window/frm_song_grid.h"

#include <QList>

class QCheckBox;

namespace brv {

// What the library window keeps beside its controls, shared by the files it is written in.
struct frmSongGrid::Private {
  bool busy = false;       // the window moves rows or columns itself: no row-change steps
  bool gridReady = false;  // InitGrid has finished: the layout may run
  TypeAheadText typed;
  int lastLayoutWidth = 0;
  // The grid width the column widths were made for: their shares are taken of it.
  int columnsBasis = 0;
  // The frame's normal place, for grid.cfg: a minimised child's frame is a bare title bar.
  NormalGeometry* normal = nullptr;
  int wheelSum = 0;  // touchpad wheel distance not yet a whole notch
  QList<QCheckBox*> typeBoxes;
};

}  // namespace brv
