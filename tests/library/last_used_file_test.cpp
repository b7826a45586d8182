// lastused.kel with something else than an ordinary file in its place: start-up says so, and
// no save replaces it or ends the program over it.
#include "library/last_used_file.h"

#include "interfaces/date_text.h"
#include "interfaces/file_store.h"
#include "library/data_operations.h"
#include "library/library_file.h"

#include "library_test_support.h"
#include "support/special_files.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

class LastUsedFile : public test::LibraryTest {
 protected:
  // Gives the second song a last-used date, so that a save has something it would write to
  // lastused.kel. The empty flag is cleared because SaveData treats an empty library as a reason
  // to delete the file instead of writing it.
  void datedLibrary() {
    songs() = test::sampleLibrary({1, 2});
    songs()[1].LastUsed = dateTimeToLastUsed(QDateTime(QDate(2026, 12, 18), QTime(19, 5)));
    libraryState().gLibraryEmpty = false;
  }
  QString path() const { return lastUsedPath(); }
};

// Clears the path between passes, whatever kind of thing stands there. lstat looks at a link
// itself, not at its target, so a link to a folder is unlinked and the folder behind it is left
// alone. A real folder needs the recursive removal, since unlink does not remove folders.
void removeWhatStandsThere(const QString& path) {
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if (::lstat(name.constData(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    QDir(path).removeRecursively();
  } else {
    ::unlink(name.constData());
  }
}

TEST_F(LastUsedFile, AMissingOrOrdinaryFileIsNotTold) {
  reportOddLastUsedFile();
  folder.write(QStringLiteral("lastused.kel"), "0,12/18/2026 7:05:00 PM");
  reportOddLastUsedFile();
  EXPECT_EQ(boxes.count(), 0);
}

// Told at start, or by the first save when it came there during the run; once a run either
// way. The library itself is saved whole.
TEST_F(LastUsedFile, OneThatIsNotAnOrdinaryFileIsToldOnceAndNoSaveReplacesItOrEndsTheProgram) {
  // Runs each kind twice, because the message can come from either of two places:
  // reportOddLastUsedFile at start, or the first SaveData. Both ways must end with exactly one
  // box.
  for (const test::SpecialFileKind& kind : test::specialFileKinds()) {
    for (const bool atStart : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (atStart ? ", there at start" : ", put there during the run"));
      resetLibraryState();
      boxes.clear();
      fatal.reports.clear();
      datedLibrary();
      kind.make(path(), folder.path());
      // Taken before the report and the saves, so that the comparison further down shows a
      // replacement even where the new thing is of the same kind.
      const test::PathIdentity before = test::identityOf(path());

      if (atStart) {
        reportOddLastUsedFile();
        ASSERT_EQ(boxes.count(), 1);
      }
      // The second save shows that the message is not repeated.
      SaveData(frameState().gDataFile);
      SaveData(frameState().gDataFile);

      EXPECT_TRUE(fatal.reports.isEmpty());
      ASSERT_EQ(boxes.count(), 1);
      EXPECT_EQ(boxes.texts()[0], QStringLiteral("The last-used dates file ") + path() +
                                      QStringLiteral(" is not an ordinary file but ") + pathKindName(kind.kind) +
                                      QStringLiteral(". Brevanto leaves it as it is: the LAST USED dates are not "
                                                     "read from it, and are not saved while it stands there."));
      EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Exclamation);
      EXPECT_TRUE(test::identityOf(path()) == before);
      std::vector<SongRecord> saved;
      const QByteArray bytes = folder.read(QStringLiteral("library.kel"));
      // The library is read back from its bytes: both songs must be there although their dates
      // could not be stored.
      readLibraryBytes(bytes, libraryVersionOf(bytes), {}, saved);
      EXPECT_EQ(saved.size(), 2u);
      EXPECT_FALSE(folder.exists(QStringLiteral("lib.tmp")));
      EXPECT_TRUE(trace().contains(QStringLiteral("not an ordinary file but ") + pathKindName(kind.kind) +
                                   QStringLiteral(": ") + path()));
      removeWhatStandsThere(path());
    }
  }
}

}  // namespace
}  // namespace brv
