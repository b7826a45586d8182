#pragma once

#include <QString>

#include <functional>

namespace brv {

// What the library store asks of the library window and the main window: the grid's current
// row and its refill within a removal, the two library items of the right-click menu and the
// counter labels. Every other refill follows the song store's notices.
// The library window implements it and installs itself; until then (and in tests that need
// no window) a stand-in answers that shows no rows.
class LibraryView {
 public:
  virtual ~LibraryView() = default;

  // The grid's current row and the text of its hidden first column (the song index).
  virtual int currentRow() const = 0;
  virtual QString songIndexText(int row) const = 0;
  // A removal's refill: the row count, drawing off, the busy flag set and GridReLight; the
  // grid filled with the current filters and sort; then one fixed row and column again, the
  // row made current again (RowDarken) when it is below the row count, the busy flag
  // cleared and drawing on.
  virtual void refillAfterRemoval(int rowCount, int row) = 0;
  // "Edit Song" and "Remove Song" of the grid's right-click menu.
  virtual void setLibraryItemsEnabled(bool enabled) = 0;
  // lblSongCountLabel and lblFilteredSongsLabel.
  virtual void setSongCountLabels(const QString& total, const QString& shown) = 0;
  // The number of song rows of the last fill.
  virtual int shownCount() const = 0;
  // Unloads the main window, which ends the program.
  virtual void unloadMainWindow() = 0;
};

// The stand-in: a window that shows no rows and does nothing; a base for doubles.
class LibraryViewStandIn : public LibraryView {
 public:
  int currentRow() const override { return 0; }
  QString songIndexText(int) const override { return QString(); }
  void refillAfterRemoval(int, int) override {}
  void setLibraryItemsEnabled(bool) override {}
  void setSongCountLabels(const QString&, const QString&) override {}
  int shownCount() const override { return 0; }
  void unloadMainWindow() override {}
};

LibraryView& libraryView();
void setLibraryView(LibraryView* view);  // nullptr puts the stand-in back

// The fatal error report: shows the report, logs it and ends the program. The program sets
// it to the error-report window; until then a trace line and a message box stand in.
using FatalReporter = std::function<void(int number, const QString& description,
                                         const QString& source, const QString& originator,
                                         const QString& otherInfo)>;
void setFatalReporter(FatalReporter reporter);  // empty puts the stand-in back
void reportFatal(int number, const QString& description, const QString& source,
                 const QString& originator, const QString& otherInfo);

// The player's default volume (gDefaultVolume), which the library reader gives to tracks
// that carry none; 0 until the program sets where it comes from.
void setDefaultVolumeSource(std::function<qint16()> source);
qint16 defaultTrackVolume();

}  // namespace brv
