#pragma once

#include <QFont>
#include <QString>

class QMdiArea;

namespace brv {

// What start-up and the main window ask of the library grid window (frmSongGrid). The grid window implements it and
// installs itself; until then a placeholder child window with the grid's headings stands in.
class SongGridServices {
 public:
  virtual ~SongGridServices() = default;

  // Creates the grid window as a child of the main window's area, hidden.
  virtual void load(QMdiArea* area) = 0;
  // Builds the columns from the start-up's headings and fills the grid.
  virtual void InitGrid() = 0;
  virtual void show() = 0;

  // The hidden first column of the current row: the song's index as text ("-1" on the
  // placeholder row of a filtered-out library).
  virtual QString currentIndexText() const = 0;
  virtual void ClickAddtoPlayList() = 0;
  // After "Clear Last Used Info", the grid already filled again from the song store's
  // notice: make row 1 current and show its side panel.
  virtual void refillAfterClearingDates() = 0;

  // The grid's body font and the font of its heading row.
  virtual QFont bodyFont() const = 0;
  virtual void setBodyFont(const QFont& font) = 0;
  virtual QFont headerFont() const = 0;
  virtual void setHeaderFont(const QFont& font) = 0;
};

SongGridServices& songGridServices();
void setSongGridServices(SongGridServices* services);  // nullptr puts the placeholder back

}  // namespace brv
