#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace brv {

// Turns the groups of a drop (gGroups, gDropped) into songs and tracks: the files go to the
// songs that already have the group's key or title, or to a new song; every file is placed
// in the default music folder, asking before a file there is replaced. When it made new
// songs it says how many and saves the library.
void ImportDropped();

// How a file already at the destination is asked about.
enum class ReplaceQuestion {
  ThreeWay,  // Yes, No, "YES TO ALL" (a "YES TO ALL" answers the later ones of the drop)
  YesNo,     // a plain Yes/No box that neither reads nor sets "YES TO ALL"
};

// Places the dropped files of one import in the music folder and remembers what it did, so
// that a file given to several songs is placed once and a failure is told once at the end.
class DropPlacement {
 public:
  // Moves the source to the destination (a read-only source, or one its folder does not let
  // go of, is copied and stays). Returns the path the song is to refer to: the destination,
  // also after a No (the file already there) ; the source when the file could not be placed.
  QString place(const QString& source, const QString& destination, ReplaceQuestion question);

  // The files that could not be placed, one line each.
  const QStringList& failures() const { return m_failures; }
  // Tells the failures in one message; nothing when there were none.
  void tellFailures() const;

 private:
  QString placeOnce(const QString& source, const QString& destination, ReplaceQuestion question);
  bool replaceAllowed(const QString& destination, ReplaceQuestion question);
  QString failed(const QString& source, const QString& reason);

  QHash<QString, QString> m_done;  // source path -> the path the records refer to
  QStringList m_failures;
};

// The description of a dropped audio file given to a song with label and number partNo.
QString dropTrackDescription(const QString& fileName, const QString& partNo);

}  // namespace brv
